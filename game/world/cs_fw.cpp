/*
 * Turns the wheel a little each frame, scaled by a measured frame rate, then moves the cabins to
 * their anchors. on_awake pairs anchor and cabin by index, and a pair lacking either one is
 * skipped in on_update.
 */
#include "game/world/cs_fw.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace game {

namespace {
constexpr float rate_floor = 30.0f;  // frames per second
constexpr float rate_base = 60.0f;
}  // namespace

void cs_fw::on_awake() {
    const engine::object* base = owner().parent();
    int missing = 0;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const std::string n = std::to_string(i);
        anchors[i] = engine::ref<engine::object>(owner().find_child("anchor" + n));
        cabins[i] =
            engine::ref<engine::object>(base ? base->find_child("cabins/obj_cabin" + n) : nullptr);
        if (!anchors[i] || !cabins[i]) ++missing;
    }
    if (missing > 0)
        engine::log::warn("cs_fw on '", owner().name, "': ", missing,
                          " cabins or their anchors are missing; they are skipped");
}

void cs_fw::on_update() {
    if (m_timeCounter < 1.0f) {
        ++m_frameCounter;
        m_timeCounter += engine::time::delta();
    } else {
        // The average covers at least one second and stays in use until the next one is ready.
        m_lastFramerate = static_cast<float>(m_frameCounter) / m_timeCounter;
        m_frameCounter = 0;
        m_timeCounter = 0.0f;
    }
    // The rate starts at 0, so the floor stands in during the first second and keeps the division
    // below from being by zero.
    if (m_lastFramerate < rate_floor) m_lastFramerate = rate_floor;
    // At 120 frames per second the step is 0.01 / 2 = 0.005 degrees, which is still 0.6 degrees a
    // second.
    rot_x += fw_speed / (m_lastFramerate / rate_base);
    transform().set_local_rotation(engine::euler(rot_x, 0.0f, 0.0f));
    for (std::size_t i = 0; i < cabins.size(); ++i) {
        engine::object* cabin = cabins[i].get();
        const engine::object* anchor = anchors[i].get();
        // Only the position is copied, after the wheel has turned, so cabins follow this frame's
        // anchors without taking on their tilt.
        if (cabin && anchor) cabin->transform().set_position(anchor->transform().position());
    }
}

}  // namespace game

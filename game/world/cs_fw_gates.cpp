/*
 * Slides up to four gates together between the origin and move_target. on_update makes the visible
 * motion per frame, while on_fixed_update counts physics steps in move_current, ends the slide and
 * settles step.
 */
#include "game/world/cs_fw_gates.h"

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"

namespace game {

namespace {
constexpr int gate_steps = 50;
}

template <class F>
void cs_fw_gates::each_gate(F&& f) {
    for (engine::object* g : {gate1.get(), gate2.get(), gate3.get(), gate4.get()})
        if (g) f(g->transform());
}

void cs_fw_gates::on_awake() {
    each_gate([](engine::transform& t) { t.set_local_position(engine::vec3(0.0f)); });
}

void cs_fw_gates::f_activate(const std::string& id) {
    // The sound plays for whatever id is given, even one that changes no state.
    if (auto* a = owner().get<engine::audio_source>()) a->play();
    if (id == "open") step = 1;
    if (id == "close") step = 3;
}

void cs_fw_gates::on_update() {
    if ((step != 1 && step != 3) || move_current >= gate_steps) return;
    // This covers move_target once per second, so 50 steps match a full slide when physics runs 50
    // times a second.
    const engine::vec3 d = move_target * engine::time::delta() * (step == 1 ? 1.0f : -1.0f);
    each_gate([&](engine::transform& t) { t.set_local_position(t.local_position() + d); });
}

void cs_fw_gates::on_fixed_update() {
    if (step != 1 && step != 3) return;
    if (move_current < gate_steps) {
        ++move_current;
        return;
    }
    move_current = 0;
    const engine::vec3 end = step == 1 ? move_target : engine::vec3(0.0f);
    // Frame times never add up exactly, so the end position is set outright.
    each_gate([&](engine::transform& t) { t.set_local_position(end); });
    step = step == 1 ? 2 : 0;
}

}  // namespace game

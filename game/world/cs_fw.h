#pragma once
// The Ferris wheel: it turns all the time, one turn in ten minutes, at the same speed whatever
// the frame rate (measured each second, floor 30), and its sixteen cabins hang upright from
// their anchors.
#include <array>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_fw : public engine::component {
public:
    float fw_speed = 0.01f;  // degrees per frame at 60 frames per second
    float rot_x = 0.0f;
    std::array<engine::ref<engine::object>, 16> anchors;
    std::array<engine::ref<engine::object>, 16> cabins;
    int m_frameCounter = 0;
    float m_timeCounter = 0.0f;
    float m_lastFramerate = 0.0f;

    void on_awake() override;
    void on_update() override;
};

}  // namespace game

#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_ball.h"
#include "game/world/cs_balloon.h"
#include "game/world/cs_base.h"
#include "game/world/cs_bicycle.h"
#include "game/world/cs_bonfire.h"
#include "game/world/cs_bounce_sfx.h"
#include "game/world/cs_cart.h"
#include "game/world/cs_clock.h"
#include "game/world/cs_door.h"
#include "game/world/cs_drop.h"
#include "game/world/cs_fruit.h"
#include "game/world/cs_fruit_spawn.h"
#include "game/world/cs_fw.h"
#include "game/world/cs_fw_gates.h"
#include "game/world/cs_fw_trigger.h"
#include "game/world/cs_gitd.h"
#include "game/world/cs_grip.h"
#include "game/world/cs_koi.h"
#include "game/world/cs_light.h"
#include "game/world/cs_mgr.h"
#include "game/world/cs_mgr_trigger.h"
#include "game/world/cs_petal.h"
#include "game/world/cs_petal_create.h"
#include "game/world/cs_rope.h"
#include "game/world/cs_train_shake.h"
#include "game/world/cs_tree.h"
#include "game/world/cs_weather.h"
#include "game/world/cs_wslide.h"

namespace game {

namespace {
void register_water(engine::type_registry& r) {
    r.add<Buoyancy>("Buoyancy")
        .field("Density", &Buoyancy::Density)
        .field("SlicesPerAxis", &Buoyancy::SlicesPerAxis)
        .field("IsConcave", &Buoyancy::IsConcave)
        .field("VoxelsLimit", &Buoyancy::VoxelsLimit)
        .field("WaveVelocity", &Buoyancy::WaveVelocity)
        .field("pf_ripple", &Buoyancy::pf_ripple)
        .field("water_ref", &Buoyancy::water_ref)
        .field("water_float", &Buoyancy::water_float);
    r.add<cs_weather>("cs_weather")
        .field("audio_rain", &cs_weather::audio_rain)
        .field("audio_thunder", &cs_weather::audio_thunder)
        .field("pf_splash", &cs_weather::pf_splash)
        .field("pf_ripple", &cs_weather::pf_ripple)
        .field("wind_zone", &cs_weather::wind_zone)
        .field("weather_y", &cs_weather::weather_y)
        .field("clouds_default", &cs_weather::clouds_default)
        .field("clouds_max", &cs_weather::clouds_max);
    r.add<cs_clock>("cs_clock");
    r.add<cs_light>("cs_light").field("light_dist", &cs_light::light_dist);
    r.add<cs_gitd>("cs_gitd");
}

void register_garden(engine::type_registry& r) {
    r.add<cs_fruit>("cs_fruit")
        .field("fruit_id", &cs_fruit::fruit_id)
        .field("house_id", &cs_fruit::house_id);
    r.add<cs_fruit_spawn>("cs_fruit_spawn")
        .field("pf_fruit", &cs_fruit_spawn::pf_fruit)
        .field("color1", &cs_fruit_spawn::color1)
        .field("color2", &cs_fruit_spawn::color2)
        .field("spawn0", &cs_fruit_spawn::spawn0)
        .field("spawn1", &cs_fruit_spawn::spawn1)
        .field("spawn2", &cs_fruit_spawn::spawn2);
}

void register_rides(engine::type_registry& r) {
    r.add<cs_cart>("cs_cart")
        .field("a_sources", &cs_cart::a_sources)
        .field("min_pitch", &cs_cart::min_pitch)
        .field("min_volume", &cs_cart::min_volume)
        .field("pitch_per_velocity", &cs_cart::pitch_per_velocity)
        .field("lift_sound", &cs_cart::lift_sound)
        .method("EnableLift", &cs_cart::EnableLift)
        .method("DisableLift", &cs_cart::DisableLift);
    r.add<cs_fw>("cs_fw").field("fw_speed", &cs_fw::fw_speed);
    r.add<cs_fw_gates>("cs_fw_gates")
        .field("gate1", &cs_fw_gates::gate1)
        .field("gate2", &cs_fw_gates::gate2)
        .field("gate3", &cs_fw_gates::gate3)
        .field("gate4", &cs_fw_gates::gate4);
    r.add<cs_fw_trigger>("cs_fw_trigger");
    r.add<cs_mgr>("cs_mgr");
    r.add<cs_mgr_trigger>("cs_mgr_trigger");
    r.add<cs_wslide>("cs_wslide");
}

void register_bicycle(engine::type_registry& r) {
    r.add<cs_bicycle>("cs_bicycle")
        .field("frontWheelDrive", &cs_bicycle::frontWheelDrive)
        .field("rearWheelDrive", &cs_bicycle::rearWheelDrive)
        .field("wheelColliders", &cs_bicycle::wheelColliders)
        .field("wheelMeshes", &cs_bicycle::wheelMeshes)
        .field("pedal_axis", &cs_bicycle::pedal_axis)
        .field("pedal_left", &cs_bicycle::pedal_left)
        .field("pedal_right", &cs_bicycle::pedal_right)
        .field("pedal_bone_left", &cs_bicycle::pedal_bone_left)
        .field("pedal_bone_right", &cs_bicycle::pedal_bone_right)
        .field("steeringWheelMesh", &cs_bicycle::steeringWheelMesh)
        .field("rig_bicycle", &cs_bicycle::rig_bicycle)
        .field("seat", &cs_bicycle::seat)
        .field("centerOfMass", &cs_bicycle::centerOfMass)
        .field("audio_src", &cs_bicycle::audio_src)
        .field("max_steer", &cs_bicycle::max_steer)
        .field("max_speed", &cs_bicycle::max_speed)
        .field("steer_angle", &cs_bicycle::steer_angle);
}

void register_props(engine::type_registry& r) {
    r.add<cs_train_shake>("cs_train_shake");
    r.add<cs_grip>("cs_grip");
    r.add<cs_koi>("cs_koi").field("swim_bounds", &cs_koi::swim_bounds);
    r.add<cs_tree>("cs_tree");
    r.add<cs_petal_create>("cs_petal_create")
        .field("kind", &cs_petal_create::kind)
        .field("pf_petal", &cs_petal_create::pf_petal);
    r.add<cs_petal>("cs_petal").field("destructible", &cs_petal::destructible);
    r.add<cs_bonfire>("cs_bonfire");
    r.add<cs_balloon>("cs_balloon").field("obj_handle", &cs_balloon::obj_handle);
    r.add<cs_base>("cs_base").field("rot_speed", &cs_base::rot_speed);
    r.add<cs_ball>("cs_ball");
    r.add<cs_bounce_sfx>("cs_bounce_sfx");
}
}  // namespace

// The content names of the world's objects: doors, rides, floats, the weather and the garden.
void register_world(engine::type_registry& r) {
    register_water(r);
    register_garden(r);
    register_rides(r);
    register_bicycle(r);
    register_props(r);
    r.add<cs_door>("cs_door")
        .field("door_state", &cs_door::door_state)
        .field("move_target", &cs_door::move_target)
        .field("door_lock", &cs_door::door_lock)
        .field("move_speed", &cs_door::move_speed);
    r.add<cs_drop>("cs_drop").field("kind", &cs_drop::kind).field("chance", &cs_drop::chance);
    r.add<cs_rope>("cs_rope")
        .field("link0", &cs_rope::link0)
        .field("link1", &cs_rope::link1)
        .field("link2", &cs_rope::link2)
        .field("link3", &cs_rope::link3)
        .field("curve", &cs_rope::curve)
        .field("rope_steps", &cs_rope::rope_steps)
        .field("rope_speed", &cs_rope::rope_speed);
}

}  // namespace game

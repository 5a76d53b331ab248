/*
 * Runs the rain as a state machine held in weather: 0 dry, 1 clouding over, 2 rain building, 3
 * steady rain, 4 clearing. f_rain_start leaves 0, on_update carries it through 2 to 3, f_rain_stop
 * moves it to 4, and clear_step ends in f_rain_clear, back at 0. While it is not dry, the update
 * also fades the sound and moves this object above the player, where the roof test decides how
 * loud the rain may get.
 */
#include "game/world/cs_weather.h"

#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"

namespace game {

namespace {
constexpr float fog_max = 0.4f;
constexpr float fog_rain = 0.3f;     // past this the clouding turns to rain
constexpr float fade_step = 0.001f;  // fog and clouds per frame
constexpr int rate_step = 5;         // particles per second, per frame
constexpr int rate_max = 2000;
constexpr int rate_audible = 150;
constexpr float volume_step = 0.005f;  // per frame
constexpr float roof_volume = 0.7f;
constexpr float head_height = 1.8f;  // above the feet, for the roof and wet tests
constexpr float sky_height = 50.0f;
constexpr int last_rain_day = 6;  // story play rains no more after this day
}  // namespace

// Puts the shared state back to dry and drops the template references, which on_awake fills again.
void cs_weather::reset_statics() {
    weather = 0;
    under_roof = true;
    pf_ground_splash = {};
    pf_water_ripple = {};
}

namespace {
// The constant exists for the effect of its initialiser, which registers the reset before anything
// here is called.
const bool registered = engine::statics::on_reset(&cs_weather::reset_statics);
}

void cs_weather::on_awake() {
    pf_ground_splash = pf_splash;
    pf_water_ripple = pf_ripple;
    look_up();
}

void cs_weather::look_up() {
    rain_ps = engine::ref<engine::particle_system>(owner().get<engine::particle_system>());
    sky_comp = {};
    // Starts at the parent and stops at the nearest ancestor with a sky renderer; with none,
    // sky_comp stays empty and users of it must test for that.
    for (engine::object* o = owner().parent(); o; o = o->parent())
        if (auto* s = o->get<engine::sky_renderer>()) {
            sky_comp = engine::ref<engine::sky_renderer>(s);
            break;
        }
}

void cs_weather::f_rain_start() {
    // Day 6 itself can still rain in story mode; day 7 is the first that cannot.
    if (cs_main::player.mode == mode_story && cs_main::player.daycount > last_rain_day) return;
    if (weather != 0) return;
    weather = 1;
    // Stays true until follow_player first tests for a roof in state 3, so the volume is held to
    // roof_volume while the rain builds.
    under_roof = true;
    rain_rate = 0;
    look_up();
    if (auto* a = audio_thunder.get()) a->play();
    if (auto* a = audio_rain.get()) a->volume = 0.0f;
    if (auto* ps = rain_ps.get()) {
        ps->rate_over_time = 0.0f;
        ps->play();
    }
}

engine::routine cs_weather::f_rain_wait() {
    // Steady rain lasts minutes, counted from the moment pour reaches state 3. If the state is no
    // longer 3 when the wait ends, f_rain_stop ignores the call.
    co_await engine::wait_seconds(static_cast<float>(engine::random::range(120, 300)));
    f_rain_stop();
}

void cs_weather::f_rain_stop() {
    if (weather != 3) return;
    if (auto* a = audio_thunder.get()) a->play();
    weather = 4;
}

// Ends the rain at once from whatever state it is in, while f_rain_stop only begins a gradual
// clearing. clear_step also finishes through here, so the sky lands on its exact dry values and
// not on the remainder of the small steps.
void cs_weather::f_rain_clear() {
    look_up();
    weather = 0;
    under_roof = true;
    if (auto* ps = rain_ps.get()) ps->stop();
    if (auto* a = audio_rain.get()) a->stop();
    if (auto* sky = sky_comp.get()) {
        sky->fogginess = 0.0f;
        sky->cloud_coverage = clouds_default;
        sky->contrast = 1.5f;
        sky->ambient_multiplier = 1.0f;
    }
}

void cs_weather::f_set_wind(float force) {
    wind = force;
    if (auto* z = wind_zone.get()) z->main = force;
}

bool cs_weather::f_pos_wet(const engine::vec3& position) {
    // Clouding and building rain still count as dry.
    if (weather != 3 && weather != 4) return false;
    auto& physics = engine::world::current().system<engine::physics_world>();
    // Looks down from 50 units above the point to 1.8 above it, so a roof 3 units up shelters it
    // while something 1 unit up is not considered.
    return !physics.linecast(position + engine::vec3(0.0f, sky_height, 0.0f),
                             position + engine::vec3(0.0f, head_height, 0.0f), weather_mask,
                             engine::query_triggers::ignore);
}

void cs_weather::on_update() {
    if (weather <= 0) return;
    if (!obj_player) obj_player = engine::ref<engine::object>(world().find("obj_player"));
    engine::sky_renderer* sky = sky_comp.get();
    if (sky && (weather == 1 || weather == 2)) rise(*sky);
    if (weather == 2) pour(sky);
    if (weather == 4) clear_step(sky);
    // clear_step may just have ended the rain; without this second test the sound and position
    // would still be updated in the dry state.
    if (weather <= 0) return;
    settle_volume();
    follow_player();
}

void cs_weather::rise(engine::sky_renderer& sky) {
    if (sky.fogginess < fog_max) sky.fogginess += fade_step;
    if (sky.cloud_coverage < clouds_max) sky.cloud_coverage += fade_step;
    // From no fog, 0.3 is passed after about 300 frames. Fog and clouds keep rising in state 2
    // until their own limits.
    if (weather == 1 && sky.fogginess > fog_rain) {
        weather = 2;
        if (auto* a = audio_rain.get()) a->play();
    }
}

void cs_weather::pour(engine::sky_renderer* sky) {
    // 5 more per frame reaches the full 2000 after 400 frames.
    if (rain_rate < rate_max) {
        rain_rate += rate_step;
        if (auto* ps = rain_ps.get()) ps->rate_over_time = static_cast<float>(rain_rate);
    }
    const float coverage = sky ? sky->cloud_coverage : clouds_max;
    // Steady rain needs both full rate and full clouds, whichever comes last. Without a sky,
    // coverage is taken as full, so the rate alone decides.
    if (rain_rate >= rate_max && coverage >= clouds_max) {
        weather = 3;
        start_routine(f_rain_wait());
    }
}

void cs_weather::clear_step(engine::sky_renderer* sky) {
    // These defaults count as already clear, so an absent sky cannot hold up the end of the rain.
    float fog = 0.0f, coverage = clouds_default;
    if (sky) {
        if (sky->fogginess > 0.0f) sky->fogginess -= fade_step;
        if (sky->cloud_coverage > clouds_default) sky->cloud_coverage -= fade_step;
        fog = sky->fogginess;
        coverage = sky->cloud_coverage;
    }
    if (rain_rate > 0) {
        rain_rate -= rate_step;
        if (auto* ps = rain_ps.get()) ps->rate_over_time = static_cast<float>(rain_rate);
    }
    const engine::audio_source* a = audio_rain.get();
    const float volume = a ? a->volume : 0.0f;
    // The rate, sound, fog and clouds fade separately and all must be done. The small margins are
    // there because repeated float steps need not land on exactly 0.
    if (rain_rate <= 0 && volume < 0.01f && fog < 0.0001f && coverage <= clouds_default)
        f_rain_clear();
}

void cs_weather::settle_volume() {
    // Picks the volume to aim for: silent below 150, full above it, 0.7 under a roof. At exactly
    // 150 the previous aim stands.
    if (rain_rate < rate_audible) rain_vol = 0.0f;
    if (rain_rate > rate_audible) rain_vol = 1.0f;
    if (rain_vol > 0.0f && under_roof) rain_vol = roof_volume;
    engine::audio_source* a = audio_rain.get();
    if (!a) return;
    // Fading in from silence to 0.7 takes about 140 frames at 0.005 each.
    if (rain_rate > rate_audible && a->volume < rain_vol)
        a->volume += volume_step;
    else if (a->volume > rain_vol)
        a->volume -= volume_step;
}

void cs_weather::follow_player() {
    // Counts 3, 2, 1, 0 and starts over, so the work below, with its physics query, runs on one
    // update in four.
    upd_counter = upd_counter <= 0 ? 3 : upd_counter - 1;
    const engine::object* player = obj_player.get();
    if (!player || upd_counter != 0) return;
    const engine::vec3 p = player->transform().position();
    // Must come before the roof test, which looks from this new position to the player's head.
    transform().set_position({p.x, weather_y, p.z});
    if (weather != 3 && weather != 4) return;
    auto& physics = world().system<engine::physics_world>();
    under_roof =
        physics.linecast(transform().position(), p + player->transform().up() * head_height,
                         weather_mask, engine::query_triggers::ignore);
}

}  // namespace game

#pragma once
// The rain cycle, on "sky_dome/Rain": a rain clouds the sky, pours, holds for two to five
// minutes and clears, driving the sky's fog and clouds, the particles and the rain sound. While
// it pours it keeps the rain above the player and tells whether a roof shelters them. It also
// owns the wind strength and publishes the splash and ripple templates and the rain state that
// the characters and the floats read.
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/render/environment.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_weather : public engine::component {
public:
    // Shared state: 0 clear, 1 clouding, 2 raining harder, 3 full rain, 4 clearing
    static inline int weather = 0;
    static inline bool under_roof = true;  // tested in states 3 and 4 only
    static inline engine::ref<engine::object> pf_ground_splash;
    static inline engine::ref<engine::object> pf_water_ripple;
    static void reset_statics();

    // Every layer but the player, the girl, worn clothes and the pass-through layers.
    static constexpr engine::layer_mask weather_mask =
        engine::all_layers_but({8, 11, 12, 14, 15, 18});

    // Scene settings
    engine::ref<engine::audio_source> audio_rain;
    engine::ref<engine::audio_source> audio_thunder;
    engine::ref<engine::object> pf_splash;
    engine::ref<engine::object> pf_ripple;
    engine::ref<engine::wind_zone> wind_zone;
    float weather_y = 45.0f;  // world height the rain is held at
    float clouds_default = 0.3f;
    float clouds_max = 0.8f;

    // Run state
    int upd_counter = 3;
    int rain_rate = 0;  // particles per second, 0..2000 in steps of 5
    float rain_vol = 0.0f;
    float wind = 1.0f;  // the strength last given to the wind zone
    engine::ref<engine::object> obj_player;
    engine::ref<engine::sky_renderer> sky_comp;
    engine::ref<engine::particle_system> rain_ps;

    void on_awake() override;
    void on_update() override;

    void f_rain_start();
    engine::routine f_rain_wait();
    void f_rain_stop();
    void f_rain_clear();
    void f_weather_reset() { f_rain_clear(); }
    void f_set_wind(float force);
    // True in full rain or while it clears when nothing overhead shelters the point.
    static bool f_pos_wet(const engine::vec3& position);

private:
    void look_up();
    void rise(engine::sky_renderer& sky);
    void pour(engine::sky_renderer* sky);
    void clear_step(engine::sky_renderer* sky);
    void settle_volume();
    void follow_player();
};

}  // namespace game

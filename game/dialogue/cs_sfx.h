#pragma once
// The sound bank: every shared clip of the game. Interface and event effects play by id on one
// effects source; event music (kiss game, chase, fair ride, water-gun battle) plays on the music
// source in place of the scene's own music ("obj_audio"). Characters and props take their clips
// from here (clip()) and play them on their own sources. Everything else reaches the bank that
// registered last through gui_sfx_ref; with none registered every entry point does nothing.
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"

namespace game {

class cs_sfx : public engine::component {
public:
    using clip_ptr = std::shared_ptr<const engine::audio_clip>;

    engine::ref<engine::audio_source> sfx_src;  // one-shots at volume 1
    engine::ref<engine::audio_source> bgm_src;  // event music; clip, volume, pitch change
    clip_ptr bgm_kiss, bgm_chase, bgm_fair, bgm_vr;
    clip_ptr sfx_door, sfx_camera, sfx_locked, sfx_unlock, sfx_prize, sfx_cash, sfx_paper,
        sfx_click, sfx_beep, sfx_knock, sfx_microwave, sfx_knife, sfx_miss, sfx_beep2, sfx_beep3,
        sfx_bgmend, sfx_bite, sfx_sip, sfx_impact, sfx_splash, sfx_fsteps, sfx_fsteps1, sfx_fsteps2,
        sfx_swim, sfx_swim1, sfx_wgun, sfx_tennis, sfx_tennis1, sfx_broom, sfx_pencil, sfx_sq,
        sfx_bicycle1;

    static inline engine::ref<engine::object> gui_sfx_ref;
    static void reset_statics();

    void on_enable() override;
    void on_start() override;

    static void f_gui_sfx(std::string_view id);
    void f_play_sfx(std::string_view id);
    // Only while the music setting is on.
    static void f_gui_bgm(std::string_view id);
    void f_play_bgm(std::string_view id);
    static void f_bgm_stop();
    static void f_resume_bgm();
    static void f_bgm_pitch(float value);
    static void f_bgm_volume(float value);

    // The registered bank, or null.
    static cs_sfx* bank();
    // A clip by its field name, for the components that play it themselves; null when unknown.
    clip_ptr clip(std::string_view id) const;
};

void register_cs_sfx(engine::type_registry& r);

}  // namespace game

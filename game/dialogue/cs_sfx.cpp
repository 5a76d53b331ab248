/*
 * Plays shared sounds by string id, matching the id against tables that pair names with pointers
 * to clip members of the bank. The static entry points resolve gui_sfx_ref through bank() and then
 * work on that bank's effects source or music source. Starting event music stops the scene's
 * source first, and f_bgm_stop does not start it again, so a caller that wants the scene music
 * back also needs f_resume_bgm. The widest table also supplies the field names for registration.
 */
#include "game/dialogue/cs_sfx.h"

#include <array>
#include <utility>

#include "engine/core/statics.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/lookup.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "game/core/cs_main.h"

namespace game {

namespace {

// Initialising this constant is what registers the hook; its value carries no information. The
// hook empties gui_sfx_ref, so a statics reset leaves no bank registered.
const bool registered = engine::statics::on_reset(&cs_sfx::reset_statics);

using clip_field = cs_sfx::clip_ptr cs_sfx::*;

// The effects f_play_sfx knows, in the order it tests them. The clip-read-only ones (steps,
// bites, ...) are deliberately absent: passed here they play nothing.
constexpr std::array<std::pair<std::string_view, clip_field>, 16> effects{{
    {"sfx_door", &cs_sfx::sfx_door},
    {"sfx_impact", &cs_sfx::sfx_impact},
    {"sfx_camera", &cs_sfx::sfx_camera},
    {"sfx_locked", &cs_sfx::sfx_locked},
    {"sfx_unlock", &cs_sfx::sfx_unlock},
    {"sfx_prize", &cs_sfx::sfx_prize},
    {"sfx_cash", &cs_sfx::sfx_cash},
    {"sfx_paper", &cs_sfx::sfx_paper},
    {"sfx_click", &cs_sfx::sfx_click},
    {"sfx_beep", &cs_sfx::sfx_beep},
    {"sfx_knife", &cs_sfx::sfx_knife},
    {"sfx_miss", &cs_sfx::sfx_miss},
    {"sfx_beep2", &cs_sfx::sfx_beep2},
    {"sfx_beep3", &cs_sfx::sfx_beep3},
    {"sfx_sq", &cs_sfx::sfx_sq},
    {"sfx_bgmend", &cs_sfx::sfx_bgmend},
}};

// The ids f_play_bgm can turn into a clip. A new music track needs a row here to be playable by id
// and another in all_clips to be registered and found by clip().
constexpr std::array<std::pair<std::string_view, clip_field>, 4> music{{
    {"bgm_kiss", &cs_sfx::bgm_kiss},
    {"bgm_chase", &cs_sfx::bgm_chase},
    {"bgm_fair", &cs_sfx::bgm_fair},
    {"bgm_vr", &cs_sfx::bgm_vr},
}};

// Serves both clip() and register_cs_sfx, so a clip field without a row here is neither found by
// name nor registered. The declared size has to follow the rows: too small does not compile, too
// large leaves entries with an empty name and a null member pointer.
constexpr std::array<std::pair<std::string_view, clip_field>, 36> all_clips{{
    {"bgm_kiss", &cs_sfx::bgm_kiss},
    {"bgm_chase", &cs_sfx::bgm_chase},
    {"bgm_fair", &cs_sfx::bgm_fair},
    {"bgm_vr", &cs_sfx::bgm_vr},
    {"sfx_door", &cs_sfx::sfx_door},
    {"sfx_camera", &cs_sfx::sfx_camera},
    {"sfx_locked", &cs_sfx::sfx_locked},
    {"sfx_unlock", &cs_sfx::sfx_unlock},
    {"sfx_prize", &cs_sfx::sfx_prize},
    {"sfx_cash", &cs_sfx::sfx_cash},
    {"sfx_paper", &cs_sfx::sfx_paper},
    {"sfx_click", &cs_sfx::sfx_click},
    {"sfx_beep", &cs_sfx::sfx_beep},
    {"sfx_knock", &cs_sfx::sfx_knock},
    {"sfx_microwave", &cs_sfx::sfx_microwave},
    {"sfx_knife", &cs_sfx::sfx_knife},
    {"sfx_miss", &cs_sfx::sfx_miss},
    {"sfx_beep2", &cs_sfx::sfx_beep2},
    {"sfx_beep3", &cs_sfx::sfx_beep3},
    {"sfx_bgmend", &cs_sfx::sfx_bgmend},
    {"sfx_bite", &cs_sfx::sfx_bite},
    {"sfx_sip", &cs_sfx::sfx_sip},
    {"sfx_impact", &cs_sfx::sfx_impact},
    {"sfx_splash", &cs_sfx::sfx_splash},
    {"sfx_fsteps", &cs_sfx::sfx_fsteps},
    {"sfx_fsteps1", &cs_sfx::sfx_fsteps1},
    {"sfx_fsteps2", &cs_sfx::sfx_fsteps2},
    {"sfx_swim", &cs_sfx::sfx_swim},
    {"sfx_swim1", &cs_sfx::sfx_swim1},
    {"sfx_wgun", &cs_sfx::sfx_wgun},
    {"sfx_tennis", &cs_sfx::sfx_tennis},
    {"sfx_tennis1", &cs_sfx::sfx_tennis1},
    {"sfx_broom", &cs_sfx::sfx_broom},
    {"sfx_pencil", &cs_sfx::sfx_pencil},
    {"sfx_sq", &cs_sfx::sfx_sq},
    {"sfx_bicycle1", &cs_sfx::sfx_bicycle1},
}};

// Looked up by name on each call instead of cached, so it follows the current world. Callers test
// the result for null.
engine::audio_source* scene_music() {
    engine::object* o = engine::world::current().find("obj_audio");
    return engine::component_on<engine::audio_source>(o);
}

}  // namespace

void cs_sfx::reset_statics() { gui_sfx_ref.reset(); }

// Points the shared reference at this object, replacing an earlier bank, so the last one to enable
// or start is the one the static calls reach.
void cs_sfx::on_enable() {
    (void)registered;
    gui_sfx_ref = engine::ref<engine::object>(&owner());
}

void cs_sfx::on_start() { gui_sfx_ref = engine::ref<engine::object>(&owner()); }

cs_sfx* cs_sfx::bank() {
    engine::object* o = gui_sfx_ref.get();
    return engine::component_on<cs_sfx>(o);
}

// Returns a shared pointer, so the caller holds its own share in the clip. A known name whose
// field was not filled also gives null.
cs_sfx::clip_ptr cs_sfx::clip(std::string_view id) const {
    for (const auto& [name, field] : all_clips)
        if (name == id) return this->*field;
    return nullptr;
}

void cs_sfx::f_gui_sfx(std::string_view id) {
    if (cs_sfx* b = bank()) b->f_play_sfx(id);
}

void cs_sfx::f_play_sfx(std::string_view id) {
    for (const auto& [name, field] : effects) {
        if (name != id) continue;
        // The end-of-music sting belongs to the music; every other effect ignores the setting.
        if (id == "sfx_bgmend" && cs_main::sett.music != 1) return;
        if (engine::audio_source* src = sfx_src.get()) src->play_one_shot(this->*field, 1.0f);
        return;
    }
}

// The setting is tested here and not in f_play_bgm, so a direct call to that method plays
// regardless of it.
void cs_sfx::f_gui_bgm(std::string_view id) {
    if (cs_main::sett.music != 1) return;
    cs_sfx* b = bank();
    if (!b) return;
    if (engine::audio_source* src = b->bgm_src.get()) {
        // f_bgm_pitch and f_bgm_volume leave their values on the source. Without this, a track
        // started after f_bgm_pitch(1.5f) would begin at pitch 1.5.
        src->volume = 1.0f;
        src->pitch = 1.0f;
    }
    b->f_play_bgm(id);
}

// An id outside the music table leaves the source's clip as it was and still starts the source.
void cs_sfx::f_play_bgm(std::string_view id) {
    if (engine::audio_source* scene = scene_music()) scene->stop();
    engine::audio_source* src = bgm_src.get();
    if (!src) return;
    for (const auto& [name, field] : music)
        if (name == id) src->set_clip(this->*field);
    src->play();
}

void cs_sfx::f_bgm_stop() {
    if (cs_sfx* b = bank())
        if (engine::audio_source* src = b->bgm_src.get()) src->stop();
}

// Depends on cs_main::bgm, not on the music setting that f_gui_bgm tests, and does nothing without
// a registered bank even though the bank's own sources are not used.
void cs_sfx::f_resume_bgm() {
    if (!bank() || cs_main::bgm != 1) return;
    if (engine::audio_source* scene = scene_music()) scene->play();
}

void cs_sfx::f_bgm_pitch(float value) {
    if (cs_sfx* b = bank())
        if (engine::audio_source* src = b->bgm_src.get()) src->pitch = value;
}

void cs_sfx::f_bgm_volume(float value) {
    if (cs_sfx* b = bank())
        if (engine::audio_source* src = b->bgm_src.get()) src->volume = value;
}

void register_cs_sfx(engine::type_registry& r) {
    auto t = r.add<cs_sfx>("cs_sfx");
    t.field("sfx_src", &cs_sfx::sfx_src).field("bgm_src", &cs_sfx::bgm_src);
    for (const auto& [name, field] : all_clips) t.field(std::string(name), field);
}

}  // namespace game

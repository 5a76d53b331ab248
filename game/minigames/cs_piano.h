#pragma once
// The piano on the piano panel. A song's parts fall as notes towards eight keys; each press
// is judged by how near its note is and kept as a running accuracy, which at the end turns
// into intimacy and arts skill. A girlfriend seated at the piano plays the other hand by
// herself; in practice the keys only sound and she joins in now and then. The notes are
// kiss-game dots (cs_kiss_dot) in their piano branch.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/resource/resources.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
struct audio_clip;
class audio_source;
}  // namespace engine

namespace game {

class cs_piano : public engine::component {
public:
    using clip_ptr = std::shared_ptr<const engine::audio_clip>;
    static constexpr const char* default_range = "f3/g3/a3/b3/c4/d4/e4/f4/g4/a4/b4/c5/d5/e5/f5/g5";

    // Set in the scene.
    std::shared_ptr<const engine::text_asset> xml_piano;
    engine::ref<engine::object> sfx_src;
    engine::ref<engine::object> pf_kiss_dot;
    std::string spr_note, spr_noteb;

    std::array<clip_ptr, 8> sfx_l{};  // notes 1..8 of music_range
    std::array<clip_ptr, 8> sfx_r{};  // notes 9..16
    engine::ref<engine::object> obj_player, obj_chara;
    engine::ref<engine::object> btns_left;
    std::array<engine::ref<engine::object>, 8> btn{};  // btn_1 .. btn_8
    engine::ref<engine::object> gui_acc, gui_stage_miss, tmp_miss, stage_text;
    int dots_player = 0;
    int dots_caught = 0;
    int dots_missed = 0;
    std::string piano_mode = "none";
    std::string music_left, music_right, music_name;
    std::string music_range = default_range;
    int announce_state = 0;  // -1 over, 0 playing, 1 and 2 the announcement
    int gui_ready_counter = 0;
    int music_max_score = 0;
    float music_speed = 0.35f;  // seconds per step
    float music_accuracy = 100.0f;

    void on_update() override;
    void on_fixed_update() override;

    void f_piano_start(std::string m_uid);
    void f_piano_test();
    void f_click_btn(engine::ref<engine::object> button);
    void f_click_gui(std::string key);
    void f_piano_key(engine::ref<engine::object> target, int key_num);
    void f_catch_dot(int key_num);
    void f_miss_dot();
    void f_plus_dot();
    void f_piano_end();
    void f_spawn_dot(int key_num);
    void f_spawn_cdot(int key_num);
    void f_update_btns();
    void f_piano_xml(const std::string& m_uid);
    engine::routine f_music_announce();
    engine::routine f_music_processor();
    engine::routine f_chara_loop();
    engine::routine f_chara_repeat();
    engine::routine f_btn_reset(engine::ref<engine::object> button);
    void f_chara_random();

    // One step of the scheduler on both parts: the notes it starts, false once the right
    // part is used up.
    bool f_music_step();
    // The part reduced to the characters the scheduler reads.
    static std::string f_notes(std::string_view part);
    // Takes one step off the front of a part: its keys (empty for a rest).
    static std::vector<int> f_take_step(std::string& part);
    // The song record of a uid; empty for an unknown or malformed uid.
    static pugi::xml_node f_song(const pugi::xml_document& doc, std::string_view uid);

private:
    bool f_girlfriend() const;
    bool f_seat_mode(bool test);
    void f_show_accuracy();
    void f_spawn_hand(const std::vector<int>& keys, bool partner);
    void f_judge_player(int key_num);
    void f_stage_line(const std::string& s);
    bool f_parse(pugi::xml_document& doc) const;
};

}  // namespace game

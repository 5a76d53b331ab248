/*
 * Turns a song from an XML text into falling notes, plays the key sounds and keeps an accuracy in
 * percent. f_piano_start loads the song and starts f_music_announce, which hands over to
 * f_music_processor; that spawns notes step by step from music_right and music_left. Key presses
 * and the partner's notes meet in f_piano_key, which plays the clip and scores through
 * f_catch_dot. When the parts and the notes are used up, f_piano_end gives the result and switches
 * to practice. announce_state gates the phases: 1 and 2 while text slides, 0 while playing, -1
 * afterwards.
 */
#include "game/minigames/cs_piano.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_anim_scale.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/minigames/cs_kiss_dot.h"
#include "game/minigames/minigame_helpers.h"

namespace game {

namespace {
constexpr float note_start = 512.0f;  // canvas units above the key
constexpr float note_speed = 3.0f;
constexpr float partner_lane = -1024.0f;  // canvas units: her notes fall off to the side
constexpr float key_volume = 0.8f;
constexpr float sure_hit = 16.0f;      // canvas units from the key still worth 100
constexpr float line_exit = -2048.0f;  // canvas units
constexpr float line_enter = 2048.0f;  // canvas units
constexpr int default_speed = 35;      // hundredths of a second per step
// Key number n is entry n - 1 in both tables, so their orders must match: "j" is key 5 and belongs
// to btns_right/btn_j.
constexpr const char* key_letters[8] = {"a", "s", "d", "f", "j", "k", "l", ";"};
constexpr const char* button_paths[8] = {"btns_left/btn_a",  "btns_left/btn_s",  "btns_left/btn_d",
                                         "btns_left/btn_f",  "btns_right/btn_j", "btns_right/btn_k",
                                         "btns_right/btn_l", "btns_right/btn_;"};

void set_text(const engine::ref<engine::object>& o, const std::string& s) {
    if (auto* t = o ? o->get_in_children<engine::text>(true) : nullptr) t->value = s;
}
void place(engine::object* o, float x, float y) {
    if (auto* rt = engine::component_on<engine::rect_transform>(o)) rt->anchored_position = {x, y};
}

// Codes that may name a record: digits, letters, "_" and "-".
bool plain_code(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// A clip of the key sounds; a name that could leave the sound folder gives no sound.
cs_piano::clip_ptr key_clip(const std::string& name) {
    if (!plain_code(name)) return nullptr;
    return engine::resources::load<engine::audio_clip>("piano/" + name);
}

std::string joined(pugi::xml_node parent, const char* path) {
    std::string out;
    for (pugi::xpath_node n : parent.select_nodes(path)) out += n.node().text().get();
    return out;
}

void stop_scene_music() {
    if (auto* src =
            engine::component_on<engine::audio_source>(engine::world::current().find("obj_audio")))
        src->stop();
}

// The chair under the seat the player sits on: "" with no seat, "x" when it is no piano.
std::string seat_chair() {
    if (!cs_main::bench_spot) return "";
    const engine::object* chair = cs_main::bench_spot->parent();
    const std::string name = chair ? chair->name : "";
    return name == "obj_chair_piano" || name == "obj_chair_piano1" ? name : "x";
}
}  // namespace

pugi::xml_node cs_piano::f_song(const pugi::xml_document& doc, std::string_view uid) {
    // An empty uid is refused here; otherwise it would match the first item without a uid, whose
    // child_value is also empty.
    if (!plain_code(uid)) return {};
    for (pugi::xml_node item : doc.child("index").children("item"))
        if (uid == item.child_value("uid")) return item;
    return {};
}

std::string cs_piano::f_notes(std::string_view part) {
    std::string out;
    // Spaces, bars and digits outside 1..8 are dropped, so "1+3 | 9*5" becomes "1+3*5".
    for (char c : part)
        if ((c >= '1' && c <= '8') || c == '*' || c == '+' || c == '-') out += c;
    return out;
}

// Cuts one step off the front of part and returns its keys. From "1+3*5" the first call gives 1
// and 3 and leaves "*5", the second gives no key, which is a rest, and the third gives 5. A "-" is
// a rest too, and an empty part also gives no keys.
std::vector<int> cs_piano::f_take_step(std::string& part) {
    std::vector<int> keys;
    auto take = [&] {
        const char c = part.front();
        part.erase(0, 1);
        if (c >= '1' && c <= '8') keys.push_back(c - '0');
    };
    if (part.empty()) return keys;
    take();
    while (part.size() >= 2 && part.front() == '+') {
        part.erase(0, 1);
        take();
    }
    // A "+" with nothing after it ends the chord.
    if (part == "+") part.clear();
    return keys;
}

bool cs_piano::f_girlfriend() const { return is_girl_partner(cs_main::player.gfref); }

void cs_piano::f_stage_line(const std::string& s) { set_text(stage_text, s); }

void cs_piano::f_show_accuracy() {
    set_text(gui_acc ? engine::ref<engine::object>(gui_acc->find_child("gui_text")) : gui_acc,
             engine::format_float(music_accuracy) + "%");
}

void cs_piano::f_update_btns() {
    // music_range must be set before this. Names 1 to 8 fill the left set and 9 to 16 the right
    // one; a name that is missing or not plain leaves a null clip, which f_piano_key skips.
    const std::vector<std::string> names = engine::split(music_range, '/');
    for (std::size_t i = 0; i < 8; ++i) {
        sfx_l[i] = i < names.size() ? key_clip(names[i]) : nullptr;
        sfx_r[i] = i + 8 < names.size() ? key_clip(names[i + 8]) : nullptr;
    }
    btns_left = engine::ref<engine::object>(owner().find_child("btns_left"));
    for (std::size_t i = 0; i < 8; ++i)
        btn[i] = engine::ref<engine::object>(owner().find_child(button_paths[i]));
    gui_acc = engine::ref<engine::object>(owner().find_child("gui_stage/gui_acc_img"));
    stage_text = engine::ref<engine::object>(owner().find_child("gui_stage/gui_stage_text"));
}

bool cs_piano::f_parse(pugi::xml_document& doc) const {
    return xml_piano && doc.load_string(xml_piano->text.c_str());
}

void cs_piano::f_piano_xml(const std::string& m_uid) {
    music_left.clear();
    music_right.clear();
    pugi::xml_document doc;
    // f_piano_start has already checked this parse and the song. On a null song pugixml returns
    // empty text, so the parts would stay empty and the defaults apply.
    f_parse(doc);
    pugi::xml_node song = f_song(doc, m_uid);
    const std::string& code = cs_main::sett.lang;
    // The English title sits directly under the song, others under an element named after the
    // language. A language without one falls back to the English title, and with none at all
    // music_name keeps its value.
    pugi::xml_node title =
        code == "en" ? song.child("text") : song.child(code.c_str()).child("text");
    if (!title) title = song.child("text");
    if (title) music_name = title.text().get();
    const bool alone = !f_girlfriend();
    // A player without a girl partner gets the solo arrangement where the song has one, and
    // otherwise the right part alone.
    const bool solo = alone && song.select_node("solo/r");
    music_right = f_notes(joined(song, solo ? "solo/r" : "music/r"));
    if (!alone) music_left = f_notes(joined(song, "music/l"));
    const std::vector<std::string> range = engine::split(song.child_value("range"), '/');
    const auto speed = engine::parse_int(song.child_value("speed"));
    const auto level = engine::parse_int(song.child_value("level"));
    music_range = range.size() == 16 ? song.child_value("range") : default_range;
    // A speed of 50 gives a step every 0.5 s; a missing, unreadable, zero or negative one gives
    // 0.35 s.
    music_speed = static_cast<float>(speed && *speed > 0 ? *speed : default_speed) / 100.0f;
    music_max_score = level ? *level : 0;
    if (range.size() != 16 || !speed || *speed <= 0 || !level)
        engine::log::warn("piano song '", m_uid, "': range, speed or level missing or bad; ",
                          "the defaults are used");
}

void cs_piano::f_piano_start(std::string m_uid) {
    const std::string chair = seat_chair();
    if (chair == "x") return;
    stop_scene_music();
    // The mode names the player's hand. Without a girl partner it is the right one at either
    // chair; with her, obj_chair_piano gives the right and obj_chair_piano1 the left.
    if (chair.empty())
        piano_mode = "none";
    else
        piano_mode = f_girlfriend() && chair != "obj_chair_piano" ? "play_left" : "play_right";
    if (cs_main* m = cs_main::manager()) {
        if (!obj_player) obj_player = m->obj_player;
        if (!obj_chara) obj_chara = m->obj_chara;
    }
    pugi::xml_document doc;
    // Checked before gui_state and the panel are touched, so an unknown song does not open the
    // panel.
    if (!f_parse(doc) || !f_song(doc, m_uid)) return;
    cs_main::f_date_prepare();
    f_piano_xml(m_uid);
    music_accuracy = 100.0f;
    cs_main::f_gui_restore();
    cs_main::gui_state = "piano";
    if (cs_main* m = cs_main::manager()) m->f_gui_simple();
    owner().set_active(true);
    // Comes after f_piano_xml, which sets music_range, and before the lines that use gui_acc and
    // stage_text, which it looks up.
    f_update_btns();
    dots_player = dots_caught = dots_missed = 0;
    gui_stage_miss = engine::ref<engine::object>(owner().find_child("gui_stage/gui_stage_miss"));
    engine::set_active(gui_stage_miss, true);
    set_text(gui_acc ? engine::ref<engine::object>(gui_acc->find_child("gui_text")) : gui_acc,
             "100%");
    engine::set_active(gui_acc, true);
    start_routine(f_music_announce());
}

engine::routine cs_piano::f_music_announce() {
    gui_ready_counter = 0;
    announce_state = 1;
    place(stage_text.get(), line_enter, 0.0f);
    f_stage_line(cs_message::f_gui_string("getready"));
    co_await engine::wait_seconds{3.0f};
    announce_state = 2;
    if (auto* g = engine::component_on<engine::graphic>(stage_text)) g->set_alpha(1.0f);
    co_await engine::wait_seconds{0.5f};
    f_stage_line(music_name);
    // The blinking may have stopped on a hidden step, so the text is switched on again for the
    // title.
    engine::set_active(stage_text, true);
    if (auto* g = engine::component_on<engine::graphic>(stage_text)) g->set_alpha(1.0f);
    place(stage_text.get(), 0.0f, 0.0f);
    // Has to be 0 before the next line, since the loop of f_music_processor runs only in that
    // state.
    announce_state = 0;
    start_routine(f_music_processor());
}

void cs_piano::f_spawn_hand(const std::vector<int>& keys, bool partner) {
    for (int k : keys) {
        if (partner)
            f_spawn_cdot(k);
        else
            f_spawn_dot(k);
    }
}

bool cs_piano::f_music_step() {
    // The right part sets the length of the song: once it is empty, left notes that remain are not
    // spawned.
    if (music_right.empty()) return false;
    const bool gf = f_girlfriend();
    // The right part is hers when the player has the left one; the left part below goes the other
    // way.
    f_spawn_hand(f_take_step(music_right), gf && piano_mode == "play_left");
    // A left part shorter than the right one plays rests.
    if (gf) f_spawn_hand(f_take_step(music_left), piano_mode == "play_right");
    return true;
}

engine::routine cs_piano::f_music_processor() {
    while (announce_state == 0 && cs_main::gui_state == "piano") {
        if (f_music_step()) {
            co_await engine::wait_seconds{music_speed};
            continue;
        }
        // The parts are used up but notes may still be falling, so the end waits, looking every
        // 0.5 s, until no tag_dot is left.
        if (world().find_all_with_tag("tag_dot").empty()) {
            f_piano_end();
            co_return;
        }
        co_await engine::wait_seconds{0.5f};
    }
}

void cs_piano::f_spawn_dot(int key_num) {
    if (key_num < 1 || key_num > 8 || !pf_kiss_dot) return;
    engine::object* button = btn[static_cast<std::size_t>(key_num - 1)].get();
    if (!button) return;
    engine::object* note = world().instantiate(*pf_kiss_dot, button);
    if (!note) return;
    note->set_active(true);
    note->tag = "tag_dot";
    place(note, 0.0f, note_start);
    if (auto* dot = note->get<cs_kiss_dot>()) {
        dot->column = key_num;
        // Must equal the height placed above, because the dot writes pos back to the rect as it
        // falls.
        dot->pos = note_start;
        dot->speed = note_speed;
    }
    if (auto* img = note->get<engine::image>())
        img->sprite = piano_mode == "play_right" ? spr_note : spr_noteb;
}

void cs_piano::f_spawn_cdot(int key_num) {
    if (key_num < 1 || key_num > 8 || !pf_kiss_dot || !btns_left) return;
    engine::object* note = world().instantiate(*pf_kiss_dot, btns_left.get());
    if (!note) return;
    note->set_active(true);
    note->tag = "tag_dot";
    place(note, partner_lane, note_start);
    if (auto* dot = note->get<cs_kiss_dot>()) {
        // Keys 1..8 become 9..16, so key 3 travels as 11; a column above 8 tells the dot to play
        // itself for the partner when it passes the line.
        dot->column = key_num + 8;
        dot->pos = note_start;
        dot->speed = note_speed;
    }
    if (auto* img = note->get<engine::image>()) img->sprite = spr_note;
}

void cs_piano::on_update() {
    for (std::size_t i = 0; i < 8; ++i)
        if (engine::input::key_down(key_letters[i])) f_click_btn(btn[i]);
    if (announce_state == 1 || announce_state == 2) {
        auto* rt = engine::component_on<engine::rect_transform>(stage_text);
        if (!rt) return;
        const float target = announce_state == 1 ? 0.0f : line_exit;
        rt->anchored_position.x =
            engine::lerp(rt->anchored_position.x, target, engine::time::delta() * 2.5f);
    }
}

void cs_piano::on_fixed_update() {
    if (announce_state != 1) return;
    // One blink takes eleven physics steps: hidden at 1 to 3, shown at 4 to 10, and hidden again
    // on the step that resets the counter.
    if (gui_ready_counter < 10) {
        ++gui_ready_counter;
        engine::set_active(stage_text, gui_ready_counter > 3);
    } else {
        gui_ready_counter = 0;
        engine::set_active(stage_text, false);
    }
}

void cs_piano::f_click_gui(std::string key) {
    for (std::size_t i = 0; i < 8; ++i)
        if (key == key_letters[i]) f_click_btn(btn[i]);
}

void cs_piano::f_click_btn(engine::ref<engine::object> button) {
    if (!button) return;
    int key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        if (button->name == engine::split(button_paths[i], '/').back())
            key = static_cast<int>(i) + 1;
    f_piano_key(obj_player, key);
    if (cs_main::gui_state == "pianotest" && f_girlfriend()) start_routine(f_chara_repeat());
    if (auto* g = button->get<engine::graphic>()) g->colour = engine::colour::grey;
    start_routine(f_btn_reset(button));
}

engine::routine cs_piano::f_btn_reset(engine::ref<engine::object> button) {
    co_await engine::wait_seconds{0.25f};
    if (auto* g = engine::component_on<engine::graphic>(button)) g->colour = engine::colour::white;
}

void cs_piano::f_piano_key(engine::ref<engine::object> target, int key_num) {
    const bool player = target && target == obj_player;
    const bool girl = target && target == obj_chara;
    const bool right = piano_mode == "play_right" || piano_mode == "test_right";
    const bool left = piano_mode == "play_left" || piano_mode == "test_left";
    // The partner's 9..16 fold back onto 1..8, so 11 plays clip 3.
    const int idx = key_num > 8 ? key_num - 8 : key_num;
    const std::array<clip_ptr, 8>* set = nullptr;
    // The mode names the player's side and the partner takes the other: in play_left the player
    // uses sfx_l and she uses sfx_r. In mode "none" set stays null and the key makes no sound.
    if ((player && right) || (girl && left)) set = &sfx_r;
    if ((player && left) || (girl && right)) set = &sfx_l;
    if (set && idx >= 1 && idx <= 8)
        if (auto* src = engine::component_on<engine::audio_source>(sfx_src))
            if (const clip_ptr& clip = (*set)[static_cast<std::size_t>(idx - 1)])
                src->play_one_shot(clip, key_volume);
    // During the announcement keys sound but are not scored.
    if (cs_main::gui_state == "piano" && announce_state == 0) f_catch_dot(key_num);
    if (cs_customize* face = minigame::face_of(target))
        face->start_routine(idx > 4 ? face->f_piano_right() : face->f_piano_left());
}

void cs_piano::f_catch_dot(int key_num) {
    if (key_num >= 9 && f_girlfriend()) {
        // Counted before the average, so the old accuracy is weighted with the new count: at 90
        // after three notes, a 50 gives (50 + 90 * 4) / 5 = 82.
        ++dots_caught;
        const gstats& girl = cs_main::girls[static_cast<std::size_t>(cs_main::player.gfref)];
        const bool music =
            std::find(girl.topics.begin(), girl.topics.end(), "music") != girl.topics.end();
        const float m = music ? 100.0f : 50.0f;
        music_accuracy = (m + music_accuracy * static_cast<float>(dots_caught)) /
                         static_cast<float>(dots_caught + 1);
    } else {
        f_judge_player(key_num);
        return;
    }
    music_accuracy = engine::round_to(music_accuracy, 0.1f);
    f_show_accuracy();
}

void cs_piano::f_judge_player(int key_num) {
    cs_kiss_dot* nearest = nullptr;
    for (engine::object* o : world().find_all_with_tag("tag_dot")) {
        auto* dot = o->get<cs_kiss_dot>();
        // Notes already caught are still fading out and are passed over, so one note is not scored
        // twice.
        if (!dot || dot->dot_state != 0 || dot->column != key_num) continue;
        if (!nearest || std::abs(dot->pos) < std::abs(nearest->pos)) nearest = dot;
    }
    // A press with no falling note in its lane costs as much as a note let through.
    if (!nearest) {
        f_miss_dot();
        return;
    }
    // Up to 16 units off gives 100, then a point is lost per unit: 40 off gives 76, and 116 or
    // more gives 0.
    const float hit = static_cast<float>(
        engine::round_to_int(100.0f - std::clamp(std::abs(nearest->pos) - sure_hit, 0.0f, 100.0f)));
    // Here the weight is the count before this hit, so the first one replaces the starting 100; at
    // 90 after four notes, a 76 gives (360 + 76) / 5 = 87.2.
    music_accuracy = (music_accuracy * static_cast<float>(dots_caught) + hit) /
                     static_cast<float>(dots_caught + 1);
    nearest->dot_state = 1;
    ++dots_player;
    ++dots_caught;
    music_accuracy = engine::round_to(music_accuracy, 0.1f);
    f_show_accuracy();
}

void cs_piano::f_plus_dot() { ++dots_caught; }

void cs_piano::f_miss_dot() {
    cs_sfx::f_gui_sfx("sfx_miss");
    ++dots_missed;
    // A miss takes ten points straight off, down to 0 at the lowest, and leaves dots_caught alone,
    // so it does not change the weight of later hits.
    music_accuracy = engine::round_to(std::max(music_accuracy - 10.0f, 0.0f), 0.1f);
    f_show_accuracy();
    // The previous mark goes first so that quick misses do not pile up.
    world().destroy(tmp_miss);
    if (!gui_stage_miss) return;
    engine::object* copy = world().instantiate(*gui_stage_miss, gui_stage_miss.get());
    if (!copy) return;
    copy->set_active(true);
    place(copy, 0.0f, 0.0f);
    if (auto* g = copy->get<engine::graphic>()) g->set_alpha(1.0f);
    copy->add<cs_anim_scale>();
    tmp_miss = engine::ref<engine::object>(copy);
}

void cs_piano::f_piano_end() {
    if (cs_main* m = cs_main::manager()) m->f_dots_clear();
    music_left.clear();
    music_right.clear();
    const float a = music_accuracy;
    // An accuracy of 87.2 in a song with a music_max_score of 200 shows 174.4.
    const float shown = engine::round_to(a * static_cast<float>(music_max_score) / 100.0f, 0.1f);
    f_stage_line(cs_message::f_gui_string("score") + ": " + engine::format_float(shown));
    if (a > 50.0f) {
        cs_message::f_gui_message(a > 90.0f ? "scoregood" : "scorebad");
        // Only full tens of the player's own notes count: 34 notes make 3, and at 87.2 the arts
        // gain is 2.616. Under ten notes the product is 0 and the clamp lifts it to 1.
        const float tens = std::floor(static_cast<float>(dots_player) / 10.0f);
        cs_main::f_intimacy_effect(std::clamp((a - 50.0f) / 10.0f, 1.0f, 5.0f));
        cs_main::f_skill_effect("arts", std::clamp(a / 100.0f * tens, 1.0f, 15.0f));
    } else {
        cs_message::f_gui_message("scorebreak");
        cs_main::f_intimacy_effect(-1.0f);
        cs_main::f_skill_effect("arts", -1.0f);
    }
    // Practice follows at once: keys still sound, but f_piano_key no longer scores them.
    cs_main::gui_state = "pianotest";
    announce_state = -1;
}

void cs_piano::f_piano_test() {
    const std::string chair = seat_chair();
    if (chair == "x") return;
    piano_mode = chair.empty() ? "none" : chair == "obj_chair_piano" ? "test_right" : "test_left";
    if (cs_main* m = cs_main::manager()) {
        if (!obj_player) obj_player = m->obj_player;
        if (!obj_chara) obj_chara = m->obj_chara;
    }
    stop_scene_music();
    cs_main::gui_state = "pianotest";
    if (cs_main* m = cs_main::manager()) m->f_gui_simple();
    owner().set_active(true);
    // Set before f_update_btns, which would otherwise load the clips of the last song.
    music_range = default_range;
    f_update_btns();
    engine::set_active(gui_acc, false);
    f_stage_line(engine::to_upper_utf8(cs_message::f_gui_string("practice")));
    start_routine(f_chara_loop());
}

engine::routine cs_piano::f_chara_loop() {
    while (true) {
        co_await engine::wait_seconds{engine::random::range(3.0f, 8.0f)};
        if (cs_main::gui_state != "pianotest") co_return;
        f_chara_random();
    }
}

engine::routine cs_piano::f_chara_repeat() {
    co_await engine::wait_seconds{engine::random::range(1.0f, 3.0f)};
    f_chara_random();
}

void cs_piano::f_chara_random() {
    // f_chara_repeat waits up to 3 s before it calls, so practice may have ended by now.
    if (cs_main::gui_state != "pianotest" || cs_chara::sit_state != posture::at_desk) return;
    // range leaves out its upper end, so chance is 0, 1 or 2 and she plays two times in three, on
    // a key from 9 to 16.
    const int chance = engine::random::range(0, 3);
    const int key = engine::random::range(9, 17);
    if (chance != 0) f_piano_key(obj_chara, key);
}

}  // namespace game

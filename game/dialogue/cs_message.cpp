/*
 * Finds texts by key in the chosen language, fills in their markers and puts them on the box, the
 * request panel or the banner. The static entry points go through obj_ref to the one live box;
 * lookups still work without it, while display calls then do nothing. Showing a line also sets the
 * speaker's name, face and talking. cs_main::gui_state decides what a confirm does, and date_step
 * refines it during a date or an invitation, so both must be set before the player can answer.
 * on_fixed_update runs the small animations and counts down the cooldown that gates input.
 */
#include "game/dialogue/cs_message.h"
#include "game/avatar/camera_mode.h"

#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_announce.h"
#include "game/dialogue/cs_ref.h"
#include "game/dialogue/text_lookup.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {

constexpr engine::colour yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr engine::colour white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr const char* chara_colour = "<color='#FF98B4FF'>";
constexpr const char* npc_colour = "<color='#FFF67EFF'>";
constexpr int choice_cooldown = 10;  // physics steps

// The character a spot belongs to, or null when the spot is gone, has no cs_action or names no
// parent.
engine::object* owner_of_spot(const engine::ref<engine::object>& spot) {
    if (!spot) return nullptr;
    const cs_action* a = spot->get<cs_action>();
    return a ? a->parent_obj.get() : nullptr;
}

std::string lang_level(const std::string& lang) {
    return lang == "en" ? std::string() : "/" + lang;
}

}  // namespace

void cs_message::reset_statics() {
    obj_ref.reset();
    ios_build = false;
}

namespace {
// Registered during static initialisation, so a reset of the statics also drops the reference to
// the old box.
const bool statics_registered = engine::statics::on_reset(&cs_message::reset_statics);
}

cs_message* cs_message::box() { return engine::component_on<cs_message>(obj_ref); }

std::string cs_message::insert_option(std::string text, std::string_view option) {
    if (text.find("[[]]") == std::string::npos) return text;
    return engine::replace_all(text, "[[]]", "<color='yellow'>" + std::string(option) + "</color>");
}

// Keeps the first form of each "[[first/second]]" marker: "[[he/she]] left" becomes "he left".
// Every round removes one pair of brackets, so the loop ends; it stops early when the text has no
// "/" at all or a marker is not closed.
std::string cs_message::f_gender_replace(std::string text) {
    for (;;) {
        const std::size_t open = text.find("[[");
        if (open == std::string::npos || text.find('/') == std::string::npos) break;
        const std::size_t close = text.find("]]", open + 2);
        if (close == std::string::npos) break;
        std::string content = text.substr(open + 2, close - open - 2);
        if (const std::size_t slash = content.find('/'); slash != std::string::npos)
            content.resize(slash);
        text.replace(open, close + 2 - open, content);
    }
    if (ios_build) {
        text = engine::replace_all(text, "Velnor", "Dorva");
        text = engine::replace_all(text, "velnor", "dorva");
    }
    return text;
}

void cs_message::on_awake() {
    (void)statics_registered;
    f_activate();
}

void cs_message::f_activate() {
    obj_ref = engine::ref<engine::object>(&owner());
    auto child = [this](const char* name) {
        return engine::ref<engine::object>(owner().find_child(name));
    };
    mess_name = child("gui_mess_name");
    mess_text = child("gui_mess_text");
    mess_choice1 = child("gui_mess_choice1");
    mess_choice2 = child("gui_mess_choice2");
    mess_wait = child("gui_mess_wait");
    mess_separator = child("gui_mess_separator");
    mess_back = child("gui_mess_back");
    ui::set_alpha(mess_wait.get(), 0.0f);
}

// Takes the first matching text, unlike f_message, which picks one at random. An unknown id yields
// the word "error" rather than an empty string. level_out may be null; it receives the language
// level even when the lookup fails.
std::string cs_message::lookup_string(std::string_view id, const std::string* option,
                                      std::string* level_out) {
    const std::string& lang = cs_main::lang_code();
    if (level_out) *level_out = lang_level(lang);
    const pugi::xml_node item = cs_main::index(cs_main::data_doc::system).find(id);
    const auto nodes = text_lookup::localised(item, lang, "text");
    if (nodes.empty()) return "error";
    std::string text = text_lookup::inner_text(nodes.front());
    // The option goes in before the gender pass, which would delete an empty "[[]]" from any text
    // that contains a "/".
    if (option) text = insert_option(std::move(text), *option);
    return f_gender_replace(std::move(text));
}

std::string cs_message::f_lang_string(std::string_view id, const std::string* option) {
    return lookup_string(id, option, &xpath_lang);
}

// Texts can be asked for before a box exists. The only difference is that xpath_lang is then not
// updated.
std::string cs_message::f_gui_string(std::string_view key) {
    if (cs_message* b = box()) return b->f_lang_string(key, nullptr);
    return lookup_string(key, nullptr, nullptr);
}

std::string cs_message::f_gui_string(std::string_view key, std::string_view option) {
    const std::string opt(option);
    if (cs_message* b = box()) return b->f_lang_string(key, &opt);
    return lookup_string(key, &opt, nullptr);
}

void cs_message::f_gui_message(std::string_view key) {
    if (cs_message* b = box()) b->f_message(key, nullptr);
}

void cs_message::f_gui_message(std::string_view key, std::string_view option) {
    const std::string opt(option);
    if (cs_message* b = box()) b->f_message(key, &opt);
}

void cs_message::f_gui_req(std::string_view key, int kind) {
    if (cs_message* b = box()) b->f_req(key, kind, nullptr);
}

void cs_message::f_gui_req(std::string_view key, int kind, std::string_view option) {
    const std::string opt(option);
    if (cs_message* b = box()) b->f_req(key, kind, &opt);
}

void cs_message::f_event_req(std::string_view ev_kind, int st_req, const char* skill1,
                             const char* skill2, const char* skill3) {
    if (cs_message* b = box()) b->f_event(ev_kind, st_req, skill1, skill2, skill3);
}

void cs_message::f_gui_announce(std::string_view key, int kind) {
    if (cs_message* b = box()) b->f_announce(key, kind);
}

// Shows one line of the message document with its speaker. An empty key becomes "noaction", and a
// key without lines shows "...". The text is chosen first, then the speaker's object and name,
// then the face, and the label is filled last.
void cs_message::f_message(std::string_view mess, const std::string* option) {
    const std::string key = mess.empty() ? std::string("noaction") : std::string(mess);
    const std::string& lang = cs_main::lang_code();
    xpath_lang = lang_level(lang);
    const pugi::xml_node item = cs_main::index(cs_main::data_doc::message).find(key);
    const std::vector<pugi::xml_node> nodes = text_lookup::localised(item, lang, "text");
    const int n = static_cast<int>(nodes.size());
    const bool final_talk = cs_main::gui_state == "final";
    // Storing the lines marks the confession as started and gives f_confession their number. Later
    // calls keep the first list.
    if (final_talk && !xml_confession_array) xml_confession_array = nodes;

    // The upper bound is exclusive, so with three lines the pick is 0, 1 or 2. With none, no pick
    // is below n and the "..." stands in.
    int pick = engine::random::range(0, n);
    // The ending's lines come in document order, one per confirm.
    if (final_talk) pick = xml_confession_step++;
    std::string text = pick >= 0 && pick < n
                           ? text_lookup::inner_text(nodes[static_cast<std::size_t>(pick)])
                           : std::string("...");

    load_name = text_lookup::inner_text(item.child("target"));
    load_emotion = text_lookup::inner_text(item.child("emotion"));
    const int gfref = cs_main::player.gfref;
    // Her lines are dropped while there is no partner, before the box or the state is touched.
    if (load_name == "chara" && gfref == no_partner) return;

    // A state already set, such as "date" or "final", must survive here, because f_message_confirm
    // branches on it.
    if (cs_main::gui_state == "none") cs_main::gui_state = "message";
    owner().set_active(true);
    owner().set_as_last_sibling();
    for (auto* o : {mess_back.get(), mess_wait.get(), mess_text.get()})
        if (o) o->set_active(true);
    for (auto* o : {mess_choice1.get(), mess_choice2.get(), mess_separator.get()})
        if (o) o->set_active(false);
    // During a date this makes the next confirm call f_step_next, which is how the closing line
    // leads to the end of the date.
    if (cs_main::gui_state == "date") date_step = "reply";

    cs_main* main = cs_main::manager();
    std::string name = cs_main::player.pname;
    engine::object* speaker = main ? main->obj_player.get() : nullptr;
    // An item without a target is the player's own line, so the name and speaker set above stand.
    // The pillow has a name but no speaker object, hence no face to move.
    if (!load_name.empty()) {
        speaker = nullptr;
        if (load_name == "chara" && gfref != pillow_partner)
            speaker = main ? main->obj_chara.get() : nullptr;
        else if (load_name == "npc" && cs_main::npc_spot)
            speaker = owner_of_spot(cs_main::npc_spot);
        else if (load_name == "npc" && cs_main::interact_spot)
            speaker = owner_of_spot(cs_main::interact_spot);

        if (load_name == "chara") {
            const std::size_t slot = gfref >= 0 && gfref < 10 ? static_cast<std::size_t>(gfref) : 0;
            name = chara_colour + cs_main::girls[slot].name + "</color>";
        } else if (load_name == "npc") {
            name = "...";
            if (speaker) {
                // A roster marker with an id from 0 to 9 wins over the townsperson's own name;
                // with neither, the name stays "...".
                const cs_ref* marker = speaker->get<cs_ref>();
                const cs_npc* npc = speaker->get<cs_npc>();
                if (marker && marker->ref_id >= 0 && marker->ref_id < 10)
                    name = npc_colour +
                           cs_main::girls[static_cast<std::size_t>(marker->ref_id)].name +
                           "</color>";
                else if (npc)
                    name = npc_colour + npc->npc_name + "</color>";
            }
        }
    }
    ui::set_text(mess_name.get(), name);

    if (speaker) {
        cs_customize* face = speaker->get_in_children<cs_customize>(true);
        if (face) {
            if (!load_emotion.empty() && load_emotion != face->emotion_state) {
                face->f_emotion(load_emotion);
                face->f_reset_emotion(300);
                if (load_name == "chara") {
                    if (auto* c = speaker->get<cs_chara>()) c->f_idle_begin("free");
                } else if (load_name == "npc") {
                    if (auto* npc = speaker->get<cs_npc>()) npc->f_idle_begin("free");
                }
            }
            // The length is counted in characters, not bytes, so accented or Cyrillic text does
            // not prolong the talking. It is taken before the option's colour tags are added.
            face->f_talk(static_cast<int>(engine::utf8_length(text)));
        }
    }
    if (option) text = insert_option(std::move(text), *option);
    ui::set_text(mess_text.get(), f_gender_replace(std::move(text)));
}

void cs_message::f_req(std::string_view mess, int kind, const std::string* option) {
    if (cs_main::gui_state == "none") cs_main::gui_state = "request";
    engine::object* panel = gui_req.get();
    if (panel && panel->active_self()) panel->set_active(false);
    std::string text = f_gui_string(mess);
    if (option) text = insert_option(std::move(text), *option);
    if (!panel) return;
    ui::set_text(panel->find_child("gui_req_text"), text);
    panel->set_active(true);
    engine::object* ok = panel->find_child("gui_req_ok");
    engine::object* cancel = panel->find_child("gui_req_cancel");
    const engine::vec2 at = ui::anchored_position(ok);
    // Kind 1 is a notice with a single centred button; any other kind shows both, with OK moved
    // left to make room. The panel is reused, also by f_event, so each opening sets the cancel
    // button and OK's x anew and keeps its y.
    if (kind == 1) {
        if (cancel) cancel->set_active(false);
        ui::set_anchored_position(ok, {0.0f, at.y});
        cs_main::req_action = "notify";
    } else {
        if (cancel) cancel->set_active(true);
        ui::set_anchored_position(ok, {-220.0f, at.y});
    }
}

// Builds the event panel's text from interface strings. The stamina cost is shown negated: an
// st_req of 20 reads "-20". Skill names may be null and are looked up under "t-" plus the name.
void cs_message::f_event(std::string_view ev_kind, int st_req, const char* skill1,
                         const char* skill2, const char* skill3) {
    std::vector<std::string> skills;
    for (const char* s : {skill1, skill2, skill3})
        if (s) skills.push_back(f_gui_string(std::string("t-") + s));
    if (cs_main::gui_state == "none") cs_main::gui_state = "request";
    engine::object* panel = gui_req.get();
    if (panel && panel->active_self()) panel->set_active(false);

    std::string text = f_gui_string("action") + " : " + f_gui_string(ev_kind) + "\n";
    text += std::string(25, '-') + "\n";
    text += "<color='yellow'>" + f_gui_string("stamina") + " : " + std::to_string(-st_req) +
            "</color>\n";
    // Only the given skills are listed; the first one opens the effect line.
    if (skill1) {
        // The list was filled in argument order, so its front is skill1's text, and it cannot be
        // empty here.
        text += f_gui_string("effect") + " : " + skills.front();
        for (std::size_t i = 1; i < skills.size(); ++i) text += ", " + skills[i];
    }
    if (!panel) return;
    ui::set_text(panel->find_child("gui_req_text"), text);
    panel->set_active(true);
    if (engine::object* cancel = panel->find_child("gui_req_cancel")) cancel->set_active(true);
    engine::object* ok = panel->find_child("gui_req_ok");
    ui::set_anchored_position(ok, {-220.0f, ui::anchored_position(ok).y});
}

// The box gives way to the banner, and is hidden even when no banner is assigned.
void cs_message::f_announce(std::string_view mess, int kind) {
    engine::object* banner = gui_announce.get();
    if (banner) ui::set_text(banner->find_child("gui_text"), f_gui_string(mess));
    owner().set_active(false);
    if (!banner) return;
    banner->set_active(true);
    if (auto* a = banner->get<cs_announce>()) a->f_activate(kind);
}

void cs_message::f_message_confirm() {
    // A reference to the shared state, not a copy, so the later tests see whatever the calls
    // before them have set.
    const std::string& state = cs_main::gui_state;
    cs_main* main = cs_main::manager();
    // "load" leads to the answers and "reply" to the next topic. In "choice" a confirm does
    // nothing here, since f_step_reply takes the answer. The cooldown keeps one press from running
    // through two steps.
    if (state == "date") {
        if (date_step == "load" && gui_cooldown == 0)
            f_step_choice();
        else if (date_step == "reply" && gui_cooldown == 0)
            f_step_next();
        return;
    }
    if (state == "final") {
        f_confession();
        return;
    }
    // A partner exists at this point if f_date_decide accepted the invitation. The townsgirl is
    // then turned into the companion before everything closes; after a refusal the box just
    // closes.
    if (state == "dateinvite" && date_step == "reply" && cs_main::interact_spot) {
        if (cs_main::player.gfref != no_partner) {
            if (engine::object* girl = owner_of_spot(cs_main::interact_spot))
                if (auto* npc = girl->get<cs_npc>()) npc->f_npc_chara();
            cs_main::gui_state = "none";
        }
        if (main) main->f_close_all();
        return;
    }
    if (state == "message" || state == "npcgirl") {
        if (main) main->f_close_all();
    }
    if (cs_main::gui_state == "arrest") {
        cs_main::gui_state = "none";
        if (auto* cam = world().find_component<cs_camera>())
            cam->f_camera_lock(camera_mode::free, nullptr);
    }
    if (main) main->f_tr_disable();
    owner().set_active(false);
}

// Moves the highlight, the chosen index and the separator's target together. For the next 10
// physics steps further calls are ignored, so held input steps once per cooldown.
void cs_message::choose(int line) {
    if (gui_cooldown > 0) return;
    ui::set_text_colour(mess_choice1.get(), line == 0 ? yellow : white);
    ui::set_text_colour(mess_choice2.get(), line == 0 ? white : yellow);
    gui_cooldown = choice_cooldown;
    active_choice = line;
    separator_y_target = line == 0 ? -244.0f : -354.0f;
}

void cs_message::f_choice1() { choose(0); }

void cs_message::f_choice2() { choose(1); }

void cs_message::on_fixed_update() {
    // The wait marker shows for 81 steps and hides for 51.
    if (a_counter < 80) {
        ++a_counter;
    } else if (wait_target != 0.0f) {
        wait_target = 0.0f;
        a_counter = 30;
    } else {
        wait_target = 1.0f;
        a_counter = 0;
    }
    // Alpha moves 0.05 a step towards the target, so a full fade takes about 20 steps of each
    // phase.
    const float a = ui::alpha(mess_wait.get());
    if (wait_target == 1.0f && a < wait_target)
        ui::set_alpha(mess_wait.get(), a + 0.05f);
    else if (wait_target == 0.0f && a > wait_target)
        ui::set_alpha(mess_wait.get(), a - 0.05f);

    if (date_step == "choice") {
        engine::vec2 p = ui::anchored_position(mess_separator.get());
        // Covers a share of the remaining way each step. With a step of 0.02 s that is 0.16: from
        // -244 towards -354 the first move is 17.6 units, and later ones shrink.
        p.y = engine::lerp(p.y, separator_y_target, engine::time::fixed_delta() * 8.0f);
        ui::set_anchored_position(mess_separator.get(), p);
    }
    if (gui_cooldown > 0) --gui_cooldown;
    if (gui_skill_active) {
        engine::vec2 p = ui::anchored_position(gui_skillreq.get());
        // f_date_decide places the panel at 260. It drops 10 a step, reaches 50 after 21 steps,
        // and the next step clears the flag.
        if (p.y > 50.0f) {
            p.y -= 10.0f;
            ui::set_anchored_position(gui_skillreq.get(), p);
        } else {
            gui_skill_active = false;
        }
    }
}

}  // namespace game

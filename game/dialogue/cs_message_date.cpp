// The date talk, the invitation of a townsgirl and the ending confession, all run in the
// message box.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/colour.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/data/xml.h"
#include "engine/physics/rigidbody.h"
#include "engine/resource/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_ref.h"
#include "game/dialogue/text_lookup.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {

using engine::object;

constexpr engine::colour yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr engine::colour white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr const char* chara_colour = "<color='#FF98B4FF'>";
constexpr int step_cooldown = 10;  // physics steps
constexpr std::size_t max_topics = 10;
constexpr const char* favfood_doc = "xml-favfood";
constexpr std::array<const char*, 6> skill_names{"science", "arts",    "sports",
                                                 "social",  "cooking", "fashion"};

// A reference into the shared roster, so changes to it are seen at once. Any partner code outside
// 0 to 9 falls back to slot 0, which keeps the index valid for callers that do not test it.
cs_main::gstats& partner() {
    const int g = cs_main::player.gfref;
    return cs_main::girls[static_cast<std::size_t>(g >= 0 && g < 10 ? g : 0)];
}

// A girlfriend companion, not the pillow.
bool companion_partner() {
    const int g = cs_main::player.gfref;
    return is_girl_partner(g);
}

bool has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

bool starts_with(const std::string& s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

object* owner_of_spot(const engine::ref<object>& spot) {
    if (!spot) return nullptr;
    const cs_action* a = spot->get<cs_action>();
    return a ? a->parent_obj.get() : nullptr;
}

// Objects that are null or have no rigidbody are passed over, so callers need no test of their
// own.
void set_body(object* o, bool kinematic, engine::collision_detection_mode mode) {
    auto* body = engine::component_on<engine::rigidbody>(o);
    if (!body) return;
    body->is_kinematic = kinematic;
    body->collision_detection = mode;
}

void play(object* o, const char* state) {
    if (auto* anim = o ? o->get_in_children<engine::animator>() : nullptr) anim->play(state, 0);
}

cs_customize* face_of(object* o) { return o ? o->get_in_children<cs_customize>(true) : nullptr; }

// The two topics of an "ab" document name, lower-cased, after its first three characters:
// "ab_money-nomoney" reads money and nomoney; without a "-" the second is "no" + the first.
// The list takes the second piece between dashes, the reply branch everything after the first.
std::pair<std::string, std::string> ab_topics(const std::string& lower_name, bool whole_rest) {
    // substr would throw on a name shorter than three characters; both callers make sure the name
    // is longer than that.
    const std::string rest = lower_name.substr(3);
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos) return {rest, "no" + rest};
    // For "ab_a-b-c" the list gets a and b, while the reply branch gets a and "b-c".
    const std::size_t next = whole_rest ? std::string::npos : rest.find('-', dash + 1);
    return {rest.substr(0, dash),
            rest.substr(dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1)};
}

std::vector<pugi::xml_node> children_at(pugi::xml_node item, const std::string& path) {
    // path: element names separated by "/", the last one the elements to list.
    std::vector<pugi::xml_node> out;
    pugi::xml_node at = item;
    std::size_t from = 0;
    // Goes down one element per "/" and stops at the first that is missing. "a/reply" enters a and
    // then lists its reply elements; a missing a gives an empty list.
    for (std::size_t slash; at && (slash = path.find('/', from)) != std::string::npos;
         from = slash + 1)
        at = at.child(path.substr(from, slash - from).c_str());
    if (!at) return out;
    const std::string last = path.substr(from);
    for (pugi::xml_node n = at.child(last.c_str()); n; n = n.next_sibling(last.c_str()))
        out.push_back(n);
    return out;
}

// Two of a kind below the item: the language's own, falling back to the untranslated ones
// when the language has at most one.
std::vector<pugi::xml_node> localised_pair(pugi::xml_node item, const std::string& lang,
                                           const std::string& path) {
    if (lang == "en") return children_at(item, path);
    std::vector<pugi::xml_node> out = children_at(item, lang + "/" + path);
    if (out.size() <= 1) out = children_at(item, path);
    return out;
}

// Everything below the node goes first, nested elements included, so the new text is its whole
// content.
void set_inner_text(pugi::xml_node n, const std::string& text) {
    while (n.first_child()) n.remove_child(n.first_child());
    n.append_child(pugi::node_pcdata).set_value(text.c_str());
}

// The first text is copied out beforehand, because writing to the first node destroys it. A list
// with fewer than two nodes is left as it is.
void swap_texts(const std::vector<pugi::xml_node>& pair) {
    if (pair.size() < 2) return;
    const std::string first = text_lookup::inner_text(pair[0]);
    set_inner_text(pair[0], text_lookup::inner_text(pair[1]));
    set_inner_text(pair[1], first);
}

// The list must not be empty, since there is no element to return then. The callers test that
// before they pick.
template <class T>
const T& pick(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(engine::random::range(0, static_cast<int>(list.size())))];
}

// Both ends are included: 30001 to 30015 gives 15 ids.
std::vector<std::string> uid_range(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The wrong answers a favourite-food question may offer, before her own favourites leave it.
std::vector<std::string> food_candidates(const std::string& kind) {
    std::vector<std::string> out;
    if (kind == "favoritedrink") {
        out = uid_range(30001, 30015);
    } else if (kind == "favoritefood") {
        out = {"33011", "33012", "33013"};
        append(out, uid_range(33016, 33025));
        append(out, uid_range(33031, 33036));
        append(out, uid_range(33041, 33046));
    } else if (kind == "favoriteicecream") {
        out = cs_main::icecream_array;
    } else {
        // Of the four kinds f_food_guess can draw, only "favoritesnack" ends up here.
        out = uid_range(31003, 31016);
        append(out, {"31021", "31022", "31023"});
        append(out, uid_range(31025, 31028));
        append(out, {"31046", "31047"});
    }
    return out;
}

// Tells from the id whether a favourite fits the kind asked about. Snacks and ice cream share the
// "310" prefix, so icecream_array decides between them: an id on it counts as ice cream and any
// other as a snack.
bool favourite_of(const std::string& kind, const std::string& uid) {
    const bool icecream = has(cs_main::icecream_array, uid);
    if (kind == "favoritedrink") return starts_with(uid, "300");
    if (kind == "favoritefood") return starts_with(uid, "330");
    if (kind == "favoriteicecream") return starts_with(uid, "310") && icecream;
    return starts_with(uid, "310") && !icecream;
}

// The slash trails here, as in "ru/", while f_date_invite and the plain messages store it in
// front, as in "/ru".
std::string level_of(const std::string& lang) { return lang == "en" ? std::string() : lang + "/"; }

}  // namespace

void cs_message::show_her_name() {
    ui::set_text(mess_name.get(), chara_colour + partner().name + "</color>");
}

void cs_message::set_face(object* who, const std::string& emotion, std::size_t talk_length) {
    cs_customize* face = face_of(who);
    // A face can only come from a non-null object, so who needs no test of its own below.
    if (!face) return;
    if (emotion != face->emotion_state) face->f_emotion(emotion);
    if (auto* c = who->get<cs_chara>()) c->f_idle_begin("free");
    face->f_talk(static_cast<int>(talk_length));
}

void cs_message::f_mess_hide() {
    engine::set_active(gui_req.get(), false);
    // The box is switched on after f_gui_simple, so it ends up active whatever that call does to
    // it.
    if (cs_main* m = cs_main::manager()) m->f_gui_simple();
    owner().set_active(true);
    engine::set_active(mess_back.get(), true);
    for (object* o : {mess_choice1.get(), mess_choice2.get(), mess_separator.get(), mess_wait.get(),
                      mess_text.get()})
        engine::set_active(o, false);
    ui::set_text(mess_name.get(), "");
    ui::set_text(mess_text.get(), "");
}

void cs_message::f_date_begin() {
    f_mess_hide();
    cs_main::gui_state = "date";
    cs_main* m = cs_main::manager();
    // A held pillow is put down at the date spot (it prefers one within reach) and the talk
    // starts at once, once the camera and the objects are in place.
    const bool pillow = m && m->f_check_pillow() == 1;
    if (pillow) m->f_item_drop_pre(0);
    if (cs_camera* cam = main_camera()) cam->f_zoom_spot(cs_main::date_spot);
    engine::world& w = world();
    obj_pillow = engine::ref<object>(w.find("pf_pillow"));
    obj_chara = engine::ref<object>(w.find("obj_chara"));
    obj_player = engine::ref<object>(w.find("obj_player"));
    if (pillow) f_date_start();
    // With the pillow as partner there is no companion to wait for.
    if (cs_main::player.gfref == pillow_partner) return;
    // Raised before the routine starts, because f_wait_chara copies the number on entry. A wait
    // left from an earlier date then finds a different number and quits.
    ++date_run_;
    if (cs_main::player.gfref != no_partner && obj_chara) start_routine(f_wait_chara());
}

engine::routine cs_message::f_wait_chara() {
    const int run = date_run_;
    // Tested after each pause, since the date may have been closed, or another begun, while the
    // routine slept.
    auto gone = [this, run] { return run != date_run_ || cs_main::gui_state != "date"; };
    co_await engine::wait_seconds{2.0f};
    if (gone()) co_return;
    // After two seconds her behaviour decides: "date" starts the talk, "walktospot" grants two
    // seconds more, and anything else ends the date.
    if (cs_chara::behavior == "date") {
        f_date_start();
        co_return;
    }
    if (cs_chara::behavior != "walktospot") {
        f_date_end();
        co_return;
    }
    co_await engine::wait_seconds{2.0f};
    if (gone()) co_return;
    if (cs_chara::behavior != "date") {
        object* spot = cs_main::walk_spot.get();
        if (!spot) {
            // Nowhere to put her: end the date cleanly rather than leave the box waiting.
            engine::log::warn("cs_message: the date has no place for the companion, ended");
            f_date_end();
            co_return;
        }
        // She is still not there after the second pause, so she is put on the spot instead of
        // being waited for. The walk order that follows has the same point as its goal and
        // supplies the rotation.
        if (object* chara = obj_chara.get()) {
            const engine::transform& at = spot->transform();
            chara->transform().set_position(at.position());
            if (auto* c = chara->get<cs_chara>()) c->f_walkto_spot(at.position(), at.rotation());
        }
    }
    f_date_start();
}

void cs_message::f_date_fw() {
    object* seat = cs_main::bench_spot.get();
    // Leaves before anything is changed, so without a seat the interface keeps its state.
    if (!seat) return;
    obj_pillow = engine::ref<object>(world().find("pf_pillow"));
    obj_chara = engine::ref<object>(world().find("obj_chara"));
    cs_main* m = cs_main::manager();
    obj_player = m ? m->obj_player : engine::ref<object>();
    f_mess_hide();
    cs_main::gui_state = "date";
    // The camera target is looked up under the seat's parent, next to the seat and not below it.
    object* view = seat->parent() ? seat->parent()->find_child("zoom_target") : nullptr;
    if (cs_camera* cam = main_camera()) cam->f_zoom_spot(engine::ref<object>(view));
    f_date_start();
}

// Puts the companion in place, collects the topics, clears the running score and loads the first
// topic. All three ways into a date end here: the pillow, the wait for the companion and the
// Ferris-wheel seat.
void cs_message::f_date_start() {
    cs_chara::behavior = "date";
    if (object* chara = companion_partner() ? obj_chara.get() : nullptr) {
        // The crouch is for a standing companion; one who already sits keeps her pose.
        if (cs_chara::sit_state == posture::standing) play(chara, "metarig|BlendCrouch");
        if (object* spot = cs_main::walk_spot.get()) {
            const engine::vec3 p = spot->transform().position();
            const engine::vec3 at = chara->transform().position();
            // Only x and z come from the spot. She keeps her own height, so a spot above or below
            // the ground does not lift or sink her.
            chara->transform().set_position({p.x, at.y, p.z});
        }
        // Kinematic for the length of the talk, so physics cannot push her away. f_date_clear
        // undoes it for a standing companion.
        set_body(chara, true, engine::collision_detection_mode::continuous_speculative);
    }
    f_talk_array();
    xml_talk_count = 0;
    tempscore = 0.0f;
    cs_main::f_date_prepare();
    // The score was set to 0 above, so ending here adds nothing from an earlier date.
    if (xml_talk_array.empty()) {
        engine::log::info("cs_message: no topic for this date, it ends at once");
        f_date_end();
        return;
    }
    f_step_load(xml_talk_array.front());
}

// Swaps each place, from the last down, with a strictly earlier one. For a, b, c: a first draw of
// 0 gives c, b, a, then the only possible draw gives b, c, a, and no item is where it was. Lists
// of one or none stay unchanged.
std::vector<std::string>& cs_message::f_array_shuffle(std::vector<std::string>& list) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
        const int j = engine::random::range(0, i);
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
    return list;
}

void cs_message::f_talk_array() {
    xml_talk_array.clear();
    const int mode = cs_main::player.mode;
    const std::vector<std::string>& topics = partner().topics;
    for (const auto& asset : engine::resources::load_all<engine::text_asset>("XML")) {
        const std::string name = engine::to_lower_utf8(asset->name);
        bool taken = false;
        if (starts_with(name, "ab")) {
            // Outside mode 2 each "ab" document is taken. In mode 2 the partner must hold at least
            // one of its two topics, and a name with nothing after its third character is left
            // out.
            if (mode != 2) {
                taken = true;
            } else if (name.size() > 3) {
                const auto [first, second] = ab_topics(name, false);
                taken = has(topics, first) || has(topics, second);
            }
        } else if (starts_with(name, "talk")) {
            // Skips "talk" and one separator: "talk_music" needs the topic "music".
            taken = name.size() > 5 && has(topics, name.substr(5));
        }
        // The name is compared in lower case but stored as it is spelled, because it later becomes
        // part of the resource path.
        if (taken) xml_talk_array.push_back(asset->name);
    }
    f_array_shuffle(xml_talk_array);
    // Topics are removed one at a time until ten remain. The food question is added after that, so
    // it does not count towards the limit, comes last and makes eleven entries at most.
    while (xml_talk_array.size() > max_topics) {
        const int last = static_cast<int>(xml_talk_array.size()) - 1;
        xml_talk_array.erase(xml_talk_array.begin() + engine::random::range(0, last));
    }
    const bool created = mode == 0 && cs_main::girls[created_girl].score > 100.0f;
    const bool story = mode == 2 && cs_main::player.gfref != pillow_partner;
    if (created || story) xml_talk_array.emplace_back(favfood_doc);
}

bool cs_message::f_step_xml(const std::string& id) {
    // Cleared first, so a failed load does not leave the former topic's item behind.
    current_node = pugi::xml_node();
    const auto asset = engine::resources::load<engine::text_asset>("XML/" + id);
    auto doc = std::make_shared<pugi::xml_document>();
    if (!asset || !engine::xml::load(*doc, asset->text, asset->path)) return false;
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node n : doc->child("index").children("item")) items.push_back(n);
    if (items.empty()) return false;
    // A node is just a handle into its document, so the document must be kept for as long as
    // current_node is used. It replaces the old one only once an item is certain.
    step_doc_ = doc;
    current_node = pick(items);
    return true;
}

// Asks which of two foods she likes. The document is parsed afresh on each call, so the names
// written into its answers do not reach the loaded asset or a later question.
bool cs_message::f_food_guess() {
    static constexpr std::array<const char*, 4> kinds{"favoritesnack", "favoritedrink",
                                                      "favoritefood", "favoriteicecream"};
    // The upper bound is exclusive, so the index runs from 0 to 3.
    const std::string kind = kinds[static_cast<std::size_t>(engine::random::range(0, 4))];
    const auto asset =
        engine::resources::load<engine::text_asset>(std::string("XML/") + favfood_doc);
    auto doc = std::make_shared<pugi::xml_document>();
    if (!asset || !engine::xml::load(*doc, asset->text, asset->path)) return false;
    const pugi::xml_node item =
        engine::xml::select_node(*doc, "index/item[uid=$kind]", {{"kind", kind}});
    if (!item) {
        engine::log::warn("cs_message: the favourite-food document has no '", kind, "'");
        return false;
    }
    const std::string& lang = cs_main::lang_code();
    const std::vector<pugi::xml_node> choices = localised_pair(item, lang, "choice");
    const std::vector<pugi::xml_node> replies = localised_pair(item, lang, "reply");
    const std::vector<pugi::xml_node> reactions = children_at(item, "reaction");

    std::vector<std::string> candidates = food_candidates(kind);
    std::vector<std::string> favourites;
    // Favourites of the asked kind can be the right answer. All her favourites leave the wrong
    // ones, whatever their kind, so the second answer is never something she likes too.
    for (const std::string& uid : partner().favfood) {
        if (favourite_of(kind, uid)) favourites.push_back(uid);
        candidates.erase(std::remove(candidates.begin(), candidates.end(), uid), candidates.end());
    }
    if (favourites.empty()) return false;
    // With every candidate among her favourites no wrong answer is left: no question then.
    if (candidates.empty() || choices.size() < 2) return false;
    cs_main* m = cs_main::manager();
    const std::string right = pick(favourites);
    const std::string wrong = pick(candidates);
    // Without the manager there are no item names, and the bare id is shown.
    set_inner_text(choices[0], m ? m->f_item_name(right) : right);
    set_inner_text(choices[1], m ? m->f_item_name(wrong) : wrong);
    // The right answer is written first, so in half of the cases the pairs are turned round.
    // Choices, replies and reactions must turn together: f_step_reply uses a single index for the
    // reply and the reaction, and that index is the chosen line.
    if (engine::random::range(0, 2) == 0) {
        // Each answer keeps its reply and reaction.
        swap_texts(choices);
        swap_texts(replies);
        swap_texts(reactions);
    }
    step_doc_ = doc;
    current_node = item;
    return true;
}

// Shows the opening line of a topic and leaves date_step at "load", so the next confirm brings up
// the answers.
void cs_message::f_step_load(const std::string& id) {
    gui_cooldown = step_cooldown;
    date_step = "load";
    const bool ready = id == favfood_doc ? f_food_guess() : f_step_xml(id);
    if (!ready) {
        if (id != favfood_doc)
            engine::log::warn("cs_message: topic document '", id, "' has no item, skipped");
        // f_step_next may come straight back here with the following topic. The chain ends because
        // the topic counter has moved on each time, so even a list of unusable documents leads to
        // the closing line.
        f_step_next();
        return;
    }
    for (object* o : {mess_back.get(), mess_wait.get(), mess_text.get()})
        engine::set_active(o, true);
    for (object* o : {mess_choice1.get(), mess_choice2.get(), mess_separator.get()})
        engine::set_active(o, false);
    show_her_name();

    const std::string& lang = cs_main::lang_code();
    xpath_lang = level_of(lang);
    const std::vector<pugi::xml_node> lines = text_lookup::localised(current_node, lang, "text");
    const std::string line =
        lines.empty() ? std::string() : f_gender_replace(text_lookup::inner_text(pick(lines)));
    ui::set_text(mess_text.get(), line);
    load_emotion = text_lookup::inner_text(current_node.child("emotion"));
    // Documents may leave the emotion out; "std" then also resets a face kept from the previous
    // topic.
    if (load_emotion.empty()) load_emotion = "std";
    if (companion_partner()) set_face(obj_chara.get(), load_emotion, engine::utf8_length(line));
}

void cs_message::f_step_choice() {
    if (auto* body = engine::component_on<cs_body>(obj_player)) body->f_idle_begin("free");
    gui_cooldown = step_cooldown;
    date_step = "choice";
    const std::string& lang = cs_main::lang_code();
    xpath_lang = level_of(lang);
    const std::vector<pugi::xml_node> choices = localised_pair(current_node, lang, "choice");
    // A topic without two answers cannot be asked, so it is passed over with the score unchanged.
    if (choices.size() < 2) {
        f_step_next();
        return;
    }
    // The separator, the yellow first line and active_choice must agree at the start, since
    // choose() later changes them together.
    separator_y_target = -244.0f;
    for (object* o : {mess_choice1.get(), mess_choice2.get(), mess_separator.get()})
        engine::set_active(o, true);
    engine::set_active(mess_wait.get(), false);
    ui::set_text(mess_choice1.get(), f_gender_replace(text_lookup::inner_text(choices[0])));
    ui::set_text(mess_choice2.get(), f_gender_replace(text_lookup::inner_text(choices[1])));
    ui::set_text_colour(mess_choice1.get(), yellow);
    ui::set_text_colour(mess_choice2.get(), white);
    active_choice = 0;
    // The answers are the player's words, so the name changes here and f_step_reply puts hers
    // back.
    ui::set_text(mess_name.get(), cs_main::player.pname);
    engine::set_active(mess_text.get(), false);
}

void cs_message::f_step_reply() {
    // Only an answer on show can be taken, and only once.
    if (date_step != "choice") return;
    // Invitations and dates share the answer lines, so the interface state tells which of the two
    // is being answered. In any other state the answer is ignored.
    const bool invite = cs_main::gui_state == "dateinvite";
    if (!invite && cs_main::gui_state != "date") return;
    date_step = "reply";
    for (object* o : {mess_choice1.get(), mess_choice2.get(), mess_separator.get()})
        engine::set_active(o, false);
    engine::set_active(mess_wait.get(), true);
    engine::set_active(mess_text.get(), true);
    if (invite) {
        // The second line withdraws the invitation and closes everything; the first has her
        // requirements checked.
        if (active_choice == 1) {
            if (cs_main* m = cs_main::manager()) m->f_close_all();
        } else {
            f_date_decide();
        }
        return;
    }

    gui_cooldown = step_cooldown;
    show_her_name();
    const std::string& lang = cs_main::lang_code();
    xpath_lang = level_of(lang);

    std::string branch;
    // Two-sided documents keep their replies under a and b. Side a is the default, and b is taken
    // only if she holds the second topic and not the first: "ab_money-nomoney" with just nomoney
    // in her topics gives b. The test looks at the untranslated replies, which localised_pair
    // falls back on.
    if (!children_at(current_node, "a/reply").empty()) {
        branch = "a/";
        // The index is checked against the list before use; outside it the name is empty and side
        // a stays.
        const std::size_t k = static_cast<std::size_t>(std::max(xml_talk_count, 0));
        const std::string name =
            k < xml_talk_array.size() ? engine::to_lower_utf8(xml_talk_array[k]) : std::string();
        if (starts_with(name, "ab") && name.size() > 3) {
            const auto [first, second] = ab_topics(name, true);
            const auto& topics = partner().topics;
            if (!has(topics, first) && has(topics, second)) branch = "b/";
        }
    }
    const std::vector<pugi::xml_node> replies =
        localised_pair(current_node, lang, branch + "reply");
    const std::vector<pugi::xml_node> reactions = children_at(current_node, branch + "reaction");

    std::string emotion = "std";
    int score = 0;
    const std::size_t chosen = active_choice == 1 ? 1 : 0;
    if (reactions.size() >= 2) {
        const std::string r = text_lookup::inner_text(reactions[chosen]);
        // A reaction is an emotion and a score: "happy/2" gives happy and 2. Without a slash both
        // keep their defaults, std and 0, and a score that is not a number also counts as 0.
        if (const std::size_t slash = r.find('/'); slash != std::string::npos) {
            emotion = r.substr(0, slash);
            score = engine::parse_int_or(std::string_view(r).substr(slash + 1), 0);
        }
    } else {
        engine::log::warn("XML error : REACTION");
    }
    const std::string reply = chosen < replies.size()
                                  ? f_gender_replace(text_lookup::inner_text(replies[chosen]))
                                  : std::string("...");
    ui::set_text(mess_text.get(), reply);
    if (companion_partner()) set_face(obj_chara.get(), emotion, engine::utf8_length(reply));
    // Added up over the whole date. f_step_next reads the sum to decide whether to go on, and
    // f_date_end pays it out.
    tempscore += static_cast<float>(score);
}

void cs_message::f_step_next() {
    const int count = static_cast<int>(xml_talk_array.size());
    const int k = xml_talk_count;
    // Goes on while a topic is left and the sum is at least -1. Two answers worth -1 each make -2
    // and skip the rest.
    if (k < count - 1 && tempscore >= -1.0f) {
        xml_talk_count = k + 1;
        f_step_load(xml_talk_array[static_cast<std::size_t>(k + 1)]);
    } else if (k < count) {
        // A poor run skips the rest; either way the closing line is next.
        xml_talk_count = count;
        // f_message sets date_step to "reply" during a date, so the confirm after this line comes
        // back here. The counter then equals the count, and the last branch ends the date.
        f_gui_message(tempscore > 0.0f ? "dategood" : "datebad");
    } else {
        f_date_end();
    }
}

// Releases everyone first, then applies the result and gives the interface back. It also serves
// dates that break off before the first answer, where the sum is still 0.
void cs_message::f_date_end() {
    f_date_clear();
    cs_main::f_intimacy_effect(tempscore);
    // The partner's score gets the full sum, but the skill at most 5 either way: a sum of 8 passes
    // 8 to the first call and 5 to this one.
    cs_main::f_skill_effect("social", std::clamp(tempscore, -5.0f, 5.0f));
    tempscore = 0.0f;
    cs_main::f_gui_restore();
    owner().set_active(false);
    cs_main::gui_state = "none";
}

// Can run again after the date has ended, because each object is tested and date_spot is emptied
// at the end, so its action is not activated twice.
void cs_message::f_date_clear() {
    // Makes a wait that is still asleep find itself outdated when it wakes.
    ++date_run_;
    if (object* chara = companion_partner() ? obj_chara.get() : nullptr) {
        if (chara->parent() && cs_chara::sit_state == posture::seated) {
            cs_chara::behavior = "fw";  // she stays seated in the gondola
        } else if (cs_chara::sit_state == posture::standing) {
            play(chara, "metarig|AAAIdle");
            cs_chara::behavior = "follow";
            set_body(chara, false, engine::collision_detection_mode::continuous_dynamic);
        }
        if (cs_customize* face = face_of(chara)) face->f_reset_emotion(600);
    }
    if (cs_customize* face = face_of(obj_player.get())) face->f_reset_emotion(300);
    // The pillow gets its physics back only if it hangs under a "trigger_date" object; one that
    // lies or is held elsewhere is left alone.
    if (object* pillow = obj_pillow.get())
        if (pillow->parent() && pillow->parent()->name == "trigger_date")
            set_body(pillow, false, engine::collision_detection_mode::continuous_dynamic);
    if (object* spot = cs_main::date_spot.get())
        if (auto* action = spot->get<cs_action>()) action->f_activate();
    cs_main::date_spot.reset();
}

// Turns the girl to the player and offers the two answers. gui_state is not set here, yet
// f_step_reply must find "dateinvite" in it to treat the answer as an invitation.
void cs_message::f_date_invite() {
    // Stops a requirement panel that is still sliding in from an earlier refusal.
    gui_skill_active = false;
    cs_main* m = cs_main::manager();
    obj_player = m ? m->obj_player : engine::ref<object>();
    object* girl = owner_of_spot(cs_main::interact_spot);
    if (!girl) return;
    auto* npc = girl->get<cs_npc>();
    if (npc && npc->sit_state == posture::standing) {
        if (object* player = obj_player.get()) {
            engine::vec3 to = player->transform().position() - girl->transform().position();
            // The height difference is dropped so that just the heading changes; her own pitch and
            // roll are put back below.
            to.y = 0.0f;
            const float yaw = engine::to_euler(engine::look_rotation(to, {0.0f, 1.0f, 0.0f})).y;
            const engine::vec3 e = engine::to_euler(girl->transform().rotation());
            girl->transform().set_rotation(engine::euler(e.x, yaw, e.z));
        }
        set_body(girl, true, engine::collision_detection_mode::continuous_speculative);
    }
    // Stays at "load" until the answers are on show, so f_step_reply accepts nothing if the texts
    // turn out to be missing.
    date_step = "load";
    const std::string& lang = cs_main::lang_code();
    xpath_lang = lang == "en" ? std::string() : "/" + lang;
    const pugi::xml_node item = cs_main::index(cs_main::data_doc::message).find("dateinvite");
    const std::vector<pugi::xml_node> answers = text_lookup::localised(item, lang, "text");
    if (answers.size() < 2) {
        engine::log::warn("cs_message: 'dateinvite' needs two answers");
        return;
    }
    owner().set_active(true);
    engine::set_active(mess_back.get(), true);
    separator_y_target = -244.0f;
    for (object* o : {mess_choice1.get(), mess_choice2.get(), mess_separator.get()})
        engine::set_active(o, true);
    engine::set_active(mess_wait.get(), false);
    ui::set_text(mess_choice1.get(), f_gender_replace(text_lookup::inner_text(answers[0])));
    ui::set_text(mess_choice2.get(), f_gender_replace(text_lookup::inner_text(answers[1])));
    ui::set_text_colour(mess_choice1.get(), yellow);
    ui::set_text_colour(mess_choice2.get(), white);
    active_choice = 0;
    ui::set_text(mess_name.get(), cs_main::player.pname);
    engine::set_active(mess_text.get(), false);
    date_step = "choice";
}

// Compares the player's skills with what the girl asks for. If all are met she becomes the
// partner; otherwise the panel lists the requirements with the met ones coloured.
void cs_message::f_date_decide() {
    object* girl = owner_of_spot(cs_main::interact_spot);
    const cs_ref* marker = engine::component_on<cs_ref>(girl);
    // Slot 0 is refused as well, so an invited girl must have a number from 1 to 9.
    if (!marker || marker->ref_id <= 0 || marker->ref_id >= 10) {
        engine::log::warn("cs_message: the invited girl has no roster marker");
        if (cs_main* m = cs_main::manager()) m->f_close_all();
        return;
    }
    const int ref = marker->ref_id;
    const auto& needs = cs_main::girls[static_cast<std::size_t>(ref)].skillreq;
    object* panel = gui_skillreq.get();
    auto slot = [panel](int n) {
        return panel ? panel->find_child("skill" + std::to_string(n)) : nullptr;
    };
    const engine::colour met = engine::parse_html_colour("#FFF34BFF").value_or(white);
    constexpr std::array<float, 3> slot_x{-275.0f, -35.0f, 205.0f};
    int shown = 0;
    bool missing = false;
    // Needs of arts 20 and social 5 against skills of 25 and 3 fill slot 0 with arts in the met
    // colour and slot 1 with social in white. shown ends at 2 and missing is true.
    for (std::size_t i = 0; i < skill_names.size(); ++i) {
        const int need = needs[i];
        if (need <= 0) continue;
        const bool short_of = cs_main::player.skills[i] < need;
        missing = missing || short_of;
        const engine::colour c = short_of ? white : met;
        if (object* s = shown < 3 ? slot(shown) : nullptr) {
            // A slot can only have come from panel, so panel is not null here.
            object* icon = panel->find_child("ref" + std::to_string(i));
            auto* from = engine::component_on<engine::image>(icon);
            if (auto* img = s->get<engine::image>()) {
                if (from) img->sprite = from->sprite;
                img->colour = c;
            }
            object* legend = s->find_child("gui_legend");
            object* number = s->find_child("gui_text");
            ui::set_text(legend, f_gui_string(std::string("t-") + skill_names[i]));
            ui::set_text(number, std::to_string(need));
            ui::set_text_colour(legend, c);
            ui::set_text_colour(number, c);
            const engine::vec2 at = ui::anchored_position(s);
            // The three-column place is set each time, because an earlier refusal with fewer
            // requirements may have moved the slot.
            ui::set_anchored_position(s, {slot_x[static_cast<std::size_t>(shown)], at.y});
            s->set_active(true);
        }
        ++shown;  // a fourth requirement counts but has no slot
    }
    if (!missing) {
        // Must come before the message: f_message drops her line while there is no partner, and
        // the confirm after it tests gfref before it turns her into the companion.
        cs_main::player.gfref = ref;
        f_gui_message("dateaccept");
        return;
    }
    auto place = [](object* s, float x) {
        ui::set_anchored_position(s, {x, ui::anchored_position(s).y});
    };
    // Spare slots are hidden and the rest centred. With one requirement both blocks run, and the
    // second moves slot 0 from -205 to its final -35.
    if (shown <= 2) {
        engine::set_active(slot(2), false);
        place(slot(0), -205.0f);
        place(slot(1), 135.0f);
    }
    if (shown <= 1) {
        engine::set_active(slot(1), false);
        place(slot(0), -35.0f);
    }
    f_gui_message(ref == 3 || ref == 6 ? "datedecline1" : "datedecline");
    if (panel) {
        // The panel starts above its resting place. Setting gui_skill_active below lets
        // on_fixed_update slide it down.
        ui::set_anchored_position(panel, {ui::anchored_position(panel).x, 260.0f});
        panel->set_active(true);
    }
    gui_skill_active = true;
}

// Runs once per confirm in the "final" state. With three lines, the first three calls show one
// each, the third also gives the reward and lifts the step to 4, and the fourth closes the box and
// sets the next scene.
void cs_message::f_confession() {
    const int gfref = cs_main::player.gfref;
    if (gfref == pillow_partner) {
        if (!obj_pillow) obj_pillow = engine::ref<object>(world().find("pf_pillow"));
        object* spot = cs_main::interact_spot.get();
        if (object* pillow = obj_pillow.get(); pillow && spot) {
            const engine::transform& at = spot->transform();
            // Lifts the pillow 1.1 units along the spot's own up direction, so it also fits a
            // tilted spot.
            pillow->transform().set_position(at.position() + at.up() * 1.1f);
        }
    }
    const std::string key = "confession" + std::to_string(gfref);
    if (!xml_confession_array) {
        // Must be 0 before the first message, because f_message uses the step as the line's index
        // and then raises it.
        xml_confession_step = 0;
        f_gui_message(key);
        if (xml_confession_array && xml_confession_array->empty())
            engine::log::warn("cs_message: no lines for '", key, "'");
    } else if (xml_confession_step < static_cast<int>(xml_confession_array->size())) {
        f_gui_message(key);
    }
    // A confession without lines shows "..." once and counts it as its one line.
    const int count =
        std::max(xml_confession_array ? static_cast<int>(xml_confession_array->size()) : 0, 1);
    cs_main* m = cs_main::manager();
    if (xml_confession_step == count) {
        // The last line is on show: the ending's reward, once.
        if (gfref >= 1 && gfref <= 7 && m) {
            obj_chara = m->obj_chara;
            if (auto* c = engine::component_on<cs_chara>(obj_chara)) c->f_hand();
        }
        if (gfref >= 0 && gfref < 10) {
            const std::string& item = cs_main::achievements_ref[static_cast<std::size_t>(gfref)];
            cs_main::sett.achievements[static_cast<std::size_t>(gfref)] = item;
            if (cs_alerter* alerter = cs_alerter::instance()) alerter->f_alert(item, "item");
        }
        // Saved after the achievement is entered, so the file includes it.
        if (auto* save = engine::component_on<cs_save>(cs_main::gui_ref)) save->f_save_sett();
        // Moves past the count, so the next confirm takes the closing branch and the reward is not
        // given twice.
        ++xml_confession_step;
    } else if (xml_confession_step > count) {
        owner().set_active(false);
        // Leaves "final", so further confirms no longer reach this method.
        cs_main::gui_state = "disable";
        cs_main::player.daycount = 8;
        cs_loader::level_to_load = "scene_jinja";
        cs_loader::load_kind = "level";
    }
}

}  // namespace game

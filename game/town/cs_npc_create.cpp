/*
 * Fills a map with people according to the day and the hour. Loading turns the day count into a
 * lesson type and picks the matching waypoints, and only then starts the routines that rely on
 * both. One routine places the teacher and the girls already counted, while a second wakes at
 * intervals to bring later girls and visitors; they share girls_count. Each new person is fully
 * set up before being switched on. The lesson state moves only forward, from before to during to
 * after.
 */
#include "game/town/cs_npc_create.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ref.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"

namespace game {

// The size is part of the type: taking a name out without lowering it would leave an empty string
// at the end, which pick could return. The same goes for the tables below.
const std::array<std::string, 54> cs_npc_create::name_array{
    "Aiko",   "Akane",  "Akari",  "Ami",    "Anzu",   "Asuka",   "Ayaka",  "Ayame",  "Chiaki",
    "Chie",   "Chika",  "Emi",    "Eri",    "Fumiko", "Hana",    "Haruka", "Hikari", "Hina",
    "Hitomi", "Honoka", "Kaede",  "Kana",   "Kaori",  "Kasumi",  "Kei",    "Kiko",   "Kotone",
    "Mai",    "Mana",   "Mao",    "Mayu",   "Megumi", "Mei",     "Miho",   "Miki",   "Minami",
    "Misaki", "Miu",    "Momoka", "Nana",   "Nanami", "Natsuki", "Noa",    "Rena",   "Rin",
    "Rina",   "Saki",   "Sakura", "Sayaka", "Shiori", "Sora",    "Yui",    "Yuka",   "Yuna"};
const std::array<std::string, 13> cs_npc_create::hair_array{
    "short",  "2mtail", "shizuku",  "yuu",    "long",   "long2", "braid",
    "2braid", "2tail",  "ponytail", "2rtail", "2stail", "medium"};
const std::array<std::string, 13> cs_npc_create::hair_col_array{
    "pink",   "blue",   "aqua",   "green",   "red",    "black", "brown",
    "yellow", "purple", "violet", "magenta", "lgreen", "orange"};
const std::array<std::string, 25> cs_npc_create::tights_array{
    "70001", "70002", "70003", "70004", "70005", "70006", "70007", "70008", "70009",
    "70010", "70011", "70012", "70013", "70014", "70015", "70016", "70017", "71001",
    "71002", "71003", "71004", "71011", "71012", "71013", "71014"};
const std::array<std::string, 11> cs_npc_create::shoes_array{"72000", "72001", "72003", "72004",
                                                             "72005", "72006", "72007", "72008",
                                                             "72009", "72010", "72011"};

namespace {
constexpr float lessons_start = 9.0f;  // hours
constexpr float lessons_end = 11.0f;   // hours
// Lies before lessons_start, so a scene loaded from 8.8 on has all three girls at once and needs
// no walk-ins.
constexpr float all_girls_in = 8.8f;   // hours: by then the three have come
constexpr float walk_ins_from = 8.3f;  // hours
constexpr float loop_wait = 25.0f;     // seconds
// Tested by f_loop_create only. f_npc_create raises the count but does not check it, so the
// visitors made straight from loading use up part of this limit.
constexpr int visitors_per_load = 3;

template <std::size_t N>
const std::string& pick(const std::array<std::string, N>& a) {
    // The upper bound is exclusive, so the index runs from 0 to N - 1.
    return a[static_cast<std::size_t>(engine::random::range(0, static_cast<int>(N)))];
}

// Tested on the signed value, before callers cast the id to an unsigned index; a negative id would
// otherwise become a huge one.
bool valid_girl(int id) { return id >= 0 && id < static_cast<int>(cs_main::girls.size()); }
}  // namespace

engine::object* cs_npc_create::child_of(const obj_ref& root, const char* name) const {
    return root ? root->find_child(name) : nullptr;
}

void cs_npc_create::on_start() { start_routine(f_load()); }

// Derives the weekday and lesson type, then branches by map. wp_current and the parents must be
// set before the routines start, as those read them.
engine::routine cs_npc_create::f_load() {
    int w = cs_main::player.daycount % 7;
    // In C++ the remainder of a negative number is negative: day -1 gives -1, which becomes 6
    // here.
    if (w < 0) w += 7;
    // Day 14 gives w 0 and no lesson, day 8 gives w 1 and class 2, day 9 gives w 2 and class 1,
    // day 10 gives w 3 and the sports ground.
    school_class = w == 0 ? 0 : (w == 1 || w == 4) ? 2 : (w == 2 || w == 5) ? 1 : 3;
    // From here on the rest day is 7, the value f_sunday tests for. This must come after
    // school_class, which tests for 0.
    if (w == 0) w = 7;
    parent_girls = owner().find_child("girls");
    parent_visitors = owner().find_child("visitors");
    const float t = cs_main::player.timecount;
    if (map == 0) {
        // On classroom days before the end of lessons the teacher stays off here, because
        // f_girls_create first sets the place and role and then switches the teacher on.
        if ((school_class != 1 && school_class != 2) || t >= lessons_end)
            engine::set_active(child_of(wp_class, "npc_teacher"), true);
        wp_current = school_class == 3 ? wp_sports : wp_class;
        if (school_class == 1) engine::set_active(child_of(wp_class, "obj_chalk1"), true);
        if (school_class == 2) engine::set_active(child_of(wp_class, "obj_chalk2"), true);
        start_routine(f_girls_create());
        start_routine(f_loop_create());
    } else if (map == 1) {
        // Before 9 this map loses its bus and gets no visitors; from 9 on the bus stays and
        // visitors come.
        if (t < lessons_start) {
            if (engine::object* bus = world().find("obj_bus")) world().destroy(bus);
        } else {
            co_await f_shrine_visitors();
        }
    } else if (map == 2) {
        co_await engine::wait_seconds(1.0f);
        f_npc_create();
        start_routine(f_loop_create());
    } else if (map == 5) {
        // Index 3 being valid means index 1 is too, so one test covers both writes. They come
        // before the girls' parent is switched on.
        if (valid_girl(3)) {
            cs_main::girls[1].equip[hand_slot] = "90010";
            cs_main::girls[3].equip[hand_slot] = "90000";
        }
        engine::set_active(parent_girls, true);
    }
    f_sunday(w);
}

// One visitor after a second, and in half the cases another after 15 to 29 seconds more.
engine::routine cs_npc_create::f_shrine_visitors() {
    co_await engine::wait_seconds(1.0f);
    f_npc_create();
    if (engine::random::range(0, 2) == 0) co_return;
    co_await engine::wait_seconds(static_cast<float>(engine::random::range(15, 30)));
    f_npc_create();
}

// Seats one girl at sunday_spot, chosen by map: 1 on map 0, 3 on map 2, 2 on map 3. On other maps,
// or when that girl is the one in gfref, nobody is made.
void cs_npc_create::f_sunday(int w) {
    engine::object* spot = sunday_spot.get();
    if (!spot || w != 7 || !pf_npc_girl) return;
    int girl = 0;
    engine::object* parent = spot;
    engine::object* bench = spot;
    std::string role = "desk";
    if (map == 0) {
        girl = 1;
        parent = parent_girls.get();
        // Here the bench is the spot's parent, whereas on the other maps the spot itself serves as
        // bench.
        bench = spot->parent();
    } else if (map == 2) {
        girl = 3;
    } else if (map == 3) {
        girl = 2;
        role = "deck";
    } else {
        return;
    }
    if (cs_main::player.gfref == girl || !valid_girl(girl)) return;
    engine::object* made =
        world().instantiate(*pf_npc_girl, spot->transform().position(),
                            spot->transform().rotation(), parent ? parent : &owner());
    if (!made) return;
    made->name = "npc_girl";
    tmp_npc = made;
    gstats& g = cs_main::girls[static_cast<std::size_t>(girl)];
    // This writes to the shared record in cs_main::girls, not to a copy. Starting again from
    // bequip drops whatever an earlier scene put in equip, so it must come before the changes
    // below.
    g.equip = g.bequip;
    if (map == 3) {
        g.equip[4] = "80004";
        g.equip[5] = "60003";
    } else {
        g.equip[hand_slot] = map == 0 ? "90004" : "90000";
    }
    if (auto* marker = made->get<cs_ref>()) marker->ref_id = girl;
    if (auto* npc = made->get<cs_npc>()) {
        npc->npc_wp_id = girl;
        npc->bench_spot = bench;
        npc->behavior = role;
        // Together with the disabled agent below this keeps her off the nav mesh, as she is placed
        // directly on her seat. Both are set before she is switched on.
        npc->navmesh_activate = false;
    }
    if (auto* agent = made->get<engine::nav_agent>()) agent->set_enabled(false);
    made->set_active(true);
    engine::set_active(spot->find_child("items"), true);
}

void cs_npc_create::f_npc_create() {
    engine::object* tpl = pf_npc.get();
    if (!tpl) {
        engine::log::warn("npc_creator: no visitor template");
        return;
    }
    // Counted before the object is made, so a failed attempt also uses up one visitor, and the
    // choice of lines below already sees this visitor's own number.
    npc_count += 1;
    engine::object* made = world().instantiate(*tpl, transform().position(), transform().rotation(),
                                               parent_visitors ? parent_visitors.get() : &owner());
    if (!made) return;
    tmp_npc = made;
    auto* npc = made->get<cs_npc>();
    if (!npc) {
        engine::log::warn("npc_creator: the visitor template carries no townsperson");
        made->set_active(true);
        return;
    }
    npc->npc_name = pick(name_array);
    std::string key = "npcschool-gen1";
    if (map == 0 || map == 2) {
        // The draw is 0 to 3: 0 gives npcstudy, and 2, for example, gives npcschool-gen2. Maps
        // without a case of their own keep npcschool-gen1.
        const int d = engine::random::range(0, 4);
        key = d == 0 ? "npcstudy" : "npcschool-gen" + std::to_string(d);
    } else if (map == 1) {
        // The second visitor is fixed to npcjinja-gen3, which also selects the eyes below. The
        // others draw 1 or 2, so they never get that key.
        const int d = npc_count == 2 ? 3 : engine::random::range(1, 3);
        key = "npcjinja-gen" + std::to_string(d);
    }
    if (auto* spot = engine::component_on<cs_action>(npc->obj_h_dummy)) spot->message = key;
    auto* face = made->get<cs_customize>();
    if (face && key == "npcjinja-gen3") face->eyes_default = 12;
    if (face) face->bscale = 0.1f;
    npc->clothes_array[2] = pick(tights_array);
    npc->clothes_array[3] = pick(shoes_array);
    npc->clothes_array[6] = pick(backpack_array);
    npc->clothes_array[7] = pick(hat_array);
    const bool short_hair = engine::random::range(0, 2) == 1;
    const std::string hair = short_hair ? pick(hair_short_array) : pick(hair_long_array);
    // Long hair goes without a backpack, so this has to come after the random pick for slot 6.
    if (!short_hair) npc->clothes_array[6] = "0";
    if (face) {
        face->hair = hair;
        face->hcolor = pick(hair_col_array);
    }
    made->set_active(true);
}

// Makes one girl under the current lesson's waypoints. With teleport 1 she starts at her own
// waypoint, dressed for the lesson; with 0 she starts at the waypoint root in her bequip outfit.
void cs_npc_create::f_girl_spawn(int npc_id, int teleport) {
    engine::object* tpl = pf_npc_girl.get();
    engine::object* root = wp_current.get();
    // These cases are skipped silently, as the girl in gfref is a normal one to leave out. A
    // missing waypoint root is logged instead.
    if (!tpl || npc_id == cs_main::player.gfref || !valid_girl(npc_id)) return;
    if (!root) {
        engine::log::warn("npc_creator: no lesson waypoints for girl ", npc_id);
        return;
    }
    engine::object* made =
        world().instantiate(*tpl, root->transform().position(), root->transform().rotation(),
                            parent_girls ? parent_girls.get() : &owner());
    if (!made) return;
    made->name = "npc_girl";
    tmp_npc = made;
    auto* npc = made->get<cs_npc>();
    if (auto* marker = made->get<cs_ref>()) marker->ref_id = npc_id;
    gstats& g = cs_main::girls[static_cast<std::size_t>(npc_id)];
    g.equip = g.bequip;
    if (npc) {
        npc->npc_wp_id = npc_id;
        npc->obj_wp = wp_current;
    }
    if (teleport == 1) {
        engine::object* all = root->find_child("all_wp");
        // The child's index in all_wp is the girl's id, so the order of those children matters.
        engine::object* desk = all ? all->child(static_cast<std::size_t>(npc_id)) : nullptr;
        if (desk)
            made->transform().set_position(desk->transform().position());
        else
            engine::log::warn("npc_creator: no desk waypoint ", npc_id);
        if (npc) npc->start_wp = npc_id;
        if (school_class == 1 || school_class == 2) {
            g.equip[3] = "72013";
        } else if (school_class == 3) {
            g.equip[2] = "71011";
            g.equip[3] = "72001";
            g.equip[4] = "80004";
            g.equip[5] = "60003";
        }
    }
    made->set_active(true);
}

// Places the teacher, then the girls already counted, a second apart. It does nothing on a day
// without lessons or once they are over.
engine::routine cs_npc_create::f_girls_create() {
    engine::object* teacher = child_of(wp_class, "npc_teacher");
    auto* tnpc = engine::component_on<cs_npc>(teacher);
    const float t = cs_main::player.timecount;
    if (t >= lessons_end || school_class == 0) co_return;
    if (teacher) {
        // The teacher is always looked up under wp_class, but moved to the wp_teacher of the
        // current waypoints, which on sports days is the other ground.
        if (engine::object* at = child_of(wp_current, "wp_teacher"))
            teacher->transform().set_position_and_rotation(at->transform().position(),
                                                           at->transform().rotation());
        if (tnpc) tnpc->behavior = school_class == 3 ? "teacher2" : "teacher1";
        teacher->set_active(true);
        if (auto* spot = engine::component_on<cs_action>(tnpc ? tnpc->obj_h_dummy : obj_ref()))
            spot->message = "npcteacher";
    }
    // Comes after the message above because f_school_start replaces it with the lesson's own. Bell
    // 0 keeps a scene loaded in mid-lesson from ringing.
    if (t >= lessons_start) f_school_start(0);
    if (t >= all_girls_in) cs_main::girls_count = 3;
    // With a count of 2, girls 1 and 2 are placed here and girl 3 is left to f_loop_create. That
    // loop first acts after 25 seconds, when these short waits are over.
    if (cs_main::girls_count >= 1) f_girl_spawn(1, 1);
    if (cs_main::girls_count >= 2) {
        co_await engine::wait_seconds(1.0f);
        f_girl_spawn(2, 1);
    }
    if (cs_main::girls_count >= 3) {
        co_await engine::wait_seconds(1.0f);
        f_girl_spawn(3, 1);
    }
}

engine::routine cs_npc_create::f_loop_create() {
    for (;;) {
        co_await engine::wait_seconds(loop_wait);
        const float t = cs_main::player.timecount;
        if (map == 0 && school_class != 0 && t > walk_ins_from && t < lessons_end &&
            cs_main::girls_count <= 2) {
            // The count goes up even if f_girl_spawn makes nobody: with gfref 2, one round passes
            // without a new girl and the next brings girl 3. The limit of 2 above keeps the id
            // from passing 3.
            cs_main::girls_count += 1;
            f_girl_spawn(cs_main::girls_count, 0);
        }
        // Despite its name, true means a visitor is still present: an active child carrying a
        // cs_npc. The next one is made only when there is none.
        bool visitor_left = false;
        if (engine::object* v = parent_visitors.get())
            for (const engine::object* c : v->children())
                visitor_left = visitor_left || (c->active_in_hierarchy() && c->get<cs_npc>());
        if ((t > lessons_end || map == 2) && !visitor_left && npc_count < visitors_per_load)
            f_npc_create();
    }
}

void cs_npc_create::f_ring_bell() {
    if (auto* bell = engine::component_on<engine::audio_source>(owner().find_child("obj_bell")))
        bell->play();
}

void cs_npc_create::f_school_start(int bell) {
    // A state above 0 means lessons have already begun or ended, so repeated calls change nothing
    // and the bell does not ring twice.
    if (map != 0 || school_state > 0 || school_class == 0) return;
    engine::set_active(child_of(wp_current, "trigger_100m"), true);
    engine::object* teacher = child_of(wp_class, "npc_teacher");
    auto* tnpc = engine::component_on<cs_npc>(teacher);
    if (auto* spot = engine::component_on<cs_action>(tnpc ? tnpc->obj_h_dummy : obj_ref()))
        spot->message = wp_current == wp_sports ? "npcteacher2" : "npcteacher1";
    school_state = 1;
    if (bell == 1) f_ring_bell();
}

void cs_npc_create::f_school_end() {
    // Lessons can end only from state 1, so a call before the start, or a second one, is ignored.
    if (map != 0 || school_state != 1 || school_class == 0) return;
    school_state = 2;
    f_ring_bell();
}

}  // namespace game

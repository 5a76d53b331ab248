// The new game: the girl roster with its fixed data, the racks, the recipe lists, the cyclic
// shuffle and the reset of the records to the start of a game.
#include <array>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/xml.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/text_lookup.h"

namespace game {

namespace {

using slots12 = std::array<std::string, 12>;
using skills10 = std::array<int, 10>;

// The fixed part of one girl's record, copied into girls[slot] by f_girls_clear. The rows below
// are filled by position, so a field that is added, removed or moved here must change in all rows
// too.
struct story_girl {
    int slot;
    const char* hair;
    const char* hcolor;
    int eyes;
    const char* ecolor;
    int mouth;
    float bscale;
    const char* message;
    // All twelve places must be written out, with "0" for an empty one. A shorter row would
    // compile but leave empty strings, which the tests against "0" would take for items.
    slots12 equip;
    skills10 skillreq;  // science, arts, sports, social, cooking, fashion, then four unused
    std::vector<std::string> topics;
    std::vector<std::string> favfood;
    std::vector<std::string> likes;
};

// Built on the first call and kept for the life of the process, so a new game copies from it
// without rebuilding it. The rows cover slots 1 to 6; the pillow partner and the created girl are
// set up separately in f_girls_clear.
const std::vector<story_girl>& story_girls() {
    static const std::vector<story_girl> girls = {
        {1,
         "2ftail",
         "red",
         12,
         "green",
         0,
         0.0f,
         "npcmage",
         {"11008", "10010", "70013", "72101", "80206", "61009", "81103", "51013", "0", "0", "0",
          "52007"},
         {20, 20, 0, 0, 0, 10},
         {"magic", "nosports", "shopping", "money", "books", "music", "loner", "sexy", "winter"},
         {"30006", "30008", "31011", "31028", "31034", "31035", "33008", "33011", "33013", "33015",
          "33016", "33041", "33043"},
         {"coffee", "pork", "mango"}},
        {2,
         "2stail",
         "brown",
         4,
         "gray",
         0,
         0.0f,
         "npcsports",
         {"11008", "10009", "70013", "72011", "80201", "60102", "0", "51003", "0", "55102", "55012",
          "52010"},
         {0, 0, 30, 0, 0, 10},
         {"sports", "nocooking", "city", "shopping", "money", "social", "cute", "summer"},
         {"30013", "30014", "31004", "31008", "31012", "31037", "31048", "33012", "33017", "33042",
          "33044"},
         {"azuki", "chicken", "apple"}},
        {3,
         "medium1",
         "black",
         12,
         "blue",
         15,
         0.1f,
         "npcshy",
         {"11008", "10008", "71001", "72000", "80201", "60102", "0", "51015", "0", "55010", "0",
          "0"},
         {0, 30, 0, 0, 0, 0},
         {"painting", "nosports", "noshopping", "nomoney", "sexy", "music", "winter", "theater",
          "loner", "nature"},
         {"30015", "31006", "31007", "31023", "31027", "31031", "31041", "31046", "33004", "33025",
          "33035", "33046"},
         {"strawberry", "potato", "squid"}},
        {4,
         "2braid",
         "black",
         4,
         "blue",
         0,
         0.0f,
         "npcjinja",
         {"11008", "10008", "70013", "72007", "80202", "61007", "0", "52013", "90009", "0", "0",
          "52013"},
         {0, 10, 10, 0, 0, 30},
         {"shinto", "nocooking", "nosports", "history", "nomoney", "cute", "social", "books",
          "nature", "winter"},
         {"30010", "30011", "31005", "31009", "31022", "31026", "31033", "31042", "33018", "33019",
          "33020", "33036", "33045"},
         {"matcha", "octopus", "vegetables"}},
        {5,
         "2tailbun",
         "black",
         4,
         "blue",
         0,
         0.0f,
         "npcpromo",
         {"11005", "10008", "70013", "72004", "80206", "61008", "81002", "50004", "90006", "0", "0",
          "0"},
         {0, 0, 0, 0, 30, 10},
         {"cooking", "nosports", "shopping", "money", "cute", "social", "books", "city", "theater",
          "summer"},
         {"30003", "31003", "31016", "31021", "31025", "31032", "31038", "31047", "33024", "33034",
          "33046"},
         {"chocolate", "banana", "shrimp"}},
        {6,
         "long2",
         "orange",
         1,
         "blue",
         15,
         0.0f,
         "npcpatrol",
         {"11008", "10009", "71011", "72003", "80201", "60101", "0", "52011", "0", "55101", "0",
          "52006"},
         {30, 10, 0, 20, 0, 0},
         {"nosports", "noshopping", "nomoney", "science", "loner", "cute", "summer", "books",
          "music", "history"},
         {"30001", "31001", "31010", "31014", "31015", "31036", "31044", "33021", "33031"},
         {"citrus", "watermelon", "salmon"}},
    };
    return girls;
}

constexpr const char* created_girl_name = "Aoi";  // until the new game names her

}  // namespace

// The position in the table is the slot number. Any slot outside 0 to 9 falls back to slot 0, so
// both 12 and -1 give "Nobody". The table is static, so the returned reference stays valid.
const std::string& cs_main::default_name(int slot) {
    static const std::array<std::string, 10> names = {
        "Nobody", "Ririka", "Anette", "Kyoko",      "Yuki",
        "Elke",   "Laika",  "Nobody", "dakimakura", created_girl_name};
    return names[slot >= 0 && slot < 10 ? static_cast<std::size_t>(slot) : 0];
}

// Each rack is replaced as a whole by a default record, so no field of the old one survives.
void cs_main::f_racks_clear() {
    for (item_rack& r : storage.racks) r = item_rack{};
}

void cs_main::f_girls_clear() {
    // Wipes all slots first, so whatever the code below does not set is back at its default and
    // nothing of the last game remains. It must stay ahead of the loop, or it would erase the
    // fixed data again.
    girls.fill(gstats{});
    for (const story_girl& s : story_girls()) {
        gstats& g = girls[static_cast<std::size_t>(s.slot)];
        g.name = default_name(s.slot);
        g.hair = s.hair;
        g.hcolor = s.hcolor;
        g.eyes = s.eyes;
        g.ecolor = s.ecolor;
        g.mouth = s.mouth;
        g.bscale = s.bscale;
        g.message = s.message;
        // Both outfits start out equal, but they are separate copies: changing equip later leaves
        // bequip as it is.
        g.bequip = s.equip;
        g.equip = s.equip;
        g.skillreq = s.skillreq;
        g.topics = s.topics;
        g.favfood = s.favfood;
        g.likes = s.likes;
    }
    // The pillow partner gets nothing but a name; the rest of the record stays at the defaults
    // from the fill above.
    girls[pillow_partner].name = default_name(pillow_partner);

    // The created girl has no row in story_girls, so her starting looks are written here. Her
    // skillreq, topics, favfood and likes keep their defaults.
    gstats& created = girls[created_girl];
    created.name = default_name(9);
    created.hair = "yuu";
    created.hcolor = "yellow";
    created.eyes = 4;
    created.ecolor = "aqua";
    created.mouth = 0;
    created.bscale = 0.05f;
    created.message = "randtalk";
    created.bequip = {"11008", "10007", "70013", "72004", "80201", "60102",
                      "81001", "50003", "0",     "0",     "0",     "0"};
    created.equip = created.bequip;
    // Only this girl gets food and drink values here; the others keep those of a fresh record.
    created.food = 55.0f;
    created.drink = 55.0f;
}

// Shuffles in place and returns the same list, so the caller's own list is changed. With a, b, c:
// i = 2 and j = 0 give c, b, a, then i = 1 and j = 0 give b, c, a, and no item is where it began.
// The size is made signed before 1 is taken off, so an empty list starts at -1 and the loop never
// runs; a single item stays put.
std::vector<std::string>& cs_main::f_array_shuffle(std::vector<std::string>& list) {
    // j never equals i, so every item leaves its place: the result is one single cycle.
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
        // The upper bound is exclusive. Letting it reach i would allow an item to stay in its
        // place.
        const int j = engine::random::range(0, i);
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
    return list;
}

// Fills both lists from the recipe index in document order. They are emptied first, since each new
// game calls this again and would otherwise double the entries.
void cs_main::f_build_rbook() {
    recipes.clear();
    recipescafe.clear();
    for (const pugi::xpath_node& n : engine::xml::select_nodes(xml_recipes, "index/item/uid")) {
        std::string id = text_lookup::inner_text(n.node());
        // The category is the first three characters, so a shorter id has none. It is logged and
        // left out of both lists.
        if (id.size() < 3) {
            engine::log::warn("cs_main: recipe id '", id, "' is too short, skipped");
            continue;
        }
        const std::string_view cat = std::string_view(id).substr(0, 3);
        // Categories 300 and 310 are kept off the cafe's list: "30006" goes into recipes only,
        // while "33008" goes into both.
        const bool cafe = cat != "300" && cat != "310";
        recipes.push_back(id);
        // The id is moved last. cat is a view into it and must not be read after this line.
        if (cafe) recipescafe.push_back(std::move(id));
    }
}

// Puts the player, the girls, the storage and the shared state back to the start of a game. The
// recipe index must be loaded by now, because f_build_rbook reads xml_recipes.
void cs_main::f_newgame_reset() {
    pstats& p = player;
    p.mode = mode_story;
    p.gfref = no_partner;
    p.pillow = "90201";
    p.hp = 5;
    p.stamina = 20;
    p.hair = "long";
    p.hcolor = "brown";
    p.eyes = 4;
    p.ecolor = "blue";
    p.bscale = 0.0f;
    p.equip = {"11001", "10001", "0", "72007", "80002", "0", "0", "0", "0", "0", "0", "0"};
    p.rent = 10000;
    p.grades = {};
    p.skills = {};
    static constexpr const char* shirts[] = {"60005", "60006", "60004"};
    // The upper bound is exclusive, so 3 gives an index from 0 to 2, one for each shirt. A shirt
    // added to the list needs this bound raised with it.
    p.equip[shirt_slot] = shirts[engine::random::range(0, 3)];
    p.daycount = 1;
    // The same hour as day_start, the lowest that the clock allows.
    p.timecount = 8.0f;
    p.money = 25000;
    p.limits = {};
    p.exp0.clear();
    p.exp1.clear();
    p.photo.clear();
    // Runs after the shirt is drawn, so that the shirt worn at the start is entered in exp1 along
    // with the other clothes. Empty places are skipped.
    for (const std::string& e : p.equip)
        if (e != "0") p.exp1.push_back(e);

    f_build_rbook();
    f_girls_clear();

    storage.inventory = cstored::default_inventory();
    storage.ema = empty_slots<12>();
    // The default comes first, because assigning it later would bring back the two pieces removed
    // below.
    storage.house = cstored::default_house();
    // A new game's house lacks two pieces that a fresh record has.
    storage.house[9] = "0";
    storage.house[11] = "0";
    f_racks_clear();

    kiss_counter = 0;
    // The members of cs_chara and cs_body set here are static and belong to no single object, so
    // they would carry the last game's behaviour and postures into the new one.
    cs_chara::behavior = "follow";
    cs_chara::mood = "std";
    cs_body::sit_state = posture::standing;
    cs_chara::sit_state = posture::standing;
    chase_agent.reset();
    cs_body::wgun = 0;
    vr = vr_none;
    girls_count = 0;
}

}  // namespace game

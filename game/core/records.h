#pragma once
// The records of the shared game state (reached as cs_main::pstats and so on). They double as
// the save and settings file formats: fields() lists each record's members once, in
// declaration order, and that order is the order of the JSON members.
#include <array>
#include <string>
#include <vector>

namespace game {

// The longest name the creation screen's name fields take; longer names read from a file are
// cut to it.
inline constexpr std::size_t name_length = 16;  // characters

template <std::size_t N>
std::array<std::string, N> empty_slots() {
    std::array<std::string, N> a;
    a.fill("0");
    return a;
}

// The player.
class pstats {
public:
    int mode = 2;   // 2 story, 1 body-pillow partner, 0 created girl
    int gfref = 0;  // roster slot of the partner, 0 none
    std::string pillow = "90202";
    int rent = 10000;
    std::string pname = "Haru";
    int hp = 5;
    int stamina = 20;  // 0..20
    std::string hair = "ponytail";
    std::string hcolor = "sand";
    int eyes = 4;
    std::string ecolor = "aqua";
    int mouth = 0;
    std::string emotion = "std";
    float bscale = 0.0f;
    float food = 55.0f;
    float drink = 55.0f;
    std::array<std::string, 12> equip{"11001", "10010", "71011", "72000", "80002", "60106",
                                      "0",     "0",     "0",     "0",     "55010", "0"};
    std::array<int, 7> grades{};  // by weekday - 1
    int daycount = 1;
    float timecount = 8.0f;  // hours, 8..17
    int money = 25000;       // yen
    std::array<int, 5> limits{};
    std::vector<int> exp0;
    std::vector<std::string> exp1;
    std::vector<std::string> photo;
    std::array<int, 10> skills{};  // 0..999 each

    template <class V>
    void fields(V& v) {
        v("mode", mode);
        v("gfref", gfref);
        v("pillow", pillow);
        v("rent", rent);
        v("pname", pname);
        v("hp", hp);
        v("stamina", stamina);
        v("hair", hair);
        v("hcolor", hcolor);
        v("eyes", eyes);
        v("ecolor", ecolor);
        v("mouth", mouth);
        v("emotion", emotion);
        v("bscale", bscale);
        v("food", food);
        v("drink", drink);
        v("equip", equip);
        v("grades", grades);
        v("daycount", daycount);
        v("timecount", timecount);
        v("money", money);
        v("limits", limits);
        v("exp0", exp0);
        v("exp1", exp1);
        v("photo", photo);
        v("skills", skills);
    }
};

// One girl of the roster. The name "Nobody" marks a slot the roster has not filled.
class gstats {
public:
    std::string name = "Nobody";
    std::string hair = "2tail";
    std::string hcolor = "red";
    int eyes = 4;
    std::string ecolor = "blue";
    int mouth = 0;
    std::string emotion = "std";
    float bscale = 0.0f;
    int kissready = 0;
    float food = 55.0f;
    float drink = 55.0f;
    std::array<std::string, 12> bequip{"11008", "10008", "71003", "72001", "80001", "60001",
                                       "0",     "0",     "0",     "0",     "0",     "0"};
    std::array<std::string, 12> equip = bequip;
    std::array<int, 7> grades{};
    std::string message = "npcschool-gen1";
    std::array<int, 10> skillreq{};
    std::vector<std::string> favfood;
    std::vector<std::string> topics;
    std::vector<std::string> remfood;  // last five eaten, oldest first
    std::vector<std::string> likes;
    std::string reqfood;
    float dayscore = 0.0f;
    float score = 0.0f;  // -999..9999
    int kisses = 0;

    template <class V>
    void fields(V& v) {
        v("name", name);
        v("hair", hair);
        v("hcolor", hcolor);
        v("eyes", eyes);
        v("ecolor", ecolor);
        v("mouth", mouth);
        v("emotion", emotion);
        v("bscale", bscale);
        v("kissready", kissready);
        v("food", food);
        v("drink", drink);
        v("bequip", bequip);
        v("equip", equip);
        v("grades", grades);
        v("message", message);
        v("skillreq", skillreq);
        v("favfood", favfood);
        v("topics", topics);
        v("remfood", remfood);
        v("likes", likes);
        v("reqfood", reqfood);
        v("dayscore", dayscore);
        v("score", score);
        v("kisses", kisses);
    }
};

class settings {
public:
    int scheme = 1;
    int aratio = 0;
    int shadows = 1;
    int music = 1;
    int water = 0;
    int scroll = 0;
    float sensitivity = 1.0f;
    int aa = 4;
    int vsync = 1;
    int fps = 0;
    std::string lang = "en";
    std::string langfull = "English";
    int firstrun = 0;
    std::array<std::string, 10> achievements{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};

    template <class V>
    void fields(V& v) {
        v("scheme", scheme);
        v("aratio", aratio);
        v("shadows", shadows);
        v("music", music);
        v("water", water);
        v("scroll", scroll);
        v("sensitivity", sensitivity);
        v("aa", aa);
        v("vsync", vsync);
        v("fps", fps);
        v("lang", lang);
        v("langfull", langfull);
        v("firstrun", firstrun);
        v("achievements", achievements);
    }
};

class item_rack {
public:
    std::array<std::string, 20> items = empty_slots<20>();

    template <class V>
    void fields(V& v) {
        v("items", items);
    }
};

class cstored {
public:
    std::array<std::string, 20> inventory = default_inventory();
    std::array<std::string, 12> ema = empty_slots<12>();
    std::array<std::string, 36> house = default_house();
    std::array<item_rack, 35> racks{};

    template <class V>
    void fields(V& v) {
        v("inventory", inventory);
        v("ema", ema);
        v("house", house);
        v("racks", racks);
    }

    static std::array<std::string, 20> default_inventory();
    static std::array<std::string, 36> default_house();
};

// The companion's record: no fields, written as "{}".
class cstats {
public:
    template <class V>
    void fields(V&) {}
};

}  // namespace game

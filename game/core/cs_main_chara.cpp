// The created girl of roster slot 9: her favourite foods and topics are drawn afresh for each
// new game and copied to the body pillow of slot 8, so both partners share her tastes.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/data/xml.h"
#include "engine/resource/resources.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/text_lookup.h"

namespace game {

namespace {

// These ids match food_path but must not be drawn as favourites, so f_chara_build filters them
// after the draw.
constexpr std::array<std::string_view, 8> excluded_foods = {"33001", "33002", "31029", "31041",
                                                            "31042", "31043", "31044", "31045"};
constexpr const char* food_path =
    "index/item/uid[starts-with(.,'300') or starts-with(.,'310') or starts-with(.,'330')]";
// Topics that go together: a girl with money likes shopping, one without money does not.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> pair_rules = {{
    {"money", "shopping"},
    {"nomoney", "noshopping"},
}};

bool has(const std::vector<std::string>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

void add_once(std::vector<std::string>& list, const std::string& s) {
    if (!has(list, s)) list.push_back(s);
}

// The name alone is lowered, so the prefix must be given in lower case. A name shorter than the
// prefix does not match.
bool starts_with_ci(std::string_view name, std::string_view prefix) {
    return engine::to_lower_utf8(name.substr(0, prefix.size())) == prefix;
}

}  // namespace

// Rebuilds the record in place: foods first, then paired topics, then single ones. The paired pass
// must precede the "talk" pass because it fills `excluded`, which the latter reads.
void cs_main::f_chara_build() {
    gstats& girl = girls[created_girl];
    girl.favfood.clear();
    girl.topics.clear();
    girl.remfood.clear();
    std::vector<std::string> excluded;

    // A draw for every candidate, excluded ones too, so the draws stay in step with the list.
    for (const pugi::xpath_node& n : engine::xml::select_nodes(xml_food, food_path)) {
        const std::string id = text_lookup::inner_text(n.node());
        // The upper bound is left out, so this is an even choice between 0 and 1.
        const bool drawn = engine::random::range(0, 2) == 1;
        if (drawn &&
            std::find(excluded_foods.begin(), excluded_foods.end(), id) == excluded_foods.end())
            girl.favfood.push_back(id);
    }
    f_array_shuffle(girl.favfood);

    // The three flags are settled before any fallback is added, so the gaps are filled
    // independently. An empty draw ends as 30007, 31001 and 31036, even though 31036 would itself
    // have counted as a snack.
    bool drink = false, snack = false, icecream = false;
    for (const std::string& id : girl.favfood) {
        const std::string_view cat = std::string_view(id).substr(0, 3);
        drink = drink || cat == "300";
        snack = snack || cat == "330" || cat == "310";
        icecream = icecream || has(icecream_array, id);
    }
    // The fallbacks are appended after the shuffle and therefore stay at the end of the list.
    if (!drink) girl.favfood.emplace_back("30007");
    if (!snack) girl.favfood.emplace_back("31001");
    if (!icecream) girl.favfood.emplace_back("31036");

    const auto assets = engine::resources::load_all<engine::text_asset>("XML");

    for (const auto& asset : assets) {
        const std::string& name = asset->name;
        if (!starts_with_ci(name, "ab")) continue;
        // Three leading characters are cut off below, so a name this short would leave an empty
        // topic.
        if (name.size() <= 3) {
            engine::log::warn("cs_main: topic document '", name, "' names no topic, skipped");
            continue;
        }
        const std::string rest = name.substr(3);
        const std::size_t dash = rest.find('-');
        // A remainder of "money-nomoney" gives a = "money" and b = "nomoney". Without a dash both
        // hold the whole remainder, and the topic is added whichever way the draw falls.
        const std::string a = dash == std::string::npos ? rest : rest.substr(0, dash);
        const std::string b = dash == std::string::npos ? rest : rest.substr(dash + 1);

        bool settled = false;
        // An earlier topic can decide a later pair without a draw: once "money" is in the list,
        // "shopping-noshopping" adds "shopping" and excludes "noshopping". It works in the other
        // direction too, so the document loaded first gets the free draw.
        for (const auto& [first, second] : pair_rules) {
            if (!has(girl.topics, first) && !has(girl.topics, second)) continue;
            const bool a_in_rule = a == first || a == second;
            const bool b_in_rule = b == first || b == second;
            if (a_in_rule && !has(girl.topics, a)) {
                girl.topics.push_back(a);
                excluded.push_back(b);
                settled = true;
            } else if (b_in_rule && !has(girl.topics, b)) {
                girl.topics.push_back(b);
                excluded.push_back(a);
                settled = true;
            }
        }
        if (settled) continue;
        if (engine::random::range(0, 2) == 1) {
            add_once(girl.topics, a);
            excluded.push_back(b);
        } else {
            add_once(girl.topics, b);
            excluded.push_back(a);
        }
    }

    for (const auto& asset : assets) {
        const std::string& name = asset->name;
        if (!starts_with_ci(name, "talk")) continue;
        if (name.size() <= 5) {
            engine::log::warn("cs_main: topic document '", name, "' names no topic, skipped");
            continue;
        }
        const std::string topic = name.substr(5);
        // A topic rejected as half of a pair stays out even when it has a "talk" document of its
        // own.
        if (!has(excluded, topic)) add_once(girl.topics, topic);
    }

    girl.message = "randtalk";
    girl.bscale = 0.0f;
    girl.ecolor = "blue";
    girl.eyes = 4;
    girl.hcolor = "black";
    girl.hair = "2tail";
    // "0" stands for an empty slot; the shoe tests in f_player_space compare against the same
    // value.
    girl.bequip = {"11008", "10007", "71003", "72001", "80001", "60001",
                   "0",     "0",     "0",     "0",     "0",     "0"};
    girl.equip = girl.bequip;
    girl.reqfood.clear();
    girl.kissready = 0;
    // Both values start under the 50 that f_chara_action passes to f_check_hungry, so until she is
    // fed, talking to her leads to a food or drink request.
    girl.food = 45.0f;
    girl.drink = 45.0f;
    girl.score = 0.0f;
    girl.dayscore = 0.0f;
    girl.kisses = 0;

    // The pillow's lists are separate copies, so later changes to one partner's tastes do not
    // reach the other. Its remaining values are left as they were.
    gstats& pillow = girls[pillow_partner];
    pillow.favfood = girl.favfood;
    pillow.topics = girl.topics;
    pillow.remfood.clear();
}

}  // namespace game

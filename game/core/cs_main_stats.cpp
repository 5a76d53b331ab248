// The stat effects every activity reports through: stamina, money, grades, skills, the
// partner's intimacy, the luck charm, bites and sips, and the rent.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_inv_cell.h"
#include "game/looks/cs_customize.h"

namespace game {

namespace {

// Stamina runs from 0 to this cap, and the status page prints the same 20 as fixed text after the
// slash, so the two must change together.
constexpr int stamina_max = 20;
constexpr int grade_max = 100;
constexpr int skill_max = 999;
constexpr float score_min = -999.0f;
constexpr float score_max = 9999.0f;
// A need may fall below 0 and rise above 100, so it can hold a reserve or a deficit of 50 points
// before further bites or losses stop counting.
constexpr float food_min = -50.0f;
constexpr float food_max = 150.0f;
constexpr int luck_spent_per_use = 20;  // charge
constexpr int shock_steps = 600;        // physics steps until the face returns

// Ties to even, as every rounding of the game.
int round_even(float v) {
    const float r = std::nearbyint(v);
    // Casting a float outside the int range is undefined, so the ends are caught first. 2147483520
    // is the largest float below 2^31; the next one up no longer fits an int.
    if (r >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// The sum is formed in 64 bits, where two ints cannot overflow, and then cut to the int range:
// 2147483647 + 1 stays 2147483647.
int add_saturated(int a, int b) {
    const std::int64_t s = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(s, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void alert(const std::string& text, std::string_view kind) {
    // Without an alerter the message is dropped and the stat change that caused it still stands.
    if (cs_alerter* a = cs_alerter::instance()) a->f_alert(text, std::string(kind));
}

// Reads back the number that f_spend_luck writes after the slash of the charm's slot value.
int charm_charge(std::string_view slot) { return item_value::field(slot, 1, 100); }

// The luck of a charm id's fourth and fifth digits: "01".."05" lucky, "11".."15" unlucky.
int charm_effect(std::string_view id) {
    // An id too short to hold both digits has no effect. "90304" gives 4 and "90314" gives -4; any
    // other pair, such as "06" or "21", gives 0.
    if (id.size() < 5) return 0;
    const std::string_view d = id.substr(3, 2);
    if (d[1] < '1' || d[1] > '5') return 0;
    const int n = d[1] - '0';
    if (d[0] == '0') return n;
    if (d[0] == '1') return -n;
    return 0;
}

struct skill_row {
    std::string_view name;
    int index;
    int luck;  // the charm effect that acts on it, 0 for none
};
// The index is the place in player.skills and must agree with skill_names on the status page. Arts
// and fashion have no charm, and effect 2 matches no row, so it changes no skill here.
constexpr skill_row skill_table[] = {
    {"science", 0, 5}, {"arts", 1, 0},    {"sports", 2, 4},
    {"social", 3, 1},  {"cooking", 4, 3}, {"fashion", 5, 0},
};

// The partner's record; a reference outside the roster reads as none (with a log line).
gstats* partner_record() {
    // Callers must handle null; the range test also keeps a negative reference from becoming a
    // huge index.
    const int gf = cs_main::player.gfref;
    if (gf >= 0 && gf < static_cast<int>(cs_main::girls.size()))
        return &cs_main::girls[static_cast<std::size_t>(gf)];
    engine::log::warn("partner ", gf, " is outside the roster");
    return nullptr;
}

bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// The static effects reach the live component through here. Null means there is no manager to act
// on, so callers test the result before using it.
cs_main* cs_main::manager() {
    engine::object* o = gui_ref.get();
    return engine::component_on<cs_main>(o);
}

void cs_main::f_stamina_effect(int stamina_req) {
    // A cost is passed as a negative number. Nothing is refused here: a cost of 5 with 3 stamina
    // left ends at 0, and a gain of 5 at 18 ends at 20.
    player.stamina = std::clamp(add_saturated(player.stamina, stamina_req), 0, stamina_max);
}

void cs_main::f_money_update(int amount) {
    // The balance changes before the label is looked up, so the money is right even when nothing
    // is on screen to show it. There is no floor at 0; a caller that must not overdraw checks
    // first, as f_rent_pay does.
    player.money = add_saturated(player.money, amount);
    cs_main* m = manager();
    if (!m || !m->gui_money) return;
    if (auto* label = m->gui_money->get_in_children<engine::text>(true))
        label->value = std::to_string(player.money) + " \u00a5";
}

void cs_main::f_grade_effect(int change) {
    if (cs_main* m = manager()) m->f_grd_effect(change);
}

void cs_main::f_grd_effect(int change) {
    const int w = f_check_weekday();
    // Weekdays 1 to 7 map to slots 0 to 6, and the clamp keeps any other value inside the array.
    int& g = player.grades[static_cast<std::size_t>(std::clamp(w, 1, 7) - 1)];
    g = std::clamp(add_saturated(g, change), 0, grade_max);
    alert(std::to_string(change), "grade");
}

void cs_main::f_skill_effect(std::string_view skill, float change) {
    // The fraction is settled before luck is applied, so 2.5 becomes 2 and 3.5 becomes 4, and the
    // charm then shifts a whole number.
    if (cs_main* m = manager()) m->f_skl_effect(skill, round_even(change));
}

void cs_main::f_skl_effect(std::string_view skill, int change) {
    const int luck = f_check_luck("effect");
    for (const skill_row& row : skill_table) {
        if (row.name != skill) continue;
        if (row.luck != 0 && luck == row.luck) {
            // A matching lucky charm adds 1 and never lets the result be a loss: 3 becomes 4,
            // while -3 becomes -2 and is then raised to 0. Each use costs 20 charge, so a charge
            // of 100 lasts five uses.
            change = std::clamp(add_saturated(change, 1), 0, 50);
            f_spend_luck(luck_spent_per_use);
        } else if (row.luck != 0 && luck == -row.luck) {
            // The matching unlucky charm turns any gain into a loss of 1: 5 becomes 4 and is then
            // cut to -1, while -3 becomes -4. No charge is spent on this side.
            change = std::clamp(add_saturated(change, -1), -50, -1);
        }
        int& s = player.skills[static_cast<std::size_t>(row.index)];
        s = std::clamp(add_saturated(s, change), 0, skill_max);
        break;
    }
    // The alert carries the change after the charm has acted on it, but before the skill's own
    // limits of 0 and 999.
    alert(std::to_string(change), skill);
}

void cs_main::f_intimacy_effect(float change) {
    if (cs_main* m = manager()) m->f_int_effect(round_even(change));
}

void cs_main::f_int_effect(int change) {
    // Having no partner is an ordinary state, so it is tested ahead of partner_record, which would
    // log a warning for a bad reference.
    if (player.gfref == no_partner) return;
    gstats* partner = partner_record();
    if (!partner) return;
    alert(std::to_string(change), "score");
    gstats& g = *partner;
    g.score += static_cast<float>(change);
    // The day's tally takes the full change without limits; the clamp below applies to the overall
    // score alone.
    g.dayscore += static_cast<float>(change);
    g.score = std::clamp(g.score, score_min, score_max);
}

int cs_main::f_check_luck(std::string_view kind) {
    const std::string& slot = player.equip[charm_slot];
    int category = 0;
    int luck = 0;
    // "0" marks an empty charm slot and leaves both results at 0.
    if (slot != "0") {
        category = engine::parse_int_or(item_value::category(slot), 0);
        if (category == 903 || category == 904) {
            luck = charm_effect(item_value::uid(slot));
            // A spent charm keeps its category but loses its effect, so asking for "category"
            // still reports what is worn. Any other kind returns the luck.
            if (charm_charge(slot) == 0) luck = 0;
        }
    }
    return kind == "category" ? category : luck;
}

void cs_main::f_spend_luck(int value) {
    std::string& slot = player.equip[charm_slot];
    // Wear applies to category 903 only; a 904 charm has luck in f_check_luck but its charge is
    // left as it is.
    if (slot == "0" || item_value::category(slot) != "903") return;
    int charge = add_saturated(charm_charge(slot), -value);
    if (charge <= 0) charge = 0;
    // The slot is rebuilt as uid, slash, charge: "90304/100" less 20 becomes "90304/80". At 0 the
    // charm stays equipped and f_check_luck ignores it.
    slot = std::string(item_value::uid(slot)) + "/" + std::to_string(charge);
    // Inventory cells hold their own cell_value, so while the player's inventory is open the
    // matching cells are given the new charge too.
    if (gui_state != "inv_player") return;
    for (engine::object* o : world().find_all_with_tag("tag_inv_cell"))
        if (auto* cell = o->get<cs_inv_cell>())
            if (!cell->cell_slot.empty() && cell->cell_slot[0] == "903") cell->cell_value = slot;
}

namespace {

// One bite the partner takes, and what she thinks of the food itself.
struct tasting {
    std::string food;    // the uid
    std::string option;  // the name shown in her comments
    int quality = 100;
    bool favourite = false;
    bool eaten = false;  // among the last few she ate
    bool icecream = false;
    bool drink = false;
};

// A bite is a third of the whole item, scaled by its quality.
void nourish(float& food, float& drink, pugi::xml_node effect, int quality) {
    // The effect text is food, slash, drink. With "30/15" and quality 50, one bite adds 30 / 3 *
    // 50 / 100 = 5 to food and 2.5 to drink. A missing drink part counts as 0.
    const std::vector<std::string> parts = engine::split(effect.text().as_string(), '/');
    const int f = engine::parse_int_or(parts.empty() ? "" : parts[0], 0);
    const int d = parts.size() > 1 ? engine::parse_int_or(parts[1], 0) : 0;
    const float q = static_cast<float>(quality);
    food = std::clamp(food + ((static_cast<float>(f) / 3.0f) * q) / 100.0f, food_min, food_max);
    drink = std::clamp(drink + ((static_cast<float>(d) / 3.0f) * q) / 100.0f, food_min, food_max);
}

void failed_request() {
    cs_message::f_gui_message("reqfoodfail");
    cs_main::f_intimacy_effect(-3.0f);
}

// Her verdict on what she asked for: a drink, an ice cream, a meal or one item by id.
void judge_request(cs_main& m, const tasting& t, const std::string& req) {
    // A favourite of the right kind earns 3 and a favourite of the wrong kind fails the request.
    // Food she does not favour gets no verdict here, because complain deals with it next.
    auto judged = [&](bool matches) {
        if (matches && t.favourite)
            cs_main::f_intimacy_effect(3.0f);
        else if (t.favourite)
            failed_request();
    };
    if (req == "reqdrink") {
        judged(t.drink);
    } else if (req == "reqicecream") {
        judged(t.icecream);
    } else if (req == "reqfood") {
        // A favourite meal she had recently is neither rewarded nor punished; she only remarks on
        // it.
        const bool meal = !t.drink && !t.icecream && t.favourite;
        if (meal && !t.eaten)
            cs_main::f_intimacy_effect(3.0f);
        else if (meal)
            cs_message::f_gui_message("atealready", t.option);
        else if (t.favourite)
            failed_request();
    } else if (req == t.food) {
        // A request for one exact item is met by its id alone, whether or not it is among her
        // favourites.
        cs_main::f_intimacy_effect(3.0f);
    } else {
        cs_message::f_gui_message("reqfoodfail1", m.f_item_name(req));
        cs_main::f_intimacy_effect(-3.0f);
    }
}

// A bad or disliked meal draws a complaint; true when she made one.
bool complain(const tasting& t) {
    // Poor quality is tested first, so even a favourite draws this complaint, and it costs no
    // intimacy by itself.
    if (t.quality < 30) {
        cs_message::f_gui_message("dinnerbad");
        return true;
    }
    if (t.favourite) return false;
    // Disliked food served again while she still remembers it costs 5 instead of 3.
    if (t.eaten) {
        cs_message::f_gui_message("fooddislike2", t.option);
        cs_main::f_intimacy_effect(-5.0f);
    } else {
        cs_message::f_gui_message("fooddislike", t.option);
        cs_main::f_intimacy_effect(-3.0f);
    }
    return true;
}

}  // namespace

// Feeds the player (target 0) or the partner (target 1) one bite. The value may carry quality and
// portions after the uid: "30001/80/2" is quality 80 with 2 portions. A bare uid keeps 100 and 3.
void cs_main::f_food_effect(std::string food, int target) {
    const std::string category(item_value::category(food));
    int quality = 100;
    int portions = 3;
    if (food.size() > 5) {
        quality = item_value::field(food, 1, 100);
        portions = item_value::field(food, 2, 3);
        food = std::string(item_value::uid(food));
    }
    pugi::xml_node item;
    // std::stol throws on text that is not a number, so the uid test must come first. An item that
    // is not found leaves empty nodes, and the steps below that need them are skipped.
    if (item_value::is_uid(food)) item = index(data_doc::food).find_number(std::stol(food));
    const pugi::xml_node effect = item.child("effect");
    pugi::xml_node name = item.child("name");
    const std::string& lang = lang_code();
    if (lang != "en" && item.child(lang.c_str()).child("name"))
        name = item.child(lang.c_str()).child("name");

    if (effect) {
        if (target == 0) nourish(player.food, player.drink, effect, quality);
        if (target == 1)
            if (gstats* g = partner_record()) nourish(g->food, g->drink, effect, quality);
        // An open status page is redrawn only after the need has changed, so it shows the new
        // value.
        if (target == 1 && gui_state == "stats_chara") f_chara_stats();
        if (target == 0 && gui_state == "stats_player") f_player_stats();
    }

    // She comments when portions is exactly 2, so her verdict comes at one point of an item rather
    // than at each bite. Other bites only feed her and go on to the face check below.
    if (target == 1 && portions == 2 && name) {
        gstats* partner = partner_record();
        if (!partner) return;
        gstats& g = *partner;
        const tasting t{food,
                        name.text().as_string(),
                        quality,
                        contains(g.favfood, food),
                        contains(g.remfood, food),
                        contains(icecream_array, food),
                        category == "300"};
        if (!g.reqfood.empty()) {
            // The request is copied and cleared before it is judged, so it counts once and the
            // verdict still has its text.
            const std::string req = g.reqfood;
            g.reqfood.clear();
            judge_request(*this, t, req);
        }
        bool complained = complain(t);
        // At this spot the flag is set without any complaint, which only keeps the praise below
        // from being given.
        if (bench_spot && bench_spot->name == "trigger_2desk") complained = true;
        if (category == "330" && !complained && engine::random::range(0, 2) == 1)
            cs_message::f_gui_message(quality < 70 ? "dinneraverage" : "dinnergood");
        // Remembered after the verdict, so this bite does not count as already eaten. The list
        // then drops its oldest entries until five remain.
        g.remfood.push_back(food);
        while (g.remfood.size() >= 6) g.remfood.erase(g.remfood.begin());
        return;
    }
    if (quality < 30 || food == "30006") {
        if (auto* face = engine::component_on<cs_customize>(obj_chara)) {
            face->f_emotion("shock");
            face->f_reset_emotion(shock_steps);
        }
    }
}

// Pays in full or not at all: having exactly the rent is enough, and with less nothing changes
// except that a message is shown.
void cs_main::f_rent_pay() {
    if (player.rent == 0) return;
    if (player.money < player.rent) {
        cs_message::f_gui_message("nomoney");
        return;
    }
    // The rent is taken before it is cleared, so the money drops by it.
    const int rent = player.rent;
    player.rent = 0;
    f_money_update(-rent);
    alert("90003", "item");
    f_close_all();
}

// Goes back to the map without touching the rent, which stays owed.
void cs_main::f_rent_close() {
    gui_state = "map";
    if (gui_map) gui_map->set_active(true);
    if (gui_game_end) gui_game_end->set_active(false);
}

}  // namespace game

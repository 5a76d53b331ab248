// The night and the morning after: the night view, the day counter, stamina, the girls' daily
// resets and day grades, the new day's rain, the sleepers, the week's-end rules of the story,
// then the day update with the ageing of stored food.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/ui/text.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/items/cs_spawn_top.h"

namespace game {

namespace {

constexpr float night_sky_hour = 2.0f;
constexpr float day_sky_hour = 11.0f;
constexpr float morning = 8.0f;  // hours
constexpr int story_days = 8;
constexpr int pass_mark = 50;       // the week's grade sum that keeps the player at school
constexpr int ending_score = 150;   // intimacy a partner needs for the school's final scene
constexpr int freshness_loss = 30;  // per night
constexpr std::array<std::string_view, 6> food_categories{"300", "310", "320", "321", "322", "330"};

bool story() { return cs_main::player.mode == mode_story; }

void set_label(engine::object* o, const std::string& value) {
    if (auto* t = component_on<engine::text>(o)) t->value = value;
}

// Keeps empty pieces, so n separators give n + 1 parts: "32001/70/3" becomes three, and an empty
// string gives one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

// The story's partner for the eighth day: the highest score of 150 or more, never slot 0 or
// the created girl; ties keep the lower slot.
int ending_partner() {
    // The scan includes slots 0 and 9, so a top score there gives 0 and not the runner-up: 200 in
    // slot 9 with 180 in slot 3 means no partner. Starting from 0 with a strict comparison leaves
    // out scores of 0 or less.
    float best = 0.0f;
    int index = 0;
    for (int i = 0; i < 10; ++i)
        if (cs_main::girls[i].score > best) {
            best = cs_main::girls[i].score;
            index = i;
        }
    if (index == 0 || index == 9 || best < static_cast<float>(ending_score)) index = 0;
    return index;
}

}  // namespace

// Expects the weekday of the day just begun, 1 to 7. Day 1 empties the week's grades; days 2 to 7
// write index weekday - 2, so day 4 fills index 2 and day 7 fills index 5.
void cs_loader::daily_girls(int weekday) {
    for (int i = 0; i < 10; ++i) {
        gstats& g = cs_main::girls[i];
        g.dayscore = 0.0f;
        g.kissready = 0;
        g.food /= 2.0f;
        g.drink /= 2.0f;
        if (weekday == 1) {
            g.grades.fill(0);
        } else {
            int grade;
            if (i == 1)
                grade = engine::random::range(15, 35);
            else if (i == 2 && (weekday == 4 || weekday == 7))
                grade = engine::random::range(30, 50);
            else
                grade = engine::random::range(5, 25);
            g.grades[static_cast<std::size_t>(weekday - 2)] = grade;
        }
        if (i <= 7) g.equip = g.bequip;
        if (i != 8 && i != 9)
            for (int& r : g.skillreq)
                if (r > 0) r += 2;
    }
}

// Runs the night as a timed sequence started by on_update: the bookkeeping comes first, the
// counter stands for 2 seconds, the sleepers get 3 more, and then day_loaded hands control back.
// The companion, the bed and the camera are looked up after the waits, since scene objects may
// change meanwhile.
engine::routine cs_loader::f_wait_night() {
    pstats& p = cs_main::player;
    cs_main* m = cs_main::manager();
    // Has to come before the day advances: the night that begins on weekday 6 is the one that ends
    // in the verdict of weekday 7, whose screen shows the portrait.
    if (story() && cs_main::f_check_weekday() == 6) f_save_portrait();
    set_active(gui_loading, true);
    paint_loading(0.0f);
    if (m) {
        m->f_close_all();
        m->f_gui_simple();
    }
    cs_main::gui_state = "disable";
    cs_camera* cam = component_on<cs_camera>(camera_main);
    engine::ref<engine::object> night_view(find("obj_cam_night"));
    if (cam)
        cam->f_camera_lock(camera_mode::fixed, night_view);
    else
        cs_camera::camera_lock = camera_mode::fixed;
    if (auto* s = sky(sky_dome)) s->hour = night_sky_hour;
    set_active(gui_daycount, true);

    ++p.daycount;
    const int w = cs_main::f_check_weekday();
    cs_main::f_stamina_effect(20);
    daily_girls(w);
    if (story() && p.gfref != pillow_partner) p.gfref = no_partner;
    p.limits.fill(0);
    if (engine::random::range(0, 4) == 1) {
        rain_today = true;
        start_routine(f_rain_delay());
    } else {
        rain_today = false;
    }
    if (m && m->f_check_luck("category") == 904) p.equip[charm_slot] = "0";
    // The verdict of weekday 7 has read the old grades by now, so the new week can start from
    // zero.
    if (w == 1) p.grades.fill(0);
    const std::string weekday_name = m ? m->f_weekday_update() : std::string();
    if (engine::object* panel = gui_daycount.get()) {
        std::string day = "日 " + std::to_string(p.daycount);
        if (story()) day += "/" + std::to_string(story_days);
        set_label(panel->find_child("gui_text"), day);
        set_label(panel->find_child("gui_weekday/gui_text"), weekday_name);
    }
    co_await engine::wait_seconds(2.0f);

    p.timecount = morning;
    engine::object* chara = m ? m->obj_chara.get() : nullptr;
    engine::object* bed = find("trigger_bed");
    if (is_girl_partner(p.gfref)) {
        if (chara && bed)
            if (auto* c = chara->get<cs_chara>())
                c->f_instant_sleep(engine::ref<engine::object>(bed));
    } else {
        engine::object* player = m && m->obj_player ? m->obj_player.get() : obj_player.get();
        if (auto* body = component_on<cs_body>(player)) body->f_begin_sleep();
    }
    co_await engine::wait_seconds(3.0f);

    set_active(gui_daycount, false);
    // Lets on_update close the night with f_day_update. On the eighth story day no wait separates
    // this from f_travel, so load_kind is already "level" when on_update looks and the day update
    // is left out; f_level_update then returns day_loaded to 0.
    day_loaded = 2;
    if (p.daycount == story_days && story()) {
        p.gfref = ending_partner();
        p.equip[hand_slot] = "0";
        cs_main::storage.inventory.fill("0");
        f_travel(p.gfref != no_partner ? "scene_school" : "scene_jinja");
        co_return;
    }
    cam = component_on<cs_camera>(camera_main);
    if (cam)
        cam->f_camera_lock(camera_mode::free, {});
    else
        cs_camera::camera_lock = camera_mode::free;
    if (m) m->f_close_all();
    cs_main::gui_state = "none";
    co_await engine::wait_seconds(0.1f);

    if (auto* c = component_on<cs_camera>(camera_main)) c->f_default_height();
    if (auto* s = sky(sky_dome)) s->hour = day_sky_hour;
    // Grades are judged before rent: a sum of 49 means expulsion even with no rent owed, while 50
    // passes and a rent of 1 or more then means eviction. This comes last because f_game_over
    // replaces the gui_state set above.
    if (story() && cs_main::f_check_weekday() == 7) {
        int sum = 0;
        for (int i = 0; i < 6; ++i) sum += p.grades[static_cast<std::size_t>(i)];
        if (sum < pass_mark)
            f_game_over("expulsion");
        else if (p.rent >= 1)
            f_game_over("eviction");
    }
}

engine::routine cs_loader::f_rain_delay() {
    co_await engine::wait_seconds(static_cast<float>(engine::random::range(60, 300)));
    // rain_today is read after the delay, so a dry night that passes meanwhile cancels the rain.
    if (rain_today && cs_main::vr == vr_none)
        if (auto* w = weather(sky_dome)) w->f_rain_start();
}

void cs_loader::f_day_update() {
    day_loaded = 0;
    cs_chara::behavior = "follow";
    if (!house_array) house_array = engine::ref<engine::object>(find("house_array"));
    if (engine::object* house = house_array.get())
        for (engine::object* spot : house->children())
            if (spot->name.find("obj_spawn_top") != std::string::npos)
                if (auto* top = spot->get<cs_spawn_top>()) top->f_daily_update();
    cs_main::girls_count = 0;
    cs_main::player.timecount = morning;
    // The id -1 names no furniture, so every slot is visited; a rack passes its own index, which
    // picks the furniture at the same index of the house list.
    f_food_corrupt(cs_main::storage.inventory, -1);
    f_food_corrupt(cs_main::player.equip, -1);
    for (std::size_t i = 0; i < cs_main::storage.racks.size(); ++i)
        f_food_corrupt(cs_main::storage.racks[i].items, static_cast<int>(i));
}

// Ages a list in place by one night and returns the same list. Entries read id/freshness/portions:
// a bare "32001" becomes "32001/70/3", then drops to 40 and to 10 on the next two nights and stays
// there. Entries outside the food categories are left untouched.
std::vector<std::string>& cs_loader::f_food_corrupt(std::vector<std::string>& tmp_array,
                                                    int array_id) {
    std::size_t count = tmp_array.size();
    const auto& house = cs_main::storage.house;
    // A fridge-like piece of furniture keeps all but its first slot fresh.
    if (array_id >= 0 && static_cast<std::size_t>(array_id) < house.size()) {
        const std::string& furniture = house[static_cast<std::size_t>(array_id)];
        if (furniture.size() >= 5 && furniture.compare(0, 4, "9430") == 0) count = 1;
    }
    for (std::size_t i = 0; i < count && i < tmp_array.size(); ++i) {
        std::string& entry = tmp_array[i];
        const std::string category = entry.substr(0, 3);
        if (std::find(food_categories.begin(), food_categories.end(), category) ==
            food_categories.end())
            continue;
        // Defaults for an entry that is only an id: full freshness, with 5 portions for category
        // 322 and 3 for the rest.
        int freshness = 100;
        int portions = category == "322" ? 5 : 3;
        if (entry.size() >= 6) {
            const std::vector<std::string> parts = split(entry, '/');
            if (parts.size() >= 2) {
                freshness = engine::parse_int_or("0" + parts[1], 0);
                if (parts.size() >= 3) portions = engine::parse_int_or("0" + parts[2], 0);
            }
        }
        if (freshness > 10) freshness -= freshness_loss;
        // A freshness of 35 would fall to 5 and is lifted to 10, and a stored 0 also ends at 10.
        freshness = std::clamp(freshness, 10, 100);
        // Only the first five characters are carried over as the id, so the old freshness and
        // portions are replaced and not appended to.
        entry =
            entry.substr(0, 5) + "/" + std::to_string(freshness) + "/" + std::to_string(portions);
    }
    return tmp_array;
}

}  // namespace game

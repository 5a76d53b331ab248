// The status pages and the counters events show while they run.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/text.h"
#include "engine/routine/routine.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_camera.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/town/cs_arubaito.h"

namespace game {

namespace {

// The skills in the order of player.skills and of the page's rows.
constexpr std::array<const char*, 6> skill_names{"science", "arts",    "sports",
                                                 "social",  "cooking", "fashion"};
// The count covers shown topics only, so the eleventh one shown opens the second column however
// many dislikes were skipped before it.
constexpr int topics_per_column = 10;

// A null root is ignored, which lets the counters below pass their panel without testing it first.
void set(engine::object* root, const std::string& path, std::string_view value) {
    if (root) ui::set_text(root->find_child(path), value);
}

std::string text(std::string_view key) { return cs_message::f_gui_string(key); }

// A need as the page shows it: two decimals at most, halves to even.
std::string percent(float v) {
    // Scaling by 100 before rounding keeps two decimals: 0.125 becomes 12.5, then 12, then 0.12.
    return engine::format_float(std::nearbyint(v * 100.0f) / 100.0f) + "%";
}

int whole(float v) { return static_cast<int>(std::nearbyint(v)); }

// A reference outside 0 to 9 falls back to entry 0, so the page has a record to read. This differs
// from partner_record in the stat effects, which returns null and logs.
const cs_main::gstats& partner() {
    const int ref = cs_main::player.gfref;
    return cs_main::girls[ref >= 0 && ref < 10 ? static_cast<std::size_t>(ref) : 0];
}

}  // namespace

// Switches from the inventory or phone to a status page. The id also becomes gui_state, which
// f_food_effect compares to decide whether to redraw: "stats_player" and "stats_chara" follow
// later bites, while "stats_pillow" shows her half with a hint and is not redrawn there. Any other
// id shows the player's half.
void cs_main::f_stats_success(std::string id) {
    if (auto* inv = engine::component_on<cs_gui_inv>(gui_inv)) inv->f_inv_disappear();
    engine::set_active(gui_inv.get(), false);
    gui_state = id;
    engine::set_active(gui_phone.get(), false);
    engine::object* page = gui_stats.get();
    const bool hers = id == "stats_chara" || id == "stats_pillow";
    engine::set_active(page ? page->find_child("stats_left/chara") : nullptr, hers);
    engine::set_active(page ? page->find_child("stats_left/player") : nullptr, !hers);
    // The texts are filled in while the page is still to be switched on, so it opens with current
    // values.
    if (hers) {
        f_chara_stats();
    } else {
        if (cs_camera* cam = main_camera()) cam->f_default_height();
        f_player_stats();
    }
    engine::set_active(gui_toolbar.get(), false);
    engine::set_active(gui_action.get(), false);
    engine::set_active(page, true);
    engine::set_active(page ? page->find_child("stats_right/gui_hint") : nullptr,
                       id == "stats_pillow");
}

void cs_main::f_player_stats() {
    // The money label is shown before the page is looked up, so it appears even when there is no
    // page to fill.
    engine::set_active(gui_money.get(), true);
    engine::object* page = gui_stats.get();
    if (!page) return;
    set(page, "stats_right/gui_text", player.pname);
    set(page, "stats_left/gui_title", engine::to_upper_utf8(text("status")));
    set(page, "stats_left/player/panel1/gui_title", text("skills"));
    set(page, "stats_left/player/panel2/gui_title", text("feelings"));
    // One index ties the skill's name, its value and its row together: 2 is "sports",
    // player.skills[2] and the row "skill2". Reordering any of them alone would put values under
    // the wrong names.
    for (std::size_t i = 0; i < skill_names.size(); ++i) {
        const std::string row = "stats_left/player/panel1/skill" + std::to_string(i);
        set(page, row + "/gui_legend", text(std::string("t-") + skill_names[i]));
        set(page, row + "/gui_text", std::to_string(player.skills[i]));
    }
    set(page, "stats_left/player/panel2/stats_stamina", std::to_string(player.stamina) + "/20");
    set(page, "stats_left/player/panel2/stats_food", percent(player.food));
    set(page, "stats_left/player/panel2/stats_drink", percent(player.drink));
}

void cs_main::f_chara_stats() {
    engine::object* page = gui_stats.get();
    if (!page) return;
    const gstats& her = partner();
    set(page, "stats_right/gui_text", her.name);
    set(page, "stats_left/gui_title", engine::to_upper_utf8(text("mygf")));
    set(page, "stats_left/chara/panel1/gui_title", text("personality"));
    set(page, "stats_left/chara/panel2/gui_title", text("preferences"));

    std::string column1, column2;
    int shown_topics = 0;
    for (const std::string& topic : her.topics) {
        if (topic.rfind("no", 0) == 0) continue;  // a dislike is not a trait to show
        std::string line = text("t-" + topic);
        // "error" is taken as the sign that the topic has no text, and the raw topic id is shown
        // instead.
        if (line == "error") line = topic;
        (shown_topics++ < topics_per_column ? column1 : column2) += line + "\n";
    }
    set(page, "stats_left/chara/panel1/stats_topics1", column1);
    set(page, "stats_left/chara/panel1/stats_topics2", column2);

    std::string score = std::to_string(whole(her.score));
    // Story mode shows the score out of 150, so 42.5 reads "42/150"; other modes show the number
    // alone.
    if (player.mode == mode_story) score += "/150";
    set(page, "stats_left/chara/panel2/stats_score", score);

    std::string likes;
    for (const std::string& like : her.likes) likes += engine::to_lower_utf8(text(like)) + "\n";
    // With no likes recorded, stars stand in so the panel is not blank.
    if (her.likes.empty()) likes = "*****";
    set(page, "stats_left/chara/panel2/stats_likes_text", likes);
}

void cs_main::f_money_activate() { engine::set_active(gui_money.get(), true); }

// The tennis score and the general counter share one panel, so each branch hides the other's part
// to keep an earlier activity's display from staying up. With vr at vr_none the panel is shown and
// both parts stay as they were.
void cs_main::f_vr_activate() {
    engine::object* panel = gui_vr.get();
    if (!panel) return;
    panel->set_active(true);
    if (vr == vr_tennis) {
        engine::set_active(panel->find_child("gui_tennis"), true);
        engine::set_active(panel->find_child("gui_hp"), false);
    } else if (vr > vr_none) {
        engine::set_active(panel->find_child("gui_hp"), true);
        engine::set_active(panel->find_child("gui_tennis"), false);
    }
}

void cs_main::f_vr_disable() { engine::set_active(gui_vr.get(), false); }

// This pair of labels is shared with the hp, leaf and reward counters, so whichever update ran
// last is what shows.
void cs_main::f_hs_update(std::string amount, std::string name) {
    set(gui_vr.get(), "gui_hp/gui_img/gui_text", amount);
    set(gui_vr.get(), "gui_hp/gui_img/gui_name/gui_text", name);
}

void cs_main::f_hp_update(int amount) {
    // Once hp has reached 0 or less, later calls no longer change it, gains included.
    if (player.hp > 0) {
        player.hp += amount;
        set(gui_vr.get(), "gui_hp/gui_img/gui_name/gui_text", "HP");
        set(gui_vr.get(), "gui_hp/gui_img/gui_text", std::to_string(player.hp));
    }
    // Only a hit the player survives blurs the view. Outside a lost water gun battle the clearing
    // routine starts on every call, gains too, and it does nothing if no blur is set.
    if (amount < 0 && player.hp > 0)
        if (cs_camera* cam = main_camera()) cam->blur = true;
    // A hit that takes more than the last point still loses the battle.
    if (player.hp <= 0 && vr == vr_water_gun)
        f_close_all();
    else
        start_routine(f_blur_disable());
}

engine::routine cs_main::f_blur_disable() {
    co_await engine::wait_seconds{0.5f};
    // The camera is looked up again after the half second, since the one that was blurred may be
    // gone by then.
    if (cs_camera* cam = main_camera(); cam && cam->blur) cam->blur = false;
}

void cs_main::f_arubaito_update(int amount) {
    engine::object* spot = world().find("trigger_arubaito");
    auto* job = engine::component_on<cs_arubaito>(spot);
    if (!job) return;
    // An amount of 0 while leaves remain just redraws the counter.
    job->leaves_done += amount;
    set(gui_vr.get(), "gui_hp/gui_img/gui_text",
        std::to_string(job->leaves_done) + "/" + std::to_string(job->leaves_total));
    set(gui_vr.get(), "gui_hp/gui_img/gui_name/gui_text", "葉 (leaves)");
    // A job with no leaves yet is just starting, not done.
    if (job->leaves_total > 0 && job->leaves_done == job->leaves_total) {
        // The job ends when the count meets the total exactly, as when 1 is added to 9 of 10. The
        // panel is hidden before the job's own ending runs.
        engine::set_active(gui_vr.get(), false);
        job->f_event_end();
    }
}

void cs_main::f_arubaito1_update(int amount) {
    set(gui_vr.get(), "gui_hp/gui_img/gui_text", std::to_string(amount) + " ￥");
    set(gui_vr.get(), "gui_hp/gui_img/gui_name/gui_text", "支払 (reward)");
}

void cs_main::f_tennis_update(float amount1, float amount2) {
    // Only the displayed numbers are floored. The winner is decided on the raw amounts, so 45.7
    // beats 45.2 although both show as 45.
    const int mine = static_cast<int>(std::floor(amount1));
    const int hers = static_cast<int>(std::floor(amount2));
    std::string left, right;
    // While vr is set the counters show progress towards 90. The result form appears only once vr
    // is vr_none, so the final update has to come after that change.
    if (vr != vr_none) {
        left = std::to_string(mine) + "/90";
        right = std::to_string(hers) + "/90";
    } else {
        const bool won = amount1 > amount2;  // a tie goes to her
        left = (won ? "WIN:" : "LOSE:") + std::to_string(mine);
        right = (won ? "LOSE:" : "WIN:") + std::to_string(hers);
    }
    set(gui_vr.get(), "gui_tennis/gui_img/gui_text", left);
    set(gui_vr.get(), "gui_tennis/gui_img1/gui_text", right);
}

void cs_main::f_wgun_update(int amount) {
    // The charge borrows the money label, and the next f_money_update writes the balance back over
    // it.
    auto* label = gui_money ? gui_money->get_in_children<engine::text>(true) : nullptr;
    if (label) label->value = "charge: " + std::to_string(amount) + " %";
}

}  // namespace game

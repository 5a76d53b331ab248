#pragma once
// The manager on the interface root. Its statics are the whole shared game state for the life
// of the process: the player, the girls, the settings and the stored things, the parsed data
// documents, the fixed id lists and the interface state. Components reach the instance through
// gui_ref and read and write the records directly.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/math.h"
#include "engine/resource/resource_fields.h"
#include "engine/resource/resources.h"
#include "engine/scene/component.h"
#include "game/core/records.h"
#include "game/core/xml_index.h"

namespace engine {
class material;
}

namespace game {

class cs_main : public engine::component {
public:
    using pstats = game::pstats;
    using gstats = game::gstats;
    using settings = game::settings;
    using item_rack = game::item_rack;
    using cstored = game::cstored;
    using cstats = game::cstats;

    // The data documents, by the first digit of an item id or by use.
    enum class data_doc { underwear, clothes, items, food, recipes, message, system };

    // The starting values of the shared state below that are not their type's empty value,
    // written once for both the declarations and reset_statics().
    struct initial {
        static constexpr int total_holds = 13;
        static constexpr int total_poses = 12;
        static constexpr const char* version = "version 1.0.1";
        static constexpr int bgm = 1;  // 1 lets scenes play their music
        static constexpr const char* gui_state = "disable";
        static constexpr const char* req_action = "none";
        static inline const std::array<std::string, 10> achievements_ref{
            "0", "90010", "90606", "93020", "90016", "31029", "90009", "0", "93018", "0"};
        static inline const std::vector<std::string> icecream_array{
            "31031", "31032", "31033", "31034", "31035", "31036", "31037", "31038"};
        static inline const std::array<std::string, 1> sell_array{"0"};
        static inline const std::array<std::string, 1> stack_allow{"910"};
        static inline const std::array<std::string, 23> zoom_allow{
            "300", "310", "320", "321", "322", "330", "500", "510", "520", "550", "551", "811",
            "900", "905", "906", "907", "908", "909", "920", "930", "931", "940", "998"};
        static inline const std::array<std::string, 5> house_allow{"941", "942", "943", "944",
                                                                   "946"};
        static inline const std::array<std::string, 2> recycle_disallow{"902", "910"};
        static inline const std::array<std::string, 4> shelf_disallow{"910", "940", "945", "947"};
        static inline const std::array<std::string, 2> sit_disallow{"906", "90703"};
        static inline const std::array<std::string, 3> inv_disallow{"90601", "90602", "90605"};
        static inline const std::array<std::string, 8> holds_onehand{
            "none",    "pf_wgun",    "obj_leek",   "obj_tennis_racket",
            "pf_wcan", "obj_pencil", "pf_balloon", "pf_balloon1"};
    };

    // Shared state. Everything here returns to these values with reset_statics().
    static inline int total_holds = initial::total_holds;
    static inline int total_poses = initial::total_poses;
    static inline pugi::xml_document xml_underwear;
    static inline pugi::xml_document xml_clothes;
    static inline pugi::xml_document xml_items;
    static inline pugi::xml_document xml_food;
    static inline pugi::xml_document xml_recipes;
    static inline pugi::xml_document xml_message;
    static inline pugi::xml_document xml_system;
    static inline std::string version = initial::version;
    static inline bool debug = false;
    static inline pstats player;
    static inline cstats chara;
    static inline std::array<gstats, 10> girls;
    static inline settings sett;
    static inline cstored storage;
    static inline int vr = 0;  // running event (codes in game/core/codes.h), 0 none
    static inline int bgm = initial::bgm;
    static inline int girls_count = 0;
    static inline std::array<std::string, 10> achievements_ref = initial::achievements_ref;
    static inline std::vector<std::string> icecream_array = initial::icecream_array;
    static inline std::array<std::string, 1> sell_array = initial::sell_array;
    static inline std::array<std::string, 1> stack_allow = initial::stack_allow;
    static inline std::array<std::string, 23> zoom_allow = initial::zoom_allow;
    static inline std::array<std::string, 5> house_allow = initial::house_allow;
    static inline std::array<std::string, 2> recycle_disallow = initial::recycle_disallow;
    static inline std::array<std::string, 4> shelf_disallow = initial::shelf_disallow;
    static inline std::array<std::string, 2> sit_disallow = initial::sit_disallow;
    static inline std::array<std::string, 3> inv_disallow = initial::inv_disallow;
    static inline std::array<std::string, 8> holds_onehand = initial::holds_onehand;
    static inline std::vector<std::string> recipes;
    static inline std::vector<std::string> recipescafe;
    static inline std::string gui_state = initial::gui_state;
    static inline engine::ref<engine::object> chase_agent;
    static inline engine::ref<engine::object> action_trigger;
    static inline engine::ref<engine::object> action_details;
    static inline std::string req_action = initial::req_action;
    static inline engine::ref<engine::object> npc_spot;
    static inline engine::ref<engine::object> interact_spot;
    static inline int rack_id = 0;
    static inline engine::ref<engine::object> date_spot;
    static inline engine::ref<engine::object> bench_spot;
    static inline engine::ref<engine::object> walk_spot;
    static inline engine::ref<engine::object> gui_ref;
    static inline int kiss_counter = 0;  // physics steps
    static inline float height_diff = 0.0f;
    static inline float shoe_diff = 0.0f;
    static inline bool mobile = false;
    static inline bool toggle_run = false;

    // Process-start values of every static above (the test fixture runs it through
    // engine::statics; a new game resets only its own share, see f_newgame_reset).
    static void reset_statics();

    // Set in the scene: the seven documents in this order, the language statistics and hair.
    std::shared_ptr<const engine::text_asset> underwear_index, clothes_index, item_index,
        food_index, recipe_index, message_index, system_index;
    std::shared_ptr<const engine::text_asset> xml_lang;
    std::shared_ptr<const engine::text_asset> xml_hair;
    std::string spr_no_item, spr_cn_run, spr_cn_walk;  // sprite paths
    std::string spr_gui_rand, spr_gui_close, spr_gui_action, spr_gui_heart, spr_gui_sit,
        spr_gui_sit1;

    // Found under the root at start-up.
    engine::ref<engine::object> gui_money, gui_vr, gui_inv, gui_sell, gui_map, gui_tr, gui_tl,
        gui_tl_img, gui_tl_cogwheel, gui_stats, gui_kiss, gui_ufo, gui_details, gui_btns, gui_book,
        gui_title, gui_piano, gui_action, gui_toolbar, gui_sit_btn, gui_phone_btn, gui_phone,
        gui_drop_btn, gui_mess, gui_skillreq, gui_req, gui_announce, gui_game_end, gui_pocky,
        gui_infobox, info_title, info_img, info_desc;
    int check_bench_counter = 120;  // frames
    int update_spr_counter = 0;
    engine::ref<engine::object> gui_fps;
    int m_frameCounter = 0;
    float m_timeCounter = 0.0f;
    float m_lastFramerate = 0.0f;
    engine::ref<engine::object> obj_player;
    engine::ref<engine::object> obj_chara;
    std::string xpath_lang = "[not(@lang)]";
    engine::ref<engine::object> cn_controls, cn_btns;
    // Set in the scene: the shared item materials (the ending's pillow takes mat_item).
    std::shared_ptr<engine::material> mat_item, mat_item2;
    // The pick-up left on what is put down.
    engine::template_ref pf_item_obtain;
    int clock_hour = 8;  // the clock the phone shows
    float clock_minute = 0.0f;

    // Start-up, the documents and the texts
    void on_enable() override;
    void on_start() override;
    // Once per process (only while gui_ref is unset).
    void f_initialize();
    void f_find_player();
    // Parses the seven text assets into the seven documents, in order.
    void f_load_xml();
    std::string f_item_name(std::string_view id);
    std::string f_item_desc(std::string_view id);
    static int f_check_weekday();
    std::string f_weekday_update();
    std::string f_lang_stats(std::string_view code);
    std::string f_lang_full(std::string_view code);
    void f_tr_disable();
    static pugi::xml_document& document(data_doc d);
    static const xml_index& index(data_doc d);
    // Re-reads the uid index of a document after it was parsed or changed.
    static void reindex(data_doc d);
    // The item document of an item id by its first digit.
    static data_doc item_document(std::string_view id);
    // The language the texts are shown in: the settings' code when the language document
    // lists it, else "en".
    static const std::string& lang_code();

private:
    std::string item_text(std::string_view id, const char* element);
    void find_panels(engine::object& root);
    static void read_languages(const engine::text_asset* lang_doc);

    static inline std::array<xml_index, 7> indexes_;
    static inline std::vector<std::string> languages_;  // codes the language document lists

public:
    // The rest of the start-up, the frame loop and the clock
    // Settings, display, panels, money, clock: after the documents and the roster.
    void f_startup_apply();
    void on_update() override;
    void f_toggle_fps();
    engine::routine f_fps_update();
    engine::routine f_time_update();
    void f_clock_tick();  // one tick of the clock routine
    static void switch_collisions(const engine::object* player, const engine::object* chara);

    // Stat effects and the rent
    // The manager instance through gui_ref, or null before start-up.
    static cs_main* manager();
    static void f_stamina_effect(int stamina_req);
    static void f_money_update(int amount);
    static void f_grade_effect(int change);
    void f_grd_effect(int change);
    static void f_skill_effect(std::string_view skill, float change);
    void f_skl_effect(std::string_view skill, int change);
    static void f_intimacy_effect(float change);
    void f_int_effect(int change);
    int f_check_luck(std::string_view kind);
    void f_spend_luck(int value);
    void f_food_effect(std::string food, int target);
    void f_rent_pay();
    void f_rent_close();

    // New game and roster
    void f_racks_clear();
    void f_girls_clear();
    std::vector<std::string>& f_array_shuffle(std::vector<std::string>& list);
    void f_build_rbook();
    void f_newgame_reset();
    static const std::string& default_name(int slot);
    void f_chara_build();

    // Interface states and the close step
    void f_close_all();
    void f_restore_all();
    static void f_gui_restore();
    void f_gui_simple();
    void f_title_enable();
    void f_title_disable();
    void f_book_open(std::string id);
    void f_dots_clear();

    // The yes/no requests
    void f_req_confirm();
    void f_req_close();
    void f_day_req();
    void f_savedel_req(int slot);
    void f_req_table();

    // The hand slot
    static std::string f_check_hold(int who);

    // Nights
    // The delayed trip home after the school survey: a timed cover after one second.
    void f_level_delay();
    engine::routine f_lvl_delay();

    // The action button and the interaction spots
    // The action button (and the key E): the activity of the spot in action_trigger.
    void f_action_btn();
    // 1 the avatar is undressed, 2 the girlfriend is, 3 during a kiss, 0 none.
    int f_check_nude();
    void f_gui_invite();
    // The body-pillow partner (only with gfref 8): 1 held, 2 lying somewhere with the hand
    // empty, 3 lying somewhere with something else in the hand, 0 otherwise.
    int f_check_pillow();

    // Seat menus and the hair salon
    // The seat menu of bench_spot (its child "trigger_menu", for a swim ring the ring's own
    // menu two levels up); null when there is none.
    engine::object* f_triggers_check();
    void f_triggers_e();
    void f_triggers_activate();
    void f_triggers_reset();
    void f_hairstyle_player();
    // Sets the companion aside for a scene the avatar plays at `pos`: out of the way, off the
    // navigation mesh, sitting on the ground unless she already does.
    static void park_companion(engine::object& chara, const engine::vec3& pos,
                               const engine::quat& rot);

    // Girlfriend actions, kiss entry and event helpers
    void f_dinner_end();
    static void f_date_prepare();
    void f_chara_action();
    static bool f_check_hungry(int level);
    bool f_check_wet();
    bool f_player_space(std::string_view mode);
    bool f_player_space_forward();
    void f_gui_kiss();
    void f_request_food();
    void f_gui_pocky();
    void f_gui_pocky1();
    void f_gui_pocky2();
    void f_ride_end(int ride_score);
    engine::routine f_rd_end(int ride_score);

    // Status pages and event counters
    void f_vr_activate();
    void f_vr_disable();
    void f_chara_stats();
    void f_player_stats();
    void f_stats_success(std::string id);
    void f_money_activate();
    void f_hs_update(std::string amount, std::string name);
    void f_hp_update(int amount);
    void f_arubaito_update(int amount);
    void f_arubaito1_update(int amount);
    void f_tennis_update(float amount1, float amount2);
    void f_wgun_update(int amount);
    engine::routine f_blur_disable();

    // The item info box
    void f_infobox(engine::object* cell_ref);

private:
    // The 3D detail view of an item in front of the camera.
    // False when the item's model is missing.
    bool f_details(pugi::xml_node item, std::string_view category, int photo,
                   const std::string& title, const std::string& desc, const std::string& text);

public:
    // Panel buttons
    void f_inv_btn();
    void f_phone_fast();
    void f_sit_btn();
    void f_gui_tr(int kind);
    void f_cinv_btn();
    void f_toggle_run();
    void f_toggle_zoom();
    void f_phone_btn();
    void f_pstats_btn();
    void f_stats_btn();
    // The camera's answer once the inventory view is in place: "inv_player" or "inv_chara".
    void f_inv_success(std::string id);

    // Items: prices, buying, selling, picking up and dressing after a drop
    // The price in yen of a value (a stack counts up to 99 units); outside the sell counters
    // the worn charm's luck changes it. At the counter it also writes the price label.
    int f_sell_price(const std::string& id);
    void f_item_buy(const std::string& item_id);
    void f_sell();
    engine::routine f_btn_reset(engine::ref<engine::object> btn);
    // True when the item was taken (into the hand or the bag).
    bool f_item_obtain(const std::string& item_id);
    void f_obtain_final();
    void f_obtain_simple(const std::string& item_id);
    // Dresses the wearer of the open screen after the slot of `slot` took `value`.
    void f_slot_change(const std::string& slot, const std::string& value);
    void f_house_lock();
    void f_spawn_rack(int id);
    std::optional<std::string> f_gacha_open(const std::string& id);

    // The held item: the toolbar by what is held, and putting a float or the pillow down
    void f_hold_update();
    void f_drop_btn();
    // With block_override (the avatar went into the water) no posture or space test holds the
    // drop back, and the pillow is thrown whatever seat is near.
    void f_item_drop_pre(bool block_override);
    void f_item_drop(engine::ref<engine::object> bench_detect);

    // The body pillow put on a seat, thrown, or lifted for its status page
    void f_pillow(engine::ref<engine::object> bench_detect);
    static void f_pillow_multiple();  // removes a pillow that is not in the hand
    void f_dinner_pillow();           // the body pillow thanks for a meal she sat at
    void f_pillow_stats();

private:
    // The seat near the drop point: the last one the query gives, a pending date seat first.
    engine::object* drop_seat(const engine::vec3& at);
    bool slide_refused(const engine::object& seat, std::string_view uid);
};

}  // namespace game

#pragma once
// The scene loader: the one component that lives for the whole process. A component asks for a
// scene by writing level_to_load and then load_kind "level"; the loader covers the screen,
// destroys the player, closes the panels, loads the scene, waits for the new "obj_player",
// re-links camera and manager, runs the story-end check, uncovers and prepares the scene.
// A load_kind of "day" starts the night instead. A scene whose file is missing or damaged sends
// the player back to the title with a notice. The nights (cs_loader_night.cpp) and the
// story's endings (cs_loader_endings.cpp) live on the same component.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine {
class texture;
}

namespace game {

class cs_loader : public engine::component {
public:
    engine::ref<engine::object> steam;
    engine::ref<engine::object> gui_main;
    engine::ref<engine::object> sky_dome;
    engine::ref<engine::object> camera_main;
    engine::ref<engine::object> gui_daycount;
    engine::ref<engine::object> gui_loading;
    engine::ref<engine::object> gui_loading_add;
    engine::ref<engine::object> gui_white;
    engine::ref<engine::object> gui_game_end;
    float gui_loading_alpha = 1.0f;  // -1 idle (overlay hidden)
    float gui_white_alpha = 0.0f;
    engine::colour tmp_col{1.0f, 1.0f, 1.0f, 1.0f};
    static inline std::string load_kind;      // "level", "day" or empty
    static inline std::string level_to_load;  // emptied when the load starts
    int day_loaded = 0;                       // 0 no night, 1 night running, 2 night done
    int player_loaded = 0;                    // 1 once the new scene's player is found
    engine::ref<engine::object> obj_player;
    engine::ref<engine::object> obj_chara;
    static inline int scene_flag = 0;  // 1: the next cover fades by the frame time
    static inline int flag_title = 1;  // 2: hand the start scene to the title when reached

    static void reset_statics();

    // The travel request every scene change writes.
    static void f_travel(const std::string& scene) {
        level_to_load = scene;
        load_kind = "level";
    }

    void on_start() override;
    void on_update() override;

    void f_level_update();
    void f_show_title();
    void f_fade_white();

    // Nights and days.
    engine::routine f_wait_night();
    void f_day_update();
    static std::vector<std::string>& f_food_corrupt(std::vector<std::string>& tmp_array,
                                                    int array_id);
    template <std::size_t N>
    static std::array<std::string, N>& f_food_corrupt(std::array<std::string, N>& tmp_array,
                                                      int array_id) {
        std::vector<std::string> v(tmp_array.begin(), tmp_array.end());
        f_food_corrupt(v, array_id);
        for (std::size_t i = 0; i < N; ++i) tmp_array[i] = v[i];
        return tmp_array;
    }
    engine::routine f_rain_delay();
    bool rain_due() const { return rain_today; }

    // The story's endings.
    void f_check_game_end();
    void f_game_end();
    engine::routine f_game_final();
    void f_game_over(const std::string& kind);
    std::string f_get_grades();
    static void f_save_portrait();
    // The portrait last read for the game-over photo (kept when a file does not decode).
    static inline std::shared_ptr<engine::texture> portrait;

    // Frames spent waiting for a scene's player (a content error past a few seconds).
    int awaiting_frames = 0;
    static constexpr int awaiting_warn_frames = 300;

private:
    void boot();
    void paint_loading(float alpha);
    void cover_step();
    void load_frame();
    void arrival_step();
    void prepare_postures();
    bool night_step();
    void daily_girls(int weekday);
    // True when the scene just built failed to load; the trip then turns back to the title.
    bool load_failed();
    void failure_notice();

    bool rain_today = false;
    std::string failed_scene;  // the scene that failed; its notice waits for the title
    bool title_failed = false;
    engine::ref<engine::object> house_array;
};

}  // namespace game

#pragma once
// The townspeople's spawner on each map's "npc_creator". At load it works out the day's lesson
// from the day count, places the teacher and the classmates who have already come, makes
// visitors one at a time and, on Sundays, seats a story girl on a fixed spot. The clock calls
// it when lessons start and end. Its looks tables dress the visitors and the cafe's guests.
#include <array>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_npc_create : public engine::component {
public:
    using obj_ref = engine::ref<engine::object>;

    obj_ref pf_npc;       // a visitor's template
    obj_ref pf_npc_girl;  // a classmate's template; without it no girl comes
    obj_ref tmp_npc;      // the townsperson made last
    obj_ref parent_girls, parent_visitors;
    int school_state = 0;  // 0 before lessons, 1 during, 2 after
    int school_class = 0;  // 0 none, 1 and 2 classroom, 3 sports ground
    int map = 0;
    int npc_count = 0;  // visitors made since the scene loaded
    obj_ref wp_class, wp_sports, wp_current;
    obj_ref sunday_spot;

    std::array<std::string, 5> hair_short_array{"short", "2mtail", "shizuku", "yuu", "2bun"};
    std::array<std::string, 9> hair_long_array{"long",     "long2",  "braid",  "2braid", "2tail",
                                               "ponytail", "2rtail", "2stail", "medium"};
    std::array<std::string, 2> hat_array{"51010", "51012"};
    std::array<std::string, 2> backpack_array{"81101", "81102"};

    static const std::array<std::string, 54> name_array;
    static const std::array<std::string, 13> hair_array;
    static const std::array<std::string, 13> hair_col_array;
    static const std::array<std::string, 25> tights_array;
    static const std::array<std::string, 11> shoes_array;

    void on_start() override;

    void f_school_start(int bell);
    void f_school_end();
    void f_npc_create();
    void f_girl_spawn(int npc_id, int teleport);

private:
    engine::routine f_load();
    engine::routine f_girls_create();
    engine::routine f_loop_create();
    engine::routine f_shrine_visitors();
    void f_sunday(int w);
    void f_ring_bell();
    engine::object* child_of(const obj_ref& root, const char* name) const;
};

}  // namespace game

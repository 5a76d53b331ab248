#pragma once
// A display spot: shows the stored item of one slot of one stored array as the 3D model
// "obj_spawned" (the item's own model, or the small box for what has none or is too big for a
// shelf), placed and dressed by its category. It rebuilds when it first runs and whenever the
// item operations, the cooking place, the cafe or a meal change its slot; house furniture hands
// its house slot to its own nested spots as their rack. Once a day a garden plant shown in the
// house grows.
#include <limits>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class object;
}

namespace game {

class cs_spawn_top : public engine::component {
public:
    std::string array_ref;  // "house_array", "table_array", "rack_array", "cook_array", ...
    int array_id = 0;       // the slot in that array
    int rack_id = 0;        // the rack of "rack_array" and "cook_array" spots, 1..34

    void on_start() override;
    void f_spawn_top();
    void f_daily_update();

private:
    // The slot shown; null (and nothing to rebuild) when the spot names none.
    std::string* slot();
    // The look fields of an item's entry, read once per rebuild.
    struct entry;
    // The template shown: the item's own model or the box, by the two box tests.
    engine::object* choose_model(const entry& e, const std::string& uid,
                                 const std::string& category, bool& box);
    void place(engine::object& o, const std::string& value, const std::string& category);
    void dress(engine::object& o, const entry& e, const std::string& category, bool box,
               const std::string& photo);
    void second_portion(engine::object& o, const std::string& category);
    void food_pickup(engine::object& o, const std::string& value, const std::string& category);
    engine::object* table_icon() const;

    float mesh_bottom = std::numeric_limits<float>::infinity();  // model units
};

}  // namespace game

/*
 * Checks which model a cs_spawn_top spot shows for the item stored at its place, and how that
 * model is sized, placed, coloured and made available for pick-up. A test writes a value into a
 * storage or cafe array, spot() or a house layout creates spots that point at it by array_ref,
 * array_id and rack_id, and the first frame or a direct f_spawn_top call builds the child
 * obj_spawned. The leading uid of the value is looked up in the small item, food and clothes
 * documents loaded by SetUp. Storage, the cafe arrays, gfref and vr are static, so rows set the
 * ones they depend on before building.
 */
#include "game/items/cs_spawn_top.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/colour.h"
#include "engine/data/data_folder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/interaction/cs_action.h"
#include "game/looks/item_look.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_screen.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// Several uids share a model file, so that a difference between them must come from the uid. 94003
// and the food 30002 both use pf_big, yet one keeps its model and the other becomes a box; 94004
// and 94501 both use pf_low, yet one is lifted and the other isn't.
const char* items_doc = R"(<index>
  <item><uid>94201</uid><file>item3d/pf_rack</file></item>
  <item><uid>94101</uid><file>item3d/pf_curtains</file></item>
  <item><uid>94401</uid><file>item3d/pf_small</file></item>
  <item><uid>94003</uid><tex>t/wood</tex><file>item3d/pf_big</file></item>
  <item><uid>94004</uid><tex>t/wood</tex><file>item3d/pf_low</file></item>
  <item><uid>94501</uid><tex>t/wood</tex><file>item3d/pf_low</file></item>
  <item><uid>94601</uid><file>item3d/pf_small</file></item>
  <item><uid>94701</uid><tex>t/wood</tex><file>item3d/pf_small</file></item>
  <item><uid>90901</uid><tex>t/frame</tex><file>item3d/pf_photo</file></item>
  <item><uid>90201</uid><tex>t/cover</tex><file>item3d/none</file></item>
</index>)";
// 30001 is the one entry with a colour. 31001 has no texture, which is enough to turn it into a
// box although its model is the same small one. There is no entry for 30999, which the rebuild
// test relies on.
const char* food_doc = R"(<index>
  <item><uid>30001</uid><tex>t/food</tex><file>item3d/pf_small</file><color>#FF0000</color></item>
  <item><uid>30002</uid><tex>t/food</tex><file>item3d/pf_big</file></item>
  <item><uid>31001</uid><file>item3d/pf_small</file></item>
  <item><uid>33011</uid><tex>t/food</tex><file>item3d/pf_small</file></item>
</index>)";
const char* clothes_doc = R"(<index>
  <item><uid>60101</uid><tex>t/shirt</tex><file>item3d/pf_small</file></item>
</index>)";

class CsSpawnTopTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        m = &start();
        // The pick-ups that the cooking test looks for under a dish carry the name of this
        // template.
        m->pf_item_obtain.root =
            engine::ref<object>(engine::resources::load_template("items/pf_item_obtain"));
        cs_main::xml_items.load_string(items_doc);
        cs_main::xml_food.load_string(food_doc);
        cs_main::xml_clothes.load_string(clothes_doc);
        // The reindex has to come after the loads, since it works from what the documents then
        // contain.
        for (auto d :
             {cs_main::data_doc::items, cs_main::data_doc::food, cs_main::data_doc::clothes})
            cs_main::reindex(d);
    }
    // A spot (turned a quarter to the left) under a parent; `siblings` are more children of
    // that parent.
    cs_spawn_top& spot(const std::string& array_ref, int array_id, const std::string& siblings = "",
                       int rack = 0) {
        // The siblings text is pasted straight after the first child, so it must be empty or begin
        // with a comma. The spot stands at (1, 0, 2) and its forward is -x.
        object& parent = spawn(R"({"name": "place", "children": [
            {"name": "obj_spawn_top", "position": [1, 0, 2], "rotation": [0, -90, 0],
             "components": [{"type": "cs_spawn_top", "array_ref": ")" +
                               array_ref + R"(", "array_id": )" + std::to_string(array_id) +
                               R"(, "rack_id": )" + std::to_string(rack) + "}]}" + siblings + "]}");
        return *parent.find_child("obj_spawn_top")->get<cs_spawn_top>();
    }
    // Null means that the spot shows nothing.
    static object* shown(cs_spawn_top& s) { return s.owner().find_child("obj_spawned"); }
    // Takes the first renderer found, inactive ones included, and gives null when it has no
    // material k. The object must have a renderer, as the pointer is used unchecked.
    static engine::material* material(object& o, std::size_t k) {
        auto* r = o.get_in_children<engine::renderer>(true);
        const auto& list = r->materials();
        return k < list.size() ? list[k].get() : nullptr;
    }
    static bool is_box(object& o) { return o.find_child("box") != nullptr; }

    cs_main* m = nullptr;
};

TEST_F(CsSpawnTopTest, ShelvesShowSmallModelsAndTheBoxForTheRest) {
    struct row {
        const char* value;
        bool box;
    } rows[] = {
        {"30001/100", false},  // a small food: its own model
        {"30002", true},       // a food too big for a shelf
        {"94003", false},      // a "940" item keeps its model whatever its size
        {"60101", true},       // clothes on a rack
        {"31001", true},       // no texture
    };
    for (const row& r : rows) {
        // Rack 5 and item 3 must match the rack_id and array_id given to spot() on the next line,
        // or the spot would read another slot.
        cs_main::storage.racks[5].items[3] = r.value;
        cs_spawn_top& s = spot("rack_array", 3, "", 5);
        step_frames(1);
        object* o = shown(s);
        ASSERT_TRUE(o) << r.value;
        EXPECT_EQ(is_box(*o), r.box) << r.value;
        EXPECT_EQ(o->parent(), &s.owner());
        // Compared without alpha. Only 30001 brings a colour of its own; the boxes and the
        // uncoloured 94003 come out as 6A6A6A.
        EXPECT_EQ(engine::to_html(material(*o, 0)->color(), false),
                  r.box ? "6A6A6A" : (std::string(r.value) == "30001/100" ? "FF0000" : "6A6A6A"))
            << r.value;
        w().destroy(s.owner().parent());
        step_frames(1);
    }
}

TEST_F(CsSpawnTopTest, ARebuildReplacesTheModelAndBadSpotsChangeNothing) {
    cs_main::storage.racks[5].items[0] = "30001";
    cs_spawn_top& s = spot("rack_array", 0, "", 5);
    step_frames(1);
    object* first = shown(s);
    ASSERT_TRUE(first);
    // "0" is an empty slot: the old model must be destroyed within the call itself, with no frame
    // in between.
    cs_main::storage.racks[5].items[0] = "0";
    s.f_spawn_top();
    EXPECT_TRUE(first->is_destroyed());
    EXPECT_EQ(shown(s), nullptr);

    cs_main::storage.racks[5].items[0] = "30001";
    s.f_spawn_top();
    object* kept = shown(s);
    ASSERT_TRUE(kept);
    // Rack ids 0 and 35 and the name fridge_array are refused before anything is cleared, so the
    // model already shown has to survive all three calls.
    for (const auto& [ref, rack] :
         {std::pair{"rack_array", 0}, std::pair{"rack_array", 35}, std::pair{"fridge_array", 5}}) {
        s.array_ref = ref;
        s.rack_id = rack;
        s.f_spawn_top();
        EXPECT_FALSE(kept->is_destroyed()) << ref << " " << rack;
    }
    s.array_ref = "rack_array";
    s.rack_id = 5;
    // Here the place is valid and only the uid is unknown. That still counts as a rebuild, so the
    // old model goes and nothing takes its place.
    cs_main::storage.racks[5].items[0] = "30999";  // no entry: left empty
    s.f_spawn_top();
    EXPECT_EQ(shown(s), nullptr);
}

TEST_F(CsSpawnTopTest, TheHomeTableShowsItsIconWhenEmptyAndDishesForTwo) {
    const std::string icon = R"(, {"name": "trigger_table", "children": [{"name": "obj_ico"}]})";
    struct row {
        const char* value;
        int gfref;
        bool icon;
        float forward;  // of the shown dish
        bool second;
    } rows[] = {
        {"0", 2, true, 0.0f, false},
        {"30001", 2, false, 0.21f, false},
        {"33011", 0, false, 0.0f, false},
        {"33011", 2, false, 0.0f, true},
    };
    for (const row& r : rows) {
        cs_main::player.gfref = r.gfref;
        // The table reads rack 2 although the spot's own rack_id is left at 0.
        cs_main::storage.racks[2].items[0] = r.value;
        cs_spawn_top& s = spot("table_array", 0, icon);
        step_frames(1);
        object& place = *s.owner().parent();
        EXPECT_EQ(place.find_child("trigger_table/obj_ico")->active_self(), r.icon) << r.value;
        object* o = shown(s);
        EXPECT_EQ(o != nullptr, std::string(r.value) != "0") << r.value;
        if (o) {
            const engine::transform& t = s.transform();
            EXPECT_LT(
                engine::distance(o->transform().position(), t.position() + t.forward() * r.forward),
                1e-4f)
                << r.value;
            // The second dish hangs under the first and has the same name, so it is looked for in
            // o and not in the spot. Its distance of 0.42 is still measured from the spot, in
            // world units.
            object* copy = o->find_child("obj_spawned");
            EXPECT_EQ(copy != nullptr, r.second) << r.value << " " << r.gfref;
            if (copy) {
                EXPECT_LT(engine::distance(copy->transform().position(),
                                           t.position() + t.forward() * 0.42f),
                          1e-4f);
            }
        }
        w().destroy(&place);
        step_frames(1);
    }
}

TEST_F(CsSpawnTopTest, HouseFurniturePlacesItselfAndHandsItsSlotToItsOwnSpots) {
    // Slot 7's neighbour stands a unit to its side: a two-place item moves half of it.
    cs_main::storage.house[7] = "94401";
    // A rack placed in house slot 9 shows the contents of storage rack 9. Item 1 is filled below
    // and item 0 is not, so one of its spots gets a model and the other stays empty.
    cs_main::storage.house[9] = "94201";
    // The field after the uid is the curtain's weight: 40 here, and 0 for the plain value in slot
    // 4.
    cs_main::storage.house[3] = "94101/40";
    cs_main::storage.house[4] = "94101";
    cs_main::storage.racks[9].items[1] = "30001";
    object& house = spawn(R"({"name": "house_array", "children": [
        {"name": "obj_spawn_top7", "components": [{"type": "cs_spawn_top", "array_ref": "house_array", "array_id": 7}]},
        {"name": "obj_spawn_top8", "position": [1, 0, 0], "components": [{"type": "cs_spawn_top", "array_ref": "house_array", "array_id": 8}]},
        {"name": "obj_spawn_top9", "position": [5, 0, 0], "components": [{"type": "cs_spawn_top", "array_ref": "house_array", "array_id": 9}]},
        {"name": "obj_spawn_top3", "scale": [2, 2, 2], "components": [{"type": "cs_spawn_top", "array_ref": "house_array", "array_id": 3}]},
        {"name": "obj_spawn_top4", "components": [{"type": "cs_spawn_top", "array_ref": "house_array", "array_id": 4}]}]})");
    // The rack's own spots exist only once the rack has been built, so they need a frame after it.
    step_frames(2);
    object* two = house.find_child("obj_spawn_top7/obj_spawned");
    ASSERT_TRUE(two);
    EXPECT_NEAR(two->transform().position().x, 0.5f, 1e-4f);

    object* rack = house.find_child("obj_spawn_top9/obj_spawned");
    ASSERT_TRUE(rack);
    // The spot inside the rack takes its rack_id from the array_id of the house spot that holds
    // the rack. Without that it could not find its items.
    EXPECT_EQ(rack->find_child("obj_spawn_top1")->get<cs_spawn_top>()->rack_id, 9);
    EXPECT_TRUE(rack->find_child("obj_spawn_top1/obj_spawned"));
    EXPECT_FALSE(rack->find_child("obj_spawn_top0/obj_spawned"));

    object* open = house.find_child("obj_spawn_top3/obj_spawned");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->transform().local_scale(), vec3(2.0f));  // the spot's own scale
    // The weight must reach both the action and the mesh's first blend shape, or the curtain would
    // look different from what its action holds.
    EXPECT_EQ(open->find_child("trigger_action")->get<cs_action>()->curtain_weight(), 40.0f);
    EXPECT_EQ(open->get<engine::skinned_mesh_renderer>()->get_blend_shape_weight(0), 40.0f);
    EXPECT_EQ(open->transform().position().y, 0.0f);  // curtains are never lowered
    object* plain = house.find_child("obj_spawn_top4/obj_spawned");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->get<engine::skinned_mesh_renderer>()->get_blend_shape_weight(0), 0.0f);
}

TEST_F(CsSpawnTopTest, HouseSpotsOfAnyScaleMoveTwoPlaceFurnitureHalfWayAndFramePhotosAlike) {
    // The same pair of house slots a unit apart, its spots at the house's scale or at 100: the
    // two-place item lands half-way and a framed photo comes out five times its model's size.
    cs_main::storage.house[7] = "94401";
    cs_main::storage.house[9] = "90901/0/1";
    // A shift made in the spot's local units would pass at scale 1 and land 100 times too far at
    // scale 100. The photo tests the same for size: a world scale of 5 needs a local scale of 5
    // under the first spot and 0.05 under the second.
    for (float scale : {1.0f, 100.0f}) {
        const std::string s = std::to_string(scale);
        object& house = spawn(
            R"({"name": "house_array", "children": [
            {"name": "obj_spawn_top7", "scale": [)" +
            s + "," + s + "," + s +
            R"(], "components": [{"type": "cs_spawn_top", "array_ref": "house_array", "array_id": 7}]},
            {"name": "obj_spawn_top8", "position": [1, 0, 0], "components": [{"type": "cs_spawn_top", "array_ref": "house_array", "array_id": 8}]},
            {"name": "obj_spawn_top9", "position": [3, 0, 0], "scale": [)" +
            s + "," + s + "," + s +
            R"(], "components": [{"type": "cs_spawn_top", "array_ref": "house_array", "array_id": 9}]}]})");
        step_frames(2);
        object* two = house.find_child("obj_spawn_top7/obj_spawned");
        ASSERT_TRUE(two) << scale;
        EXPECT_NEAR(two->transform().position().x, 0.5f, 1e-4f) << scale;
        object* photo = house.find_child("obj_spawn_top9/obj_spawned");
        ASSERT_TRUE(photo) << scale;
        EXPECT_NEAR(photo->transform().lossy_scale().x, 5.0f, 1e-3f) << scale;
        w().destroy(&house);
        step_frames(1);
    }
}

TEST_F(CsSpawnTopTest, ModelsStandOnTheirLowestVertexExceptFlatOnes) {
    struct row {
        const char* array_ref;
        const char* value;
        // The bottom lies 0.5 below the origin and the lift is 100 times that, so 50. The second
        // row keeps the mesh and changes the uid, the third keeps the uid and changes the array;
        // neither is lifted.
        float lift;
    } rows[] = {{"rack_array", "94004", 50.0f},  // a unit cube's bottom at -0.5 model units
                {"rack_array", "94501", 0.0f},
                {"ema_array", "94004", 0.0f}};
    for (const row& r : rows) {
        // Both places hold the value, so array_ref alone decides which one is read.
        cs_main::storage.racks[5].items[0] = r.value;
        cs_main::storage.ema[0] = r.value;
        cs_spawn_top& s = spot(r.array_ref, 0, "", 5);
        step_frames(1);
        object* o = shown(s);
        ASSERT_TRUE(o) << r.value;
        EXPECT_NEAR(o->transform().position().y, r.lift, 1e-3f) << r.array_ref << " " << r.value;
        w().destroy(s.owner().parent());
        step_frames(1);
    }
    // This uid leans by 15 degrees about x, and its child named scale is switched off.
    cs_main::storage.racks[5].items[0] = "94701";
    cs_spawn_top& tilted = spot("rack_array", 0, "", 5);
    step_frames(1);
    EXPECT_NEAR(shown(tilted)->transform().local_euler_angles().x, 15.0f, 1e-3f);
    EXPECT_FALSE(shown(tilted)->find_child("scale")->active_self());
}

TEST_F(CsSpawnTopTest, APhotoShowsItsFileOnlyWhileItExists) {
    // The width of 4 identifies this picture when it is read back from the material.
    engine::texture picture(4, 2, engine::texture_format::rgb24);
    ASSERT_TRUE(engine::data_folder::write_bytes("tuzk_scr02.png", picture.encode_png()));
    ASSERT_TRUE(engine::data_folder::write_bytes("tuzk_scr07.png", picture.encode_png()));
    struct row {
        const char* value;
        bool picture;
    } rows[] = {{"90901/0/2", true}, {"90901/0/7", false}, {"90901", false}};
    for (const row& r : rows) {
        cs_main::storage.racks[5].items[0] = r.value;
        cs_spawn_top& s = spot("rack_array", 0, "", 5);
        step_frames(1);
        object* o = shown(s);
        ASSERT_TRUE(o) << r.value;
        // The picture belongs to the second material. That material must exist even when there is
        // no picture, and then has no texture.
        engine::material* second = material(*o, 1);
        ASSERT_TRUE(second) << r.value;
        const auto tex = second->main_texture();
        EXPECT_EQ(tex != nullptr, r.picture) << r.value;
        if (tex) {
            EXPECT_EQ(tex->width(), 4);
        }
        w().destroy(s.owner().parent());
        step_frames(1);
    }
    // The same value showed a picture before its file was removed. A new spot must find it gone,
    // so a picture remembered from the earlier build would fail here.
    engine::data_folder::remove("tuzk_scr02.png");
    cs_main::storage.racks[5].items[0] = "90901/0/2";
    cs_spawn_top& s = spot("rack_array", 0, "", 5);
    step_frames(1);
    EXPECT_EQ(material(*shown(s), 1)->main_texture(), nullptr);
}

TEST_F(CsSpawnTopTest, CookedFoodCanBeTakenFromCookingPlacesAndAtTheCafeJob) {
    struct row {
        const char* array_ref;
        int vr;
        bool pickup;
    } rows[] = {{"cook_array", 0, true},
                {"cafecook_array", 0, true},
                {"cafe_array", 0, false},
                {"cafe_array", vr_cafe_job, true},
                {"rack_array", vr_cafe_job, false}};
    for (const row& r : rows) {
        cs_main::vr = r.vr;
        // The same dish goes into rack 5 and both cafe arrays, so the rows differ only in
        // array_ref and vr.
        cs_main::storage.racks[5].items[1] = "30001/80/2";
        cs_cafe::cafecook_array[1] = "30001/80/2";
        cs_cafe::cafe_array[1] = "30001/80/2";
        cs_spawn_top& s = spot(r.array_ref, 1, "", 5);
        step_frames(1);
        object* o = shown(s);
        ASSERT_TRUE(o) << r.array_ref;
        object* pickup = o->find_child("pf_item_obtain");
        EXPECT_EQ(pickup != nullptr, r.pickup) << r.array_ref << " " << r.vr;
        if (pickup) {
            EXPECT_EQ(pickup->get<cs_action>()->action, "obtain");
            // The pick-up keeps the whole value, so the fields after the uid are not lost when the
            // dish is taken.
            EXPECT_EQ(pickup->get<cs_action>()->obtain, "30001/80/2");
        }
        w().destroy(s.owner().parent());
        step_frames(1);
    }
}

TEST_F(CsSpawnTopTest, ACafeDishIsSharedOnlyWhenThePlayerOrderedWithAPartner) {
    object& player = spawn(R"({"name": "obj_player"})");
    object& guest = spawn(R"({"name": "npc_customer"})");
    cs_cafe::cafe_array[2] = "33011";
    for (object* customer : {&guest, &player}) {
        // Both passes have a partner, so a second dish for the guest would mean that the customer
        // was ignored.
        cs_main::player.gfref = 3;
        cs_spawn_top& s = spot(
            "cafe_array", 2, R"(, {"name": "obj_screen", "components": [{"type": "cs_screen"}]})");
        // The customer has to be set before the dish is built, because the choice between one dish
        // and two is made during f_spawn_top.
        s.owner().parent()->find_child("obj_screen")->get<cs_screen>()->customer_ref =
            engine::ref<object>(customer);
        s.f_spawn_top();
        EXPECT_EQ(shown(s)->find_child("obj_spawned") != nullptr, customer == &player)
            << customer->name;
        w().destroy(s.owner().parent());
        step_frames(1);
    }
}

}  // namespace
}  // namespace game

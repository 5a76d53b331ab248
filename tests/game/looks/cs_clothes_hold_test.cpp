// The held item: the object in the right hand with its hold pose, placed against the frozen
// reference pose whatever the character is doing, coloured from the item document, and the
// recorded item restored after an activity lent the hand something.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/colour.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "engine/testing/world_test.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/item_look.h"
#include "game/registry.h"
#include "game/town/cs_npc.h"
#include "tests/game/looks/looks_fixture.h"

namespace game {
namespace {

using engine::object;

// Dresses characters through the same calls for every test and reads what ends up in the hand: the
// object's name, its materials and the animator's states.
class ClothesHoldTest : public testing::LooksTest {
protected:
    void SetUp() override {
        testing::LooksTest::SetUp();
        cs_main* m = cs_main::manager();
        // The manager gets private copies, so a test that recolours them cannot change the loaded
        // materials other tests receive.
        m->mat_item = own_copy("materials/mat_item");
        m->mat_item2 = own_copy("materials/mat_item2");
    }
    static std::shared_ptr<engine::material> own_copy(const std::string& path) {
        return std::make_shared<engine::material>(*engine::resources::load<engine::material>(path));
    }
    // Builds a dressed character ready to hold something. Both components are initialised before
    // the body is rebuilt, and the clothes are updated last, on the finished body. The extra text
    // is appended to the component list and so begins with a comma.
    cs_clothes& person(const std::string& name, const std::string& extra = "") {
        object& o = character(name, extra);
        auto& clothes = *o.get<cs_clothes>();
        looks(o).f_initialize();
        clothes.f_initialize();
        looks(o).f_body_rebuild();
        clothes.f_clothes_update();
        return clothes;
    }
    // The next row gets a fresh character of the same name.
    void gone(cs_clothes& c) {
        w().destroy(&c.owner());
        // The frame lets the destruction finish before a character of the same name is spawned.
        // The reference passed in must not be used afterwards.
        step_frames(1);
    }
    static engine::animator& anim(cs_clothes& c) { return *c.get<engine::animator>(); }
    static std::string held_name(const cs_clothes& c) {
        return c.obj_hold ? c.obj_hold->name : "none";
    }
    // Needs a held object with a renderer and at least slot + 1 materials; nothing is checked
    // here, so tests call it only after a successful change.
    static engine::material& held_material(cs_clothes& c, std::size_t slot) {
        return *c.obj_hold->get_in_children<engine::renderer>(true)->materials()[slot];
    }
};

// Each row picks up an item while the character walks and faces away from the axes, then puts the
// character into the reference pose and measures the object there. A placement worked out from the
// walking pose would miss the table's values.
TEST_F(ClothesHoldTest, TheHeldObjectTakesItsTablePlaceInTheFrozenPoseWhateverTheCharacterDoes) {
    struct row {
        const char* id;
        const char* name;
        const char* state;
        int layer;
        float time;
        engine::vec3 turn, offset;
    };
    const row rows[] = {
        {"90001/0/3",
         "obj_phone",
         "metarig|Holds",
         1,
         4.0f / 13.0f,
         {0, 0, 0},
         {-0.0006f, 0.0003f, 0.0008f}},
        {"90004",
         "obj_pencil",
         "metarig|RHand",
         2,
         12.0f / 13.0f,
         {25, 90, 0},
         {0.0003f, -0.0008f, 0.00047f}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        cs_clothes& c = person("obj_player");
        object& self = c.owner();
        const engine::quat facing = engine::euler(0.0f, 73.0f, 0.0f);
        self.transform().set_rotation(facing);
        anim(c).play("metarig|Walk", 0);
        // Twenty frames carry the walk well away from its first pose, so the arm is not near the
        // reference by chance.
        step_frames(20);

        c.f_change_hold(r.id);
        ASSERT_TRUE(c.obj_hold);
        EXPECT_EQ(c.obj_hold->name, r.name);
        EXPECT_EQ(c.obj_hold->parent(), c.body_hand_r.get());
        EXPECT_EQ(c.obj_hold->layer(), 12);
        const engine::anim_state_info hold = anim(c).current_state(r.layer);
        EXPECT_TRUE(hold.is_name(r.state));
        // No frame has passed since the change, so the normalized time is still the one the pose
        // was started at: 4/13, about 0.308, for the phone and 12/13, about 0.923, for the pencil.
        EXPECT_NEAR(hold.normalized_time, r.time, 1e-5f);
        // Facing and walk are back, and the animator runs again.
        EXPECT_NEAR(engine::angle(self.transform().rotation(), facing), 0.0f, 1e-3f);
        EXPECT_TRUE(anim(c).current_state(0).is_name("metarig|Walk"));
        EXPECT_TRUE(anim(c).enabled());

        // In the reference pose, unturned, the object has the table's turn and offset.
        self.transform().set_rotation(engine::identity_quat());
        anim(c).play("metarig|AAAIdle", 0);
        // An update of zero seconds applies the reference pose to the bones at once without moving
        // time on.
        anim(c).update(0.0f);
        const engine::quat hand = c.body_hand_r->transform().rotation();
        // The character now has no turn of its own, so the object's world rotation can be compared
        // directly with the table's turn.
        EXPECT_NEAR(engine::angle(c.obj_hold->transform().rotation(), engine::euler(r.turn)), 0.0f,
                    0.05f);
        // The local position is turned by the hand's rotation but not scaled, which gives the
        // offset along world axes in the hand's own units. The table's values are as small as
        // 0.0003, hence the tolerance of 1e-7.
        const engine::vec3 offset = hand * c.obj_hold->transform().local_position();
        EXPECT_NEAR(glm::distance(offset, r.offset), 0.0f, 1e-7f);
        gone(c);
    }
}

TEST_F(ClothesHoldTest, EmptyingTheHandResetsPoseAndCapsuleAndAnInactiveCharacterIsLeftAlone) {
    // The capsule starts with radius 0.8, different from the 0.42 expected below, so the check
    // proves that taking an item writes the size.
    cs_clothes& c = person("obj_player", R"(, {"type": "capsule_collider", "radius": 0.8})");
    c.f_change_hold("90001");
    EXPECT_FLOAT_EQ(c.get<engine::capsule_collider>()->radius, 0.42f);
    EXPECT_FLOAT_EQ(c.get<engine::capsule_collider>()->height, 1.6f);
    // Kept only to print its address if the search below fails; the object itself is gone by then
    // and must not be read through this pointer.
    object* phone = c.obj_hold.get();
    for (const int posture_code : {posture::standing, posture::final_scene}) {
        SCOPED_TRACE(posture_code);
        cs_chara::sit_state = posture_code;
        // In the first pass a phone is already held, so this also replaces one phone with another
        // before the hand is emptied.
        c.f_change_hold("90001");
        c.f_change_hold("0");
        EXPECT_FALSE(c.obj_hold);
        // Layers 1 and 4 must both fall back to their empty states, whichever posture is set.
        EXPECT_TRUE(anim(c).current_state(1).is_name("metarig|HoldNone"));
        EXPECT_TRUE(anim(c).current_state(4).is_name("metarig|HoldSNone"));
    }
    // Searching by name also catches a replaced phone that was merely detached from the hand.
    EXPECT_EQ(w().find("obj_phone"), nullptr) << phone;

    c.f_change_hold("31002");
    c.owner().set_active(false);
    // The change is ignored while the character is inactive and is not made up for later: once
    // active again, the hand still has item 31002, the taiyaki.
    c.f_change_hold("90001");
    c.owner().set_active(true);
    EXPECT_EQ(held_name(c), "obj_taiyaki");
}

TEST_F(ClothesHoldTest, ASmallerBodyHoldsAProportionallySmallerObject) {
    cs_clothes& c = person("obj_player");
    c.f_change_hold("90001");
    const float full = c.obj_hold->transform().lossy_scale().y;
    const float full_body = c.owner().transform().local_scale().y;
    cs_main::player.bscale = 0.1f;
    looks(c.owner()).f_body_rebuild();
    const float small_body = c.owner().transform().local_scale().y;
    // Without a body that really shrank, both ratios below would be 1 and the comparison would
    // prove nothing.
    ASSERT_LT(small_body, full_body);
    // The item is taken again because its size is measured on a fresh hold, after the rebuild.
    c.f_change_hold("90001");
    // Both sides are fractions of the full size: a body at 0.9 of its height must hold a phone at
    // 0.9 of its world scale.
    EXPECT_NEAR(c.obj_hold->transform().lossy_scale().y / full, small_body / full_body, 1e-4f);
}

TEST_F(ClothesHoldTest, TheObjectIsColouredOnItsOwnMaterialsAndAPhotoShowsNoSecondTexture) {
    cs_clothes& c = person("obj_player");
    const auto held_tex = engine::resources::load<engine::texture>("textures/clothes/held");
    c.f_change_hold("30001");
    EXPECT_EQ(held_material(c, 0).get_texture("_MainTex"), held_tex);
    EXPECT_EQ(held_material(c, 0).get_colour("_Color"), *engine::parse_html_colour("#C83030"));
    c.f_change_hold("90001");
    EXPECT_EQ(held_material(c, 0).get_colour("_Color"), item_look::item_grey)
        << "no colour: the item grey";

    // This item uses two material slots. The first takes the texture as usual, while the second is
    // left with no texture and plain white instead of the item grey.
    c.f_change_hold("90900/0/2");
    EXPECT_EQ(held_material(c, 0).get_texture("_MainTex"), held_tex);
    EXPECT_EQ(held_material(c, 1).get_texture("_MainTex"), nullptr);
    EXPECT_EQ(held_material(c, 1).get_colour("_Color"), engine::colour::white);
    // The shared item materials keep their own look.
    EXPECT_EQ(cs_main::manager()->mat_item->get_texture("_MainTex"), nullptr);
    // Had the colours been written to the shared materials, the white given to the second slot
    // above would show up here.
    EXPECT_NE(cs_main::manager()->mat_item2->get_colour("_Color"), engine::colour::white);
}

// Whether the record returns depends on what is held: 90001, 90004 and 90005 give way to it, as
// does an empty hand, but 30001 stays although the record says 31002. A record of "0" leaves the
// hand empty.
TEST_F(ClothesHoldTest, RestoringPutsTheRecordBackOverATemporaryObjectOnly) {
    struct row {
        const char* who;
        const char* extra;
        const char* lent;    // what an activity put in the hand, "0" none
        const char* record;  // slot 8 of the record the character reads
        const char* after;
    };
    const row rows[] = {
        {"obj_player", "", "90001", "0", "none"},
        {"obj_player", "", "90004", "31002", "obj_taiyaki"},
        {"obj_player", "", "30001", "31002", "obj_cola"},
        {"obj_player", "", "0", "30001", "obj_cola"},
        {"girl", R"(, {"type": "cs_ref", "ref_id": 3})", "90001", "31003", "obj_chocolate"},
        {"npc", R"(, {"type": "cs_npc"}, {"type": "cs_ref", "ref_id": 3})", "90005", "30001",
         "obj_cola"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.who) + " " + r.lent + " " + r.record);
        cs_clothes& c = person(r.who, r.extra);
        cs_main::player.equip[hand_slot] = r.record;
        // A decoy: a character that wrongly reads this girl's record would end up with 31021,
        // which no row expects.
        cs_main::girls[3].equip[hand_slot] = "31021";
        if (auto* npc = c.get<cs_npc>()) {
            cs_main::player.equip[hand_slot] = "0";
            // The townsperson also has ref_id 3, so this row shows that its own clothes_array is
            // read before the girl's record, which still holds the decoy.
            npc->clothes_array[hand_slot] = r.record;
        } else if (std::string(r.who) == "girl") {
            // The player's slot is emptied, so a girl who read it by mistake would end with
            // nothing in her hand.
            cs_main::player.equip[hand_slot] = "0";
            cs_main::girls[3].equip[hand_slot] = r.record;
        }
        c.f_change_hold(r.lent);
        c.f_restore_hold();
        EXPECT_EQ(held_name(c), r.after);
        gone(c);
    }
}

TEST_F(ClothesHoldTest, ABadEntryLeavesTheHandEmptyAndTheBodyRunning) {
    cs_clothes& c = person("obj_player");
    // Adds an item that has a texture but names a model file that does not exist, so the lookup
    // succeeds and the loading fails.
    pugi::xml_node item = cs_main::xml_items.child("index").append_child("item");
    item.append_child("uid").text().set("90098");
    item.append_child("tex").text().set("textures/clothes/held");
    item.append_child("file").text().set("holds/nothing_here");
    // The entry was added straight to the document, so the index has to be rebuilt before the item
    // can be found by its id.
    cs_main::reindex(cs_main::data_doc::items);
    const engine::quat facing = engine::euler(0.0f, 40.0f, 0.0f);
    c.owner().transform().set_rotation(facing);
    anim(c).play("metarig|Walk", 0);
    for (const char* bad : {"90098", "90000", "9x001", ""}) {
        SCOPED_TRACE(bad);
        // A good item goes in first, so an empty hand afterwards proves that the failed change
        // removed the old object.
        c.f_change_hold("90001");
        c.f_change_hold(bad);
        EXPECT_FALSE(c.obj_hold);
        // Placing an object borrows the body for the reference pose. A failed change must still
        // leave the animator running, the walk playing and the 40 degree facing in place.
        EXPECT_TRUE(anim(c).enabled());
        EXPECT_TRUE(anim(c).current_state(0).is_name("metarig|Walk"));
        EXPECT_NEAR(engine::angle(c.owner().transform().rotation(), facing), 0.0f, 1e-3f);
    }
    EXPECT_TRUE(logged_containing("holds/nothing_here"));
    // The two failures are told apart in the log: 90098 is reported by its file, 90000 by its
    // missing entry.
    EXPECT_TRUE(logged_containing("'90000' has no entry with a texture"));
}

// Derives from the plain world test because the set-up above replaces the manager's materials with
// copies, which would hide what the boot scene assigns.
class BootItemMaterialsTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
};

TEST_F(BootItemMaterialsTest, TheRigGivesTheManagerBothSharedItemMaterialsInTheItemGrey) {
    ASSERT_TRUE(load_scene("boot"));
    const cs_main* m = cs_main::manager();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->mat_item);
    ASSERT_TRUE(m->mat_item2);
    // Compares the material objects, not their looks: both are grey, so the colour checks alone
    // would not notice one material used for both fields.
    EXPECT_NE(m->mat_item, m->mat_item2);
    EXPECT_EQ(m->mat_item->color(), item_look::item_grey);
    EXPECT_EQ(m->mat_item2->color(), item_look::item_grey);
}

}  // namespace
}  // namespace game

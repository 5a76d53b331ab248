// What a character wears as objects: skinned garments grafted onto the body's bones, the rules
// between shirt, dress, skirt, shoes and wrist items, and the rigid items on bones and hair.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/skinning.h"
#include "engine/resource/resources.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_skirt.h"
#include "game/town/cs_npc.h"
#include "tests/game/looks/looks_fixture.h"

namespace game {
namespace {

using engine::object;

class ClothesWearTest : public testing::LooksTest {
protected:
    // The owner's four set-up steps on a character of the committed model.
    cs_clothes& person(const std::string& name, const std::string& extra = "",
                       const std::string& scale = "[1, 1, 1]") {
        // The four calls follow one order: looks, clothes, body rebuild, then dressing from the
        // record. Tests that want other items must therefore write the record before calling this.
        object& o = character(name, extra, scale);
        auto& clothes = *o.get<cs_clothes>();
        looks(o).f_initialize();
        clothes.f_initialize();
        looks(o).f_body_rebuild();
        clothes.f_clothes_update();
        return clothes;
    }
    // Shapes read here: 5 for the skirt, 7 for the tights, 10 for long sleeves and 11 for short
    // ones.
    static float body_shape(cs_clothes& c, int i) {
        return c.mesh_body->get<engine::skinned_mesh_renderer>()->get_blend_shape_weight(i);
    }
    // Shape 0 of the shirt's own mesh fits it to the body size. A shirt must be worn, as obj_shirt
    // is followed without a check.
    static float shirt_fit(cs_clothes& c) {
        return c.obj_shirt->get_in_children<engine::skinned_mesh_renderer>(true)
            ->get_blend_shape_weight(0);
    }
    // Only direct children are counted, so a bone of the same name deeper down does not add to the
    // number. Each comparison adds 0 or 1.
    static int children_named(object* parent, const std::string& name) {
        int n = 0;
        for (object* c : parent->children()) n += c->name == name;
        return n;
    }
    // A grafted bone lies on its body bone with no offset and no turn. The w of the rotation is
    // taken without its sign because q and -q are the same turn. A failed ASSERT leaves this
    // helper only, and the calling test goes on.
    static void expect_on_bone(object* bone, object* body) {
        ASSERT_TRUE(bone);
        EXPECT_EQ(bone->parent(), body);
        EXPECT_NEAR(glm::length(bone->transform().local_position()), 0.0f, 1e-5f);
        const engine::quat q = bone->transform().local_rotation();
        EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-5f);
    }
};

TEST_F(ClothesWearTest, TheDefaultRecordIsWornWithEveryGarmentBoneOnItsBodyBone) {
    cs_clothes& c = person("obj_player");
    ASSERT_TRUE(c.obj_shirt);
    ASSERT_TRUE(c.obj_skirt);
    ASSERT_TRUE(c.obj_shoes);
    // The garment's root stays under the character while its bones move over to the body's bones,
    // so the two have to be cleaned up separately when it comes off.
    EXPECT_EQ(c.obj_shirt->parent(), &c.owner());
    expect_on_bone(c.shirt_metarig.get(), c.body_metarig.get());
    expect_on_bone(c.shirt_chest.get(), c.body_chest.get());
    expect_on_bone(c.shirt_upper_arm_l.get(), c.body_upper_arm_l.get());
    // Each garment is checked on a bone of its own kind, such as a skirt bone for the skirt and a
    // toe for the shoes, besides the bones that several garments share.
    expect_on_bone(c.skirt_skirt_r_002.get(), c.body_skirt_r_002.get());
    expect_on_bone(c.shoes_toe_l.get(), c.body_toe_l.get());
    EXPECT_EQ(c.obj_shirt->layer(), 12);
    // The polo shirt has short sleeves: the watch shows.
    EXPECT_FLOAT_EQ(body_shape(c, 11), 100.0f);
    // Shapes 10 and 11 exclude each other: long sleeves set 10, short sleeves set 11, and without
    // a shirt both are 0.
    EXPECT_FLOAT_EQ(body_shape(c, 10), 0.0f);
    EXPECT_TRUE(c.wrist_visible);
    ASSERT_TRUE(c.obj_wrist_r);
    EXPECT_TRUE(c.obj_wrist_r->active_self());
    EXPECT_FLOAT_EQ(body_shape(c, 5), 100.0f) << "an \"800\" skirt";
    EXPECT_NE(c.owner().get<cs_skirt>(), nullptr);
    EXPECT_FLOAT_EQ(shirt_fit(c), 100.0f) << "full size";
    // Without shared item materials in the scene each garment keeps its own, textured.
    for (object* g : {c.obj_shirt.get(), c.obj_skirt.get(), c.obj_shoes.get()}) {
        const auto& mats = g->get_in_children<engine::renderer>(true)->materials();
        // This has to be an ASSERT, since the next lines read the first material.
        ASSERT_FALSE(mats.empty());
        ASSERT_TRUE(mats[0]) << g->name;
        EXPECT_TRUE(mats[0]->main_texture()) << g->name;
    }
}

TEST_F(ClothesWearTest, LongSleevesHideTheWristItemsButAnUpperArmBand) {
    // Both wrists carry something here: the right keeps its default "55010" and the left gets a
    // "551" band, so one sleeve is tested against both kinds of item.
    cs_main::player.equip[left_wrist_slot] = "55101";
    cs_main::player.equip[shirt_slot] = "60003";
    cs_clothes& c = person("obj_player");
    EXPECT_FLOAT_EQ(body_shape(c, 10), 100.0f);
    EXPECT_FLOAT_EQ(body_shape(c, 11), 0.0f);
    EXPECT_FALSE(c.wrist_visible);
    EXPECT_FALSE(c.obj_wrist_r->active_self()) << "\"55010\" under the sleeve";
    EXPECT_TRUE(c.obj_wrist_l->active_self()) << "a \"551\" band stays";
    expect_on_bone(c.shirt_hand_r.get(), c.body_hand_r.get());

    // A watch put on now is made hidden; taking the shirt off shows it again.
    c.f_change_wrist_r("55012");
    // The new watch is made but switched off, so putting on a wrist item must look at the sleeve
    // already worn and not just at the item.
    EXPECT_FALSE(c.obj_wrist_r->active_self());
    // "0" takes the shirt off. The watch is switched on again as the same object, so
    // f_change_shirt has to refresh the wrist items too.
    c.f_change_shirt("0");
    EXPECT_TRUE(c.obj_wrist_r->active_self());
    EXPECT_TRUE(c.wrist_visible);
    EXPECT_FLOAT_EQ(body_shape(c, 10), 0.0f);
    EXPECT_FLOAT_EQ(body_shape(c, 11), 0.0f);
    EXPECT_FALSE(c.obj_shirt);
}

TEST_F(ClothesWearTest, ADressTakesTheSkirtOffAndANonDressBringsItBack) {
    cs_clothes& c = person("obj_player");
    // The test writes the record itself and then asks for the change, so that the rules reading
    // the record and the shirt being put on agree.
    cs_main::player.equip[shirt_slot] = "61007";
    c.f_change_shirt("61007");
    EXPECT_FALSE(c.obj_skirt);
    // The kept uid is what lets the skirt return once the dress is gone.
    EXPECT_EQ(cs_main::player.equip[skirt_slot], "80002") << "the record keeps the skirt";
    EXPECT_FLOAT_EQ(body_shape(c, 5), 0.0f);
    EXPECT_FALSE(c.owner().get<cs_skirt>()->miniskirt) << "a \"610\" sways long";
    // Asking for the skirt directly must not get round the dress: no object is made and shape 5
    // stays at 0.
    c.f_change_skirt("80002");
    EXPECT_FALSE(c.obj_skirt) << "no skirt under a dress";
    EXPECT_FLOAT_EQ(body_shape(c, 5), 0.0f);

    cs_main::player.equip[shirt_slot] = "60106";
    c.f_change_shirt("60106");
    // No call here asks for the skirt, so f_change_shirt itself has put "80002" back from the
    // record, together with its shape and the short sway.
    ASSERT_TRUE(c.obj_skirt);
    EXPECT_FLOAT_EQ(body_shape(c, 5), 100.0f);
    EXPECT_TRUE(c.owner().get<cs_skirt>()->miniskirt);
}

TEST_F(ClothesWearTest, PuttingTheSameGarmentOnAgainLeavesOneSetOfBones) {
    cs_clothes& c = person("obj_player");
    // Each change must take the old bones off the body as well as the old garment. They no longer
    // hang below the garment, so removing it alone would leave up to three sets here.
    for (int i = 0; i < 3; ++i) c.f_change_shirt("60106/1");
    for (int i = 0; i < 2; ++i) c.f_change_shoes("72000");
    // A frame runs before the counting, so the numbers describe the settled scene.
    step_frames(1);
    // The expected number is how many worn garments bring that bone: the neck comes from the shirt
    // alone, the chest from shirt and skirt, and the metarig from all three.
    EXPECT_EQ(children_named(c.body_neck.get(), "neck"), 1);
    EXPECT_EQ(children_named(c.body_chest.get(), "chest"), 2) << "shirt and skirt";
    EXPECT_EQ(children_named(c.body_metarig.get(), "metarig"), 3) << "shirt, skirt and shoes";
    EXPECT_EQ(children_named(c.body_foot_r.get(), "foot.R"), 1);
    EXPECT_EQ(children_named(&c.owner(), "pf_shirt_short"), 1);
}

// A grafted bone keeps the world size it had in the garment, also on a body whose size differs
// from the garment's along one axis.
TEST_F(ClothesWearTest, AGraftedBoneKeepsItsWorldScale) {
    // The body is twice as tall as it is wide. With equal axes a mistake in the order of scaling
    // and grafting could cancel out and go unseen.
    cs_clothes& c = person("obj_player", "", "[1, 2, 1]");
    object& self = c.owner();
    // Pointers to members let one loop cover several garments: pf is the template, path finds the
    // bone in an ungrafted copy, and grafted is the same bone after dressing.
    struct row {
        engine::ref<object> cs_clothes::*pf;
        const char* path;
        engine::ref<object> cs_clothes::*grafted;
    };
    const row rows[] = {
        {&cs_clothes::pf_shoes, "metarig", &cs_clothes::shoes_metarig},
        {&cs_clothes::pf_shoes, "metarig/thigh.R/shin.R", &cs_clothes::shoes_shin_r},
        {&cs_clothes::pf_shoes, "metarig/thigh.L/shin.L/foot.L/toe.L", &cs_clothes::shoes_toe_l},
        {&cs_clothes::pf_skirt, "metarig/hips/bone_skirt_l.001", &cs_clothes::skirt_skirt_l_001},
        {&cs_clothes::pf_skirt, "metarig/hips/hips.001/thigh.R", &cs_clothes::skirt_thigh_r},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        // The same garment made and attached as dressing makes it, left ungrafted.
        object* bare = w().instantiate(*(c.*r.pf));
        // The whole scale is divided by the single y value, so the axes keep their proportions:
        // [1, 2, 1] over 2 would give [0.5, 1, 0.5].
        bare->transform().set_local_scale(self.transform().local_scale() /
                                          looks(self).default_scale.y);
        bare->set_parent(&self, true);
        // The path works only on the bare copy, because in the worn garment the bones have already
        // left it for the body.
        const engine::vec3 want = bare->find_child(r.path)->transform().lossy_scale();
        object* bone = (c.*r.grafted).get();
        ASSERT_TRUE(bone);
        const engine::vec3 got = bone->transform().lossy_scale();
        // The tolerance is a share of the wanted size, one part in ten thousand, so large and tiny
        // scales are held to the same accuracy.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f * std::abs(want[i]));
        // The copy goes before the next row, so that only the worn garments remain on the
        // character.
        w().destroy(bare);
    }
}

TEST_F(ClothesWearTest, TheBodysAnimationMovesTheGraftedGarment) {
    cs_clothes& c = person("obj_player");
    auto* skin = c.obj_shirt->get_in_children<engine::skinned_mesh_renderer>(true);
    const auto& data = c.obj_shirt->get_in_children<engine::mesh_renderer>(true)->mesh_data;
    // Works out the shirt's vertices on the spot from the bones as they stand at the call, so two
    // calls around a bone change can be compared.
    auto posed = [&] {
        std::vector<engine::mat4> bones;
        skin->bone_matrices(bones);
        engine::mesh out;
        engine::pose_mesh(*data, bones, skin->shape_weights(), out);
        return out.positions;
    };
    const std::vector<engine::vec3> before = posed();
    // The body's bone is turned, not the shirt's. The shirt can follow only because its arm bone
    // is a child of this one.
    c.body_upper_arm_r->transform().set_local_euler_angles({0, 0, 60});
    const std::vector<engine::vec3> after = posed();
    // The largest distance is taken, not the average, because much of the shirt does not hang on
    // the right arm and may stay where it is.
    float moved = 0.0f;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved = std::max(moved, glm::distance(before[i], after[i]));
    EXPECT_GT(moved, 0.05f) << "the sleeve follows the arm";

    // The body's animator still poses the body's own bones, not the garment's.
    c.owner().get<engine::animator>()->update(0.0f);
    // The grafted bone has the same name as the body bone it hangs on, so this checks that the
    // animator did not pick the wrong one and move it.
    EXPECT_EQ(c.shirt_upper_arm_r->parent(), c.body_upper_arm_r.get());
    EXPECT_NEAR(glm::length(c.shirt_upper_arm_r->transform().local_position()), 0.0f, 1e-5f);
    // After the 60 degree turn w was cos 30°, about 0.87. A value near 1 shows that the animator
    // has written the rest pose over it.
    EXPECT_NEAR(std::abs(c.body_upper_arm_r->transform().local_rotation().w), 1.0f, 1e-3f)
        << "the rest pose again";
}

TEST_F(ClothesWearTest, ShoesDecideTheTightsShape) {
    struct row {
        const char* tights;
        const char* shoes;
        float shape;
    } rows[] = {
        {"70001", "72101", 0}, {"70001", "72000", 100}, {"70001", "0", 100}, {"71011", "72101", 0}};
    // Tights "70001" lose their shape with "72101" shoes and keep it with "72000" or bare feet;
    // socks "71011" have none to lose.
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.tights) + " " + r.shoes);
        cs_main::player.equip[tights_slot] = r.tights;
        cs_clothes& c = person("obj_player");
        // The shape is cleared by hand, so a 100 afterwards can come only from f_change_shoes and
        // not from the dressing before it.
        c.mesh_body->get<engine::skinned_mesh_renderer>()->set_blend_shape_weight(7, 0);
        c.f_change_shoes(r.shoes);
        EXPECT_FLOAT_EQ(body_shape(c, 7), r.shape);
        EXPECT_EQ(static_cast<bool>(c.obj_shoes), std::string(r.shoes) != "0");
        // The character is removed before the next row makes another with the same name.
        w().destroy(&c.owner());
    }
}

TEST_F(ClothesWearTest, TheShirtFitsItsBodySize) {
    // On wearing, the fit falls evenly with the size: 0 gives 100, 0.05 gives 50 and 0.1 gives 0.
    // A resize knows just two results here, 100 at size 0 and 0 for the other two, so 0.05 moves
    // from 50 to 0.
    struct row {
        float size, on_wear, after_resize;
    } rows[] = {{0.1f, 0, 0}, {0.05f, 50, 0}, {0.0f, 100, 100}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.size);
        cs_main::player.bscale = r.size;
        cs_clothes& c = person("obj_player");
        EXPECT_FLOAT_EQ(shirt_fit(c), r.on_wear);
        // The size passed is the one already in the record, so the difference in fit comes from
        // the path taken and not from a new size.
        c.owner().get<cs_customize>()->f_body_scale(r.size);
        EXPECT_FLOAT_EQ(shirt_fit(c), r.after_resize);
        w().destroy(&c.owner());
    }
}

TEST_F(ClothesWearTest, TheShirtGreysTheSharedItemMaterialsAndKeepsItsTextureToItself) {
    auto shared = std::make_shared<engine::material>();
    // The shared material has to be in place before anyone is dressed, because it is during
    // dressing that the garments take it up.
    cs_main::manager()->mat_item = shared;
    cs_clothes& a = person("obj_player");
    cs_clothes& b = person("townsperson", R"(, {"type": "cs_npc"})");
    EXPECT_EQ(engine::to_html(shared->color(), false), "6A6A6A");
    // The grey goes on the shared material but the texture must not, or every garment using it
    // would show the shirt's texture.
    EXPECT_FALSE(shared->main_texture());
    auto* ra = a.obj_shirt->get_in_children<engine::renderer>(true);
    auto* rb = b.obj_shirt->get_in_children<engine::renderer>(true);
    EXPECT_EQ(ra->materials()[0]->main_texture(),
              engine::resources::load<engine::texture>("textures/clothes/shirt"));
    // Two wearers of a shirt have separate materials, so a texture set for one cannot appear on
    // the other.
    EXPECT_NE(ra->materials()[0], rb->materials()[0]);
    EXPECT_EQ(b.owner().get<cs_skirt>(), nullptr) << "townspeople's skirts do not sway";
}

TEST_F(ClothesWearTest, AHatPairHangsFromTheHairPointsAndHatZeroTakesEveryHatOff) {
    cs_clothes& c = person("obj_player");
    c.f_change_hat("52010");
    ASSERT_TRUE(c.obj_hat);
    ASSERT_TRUE(c.obj_hat2);
    // The first hat hangs from the head bone although its place comes from the hair, so a pair
    // depends on both.
    EXPECT_EQ(c.obj_hat->parent(), c.head_bone.get());
    EXPECT_EQ(c.obj_hat->transform().local_scale(), engine::vec3(1.0f));
    // The second hat is compared in world space, as it need not be a child of the hair point it
    // sits on.
    const object* slot1 = looks(c.owner()).obj_hair->find_child("slot1");
    EXPECT_NEAR(glm::distance(c.obj_hat2->transform().position(), slot1->transform().position()),
                0.0f, 1e-5f);
    c.f_change_hat("0");
    EXPECT_FALSE(c.obj_hat);
    EXPECT_FALSE(c.obj_hat2);

    // A hair without its hat points shows no pair at all.
    w().destroy(looks(c.owner()).obj_hair->find_child("slot0"));
    c.f_change_hat("52010");
    // Only "slot0" was removed and "slot1" is still there, yet neither hat is made: a pair is worn
    // whole or not at all.
    EXPECT_FALSE(c.obj_hat);
    EXPECT_FALSE(c.obj_hat2);
}

TEST_F(ClothesWearTest, HatsSitOnTheHeadScaledByTheBodyAndOnlyA510IsPutAway) {
    // y is the height above the head bone in the bone's own units, scale is the hat's world size
    // before the body size is applied, and hidden says whether f_hide_hat switches it off.
    struct row {
        const char* hat;
        const char* name;
        float y, scale;
        bool hidden;
    } rows[] = {{"51013", "pf_hat_510", 0.0008f, 100, true},
                {"50003", "pf_hat_500", 0.0008f, 100, false},
                {"50005", "pf_sq", 0.00204f, 1, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.hat);
        cs_main::player.equip[hat_slot] = r.hat;
        cs_main::player.bscale = 0.1f;
        // The base scale of 2 must drop out again: a hat of 100 on a body of size 0.1 ends at 100
        // * 0.9 = 90, not 180.
        cs_clothes& c = person("obj_player", "", "[2, 2, 2]");
        ASSERT_TRUE(c.obj_hat);
        EXPECT_EQ(c.obj_hat->name, r.name);
        EXPECT_EQ(c.obj_hat->parent(), c.head_bone.get());
        // The tolerance is this tight because the heights themselves are below a hundredth of a
        // unit.
        EXPECT_NEAR(c.obj_hat->transform().local_position().y, r.y, 1e-7f);
        // A smaller body wears a smaller hat, whatever its base scale.
        EXPECT_NEAR(c.obj_hat->transform().lossy_scale().x, r.scale * 0.9f, 1e-3f);
        // Hiding switches the hat off but keeps the object, so f_restore_hat can show it without
        // building it anew. Hats other than the "510" stay on through both calls.
        c.f_hide_hat();
        EXPECT_EQ(c.obj_hat->active_self(), !r.hidden);
        c.f_restore_hat();
        EXPECT_TRUE(c.obj_hat->active_self());
        w().destroy(&c.owner());
    }
}

TEST_F(ClothesWearTest, AccessoriesOnTheHeadOrTheHairAndCharmsShowNothing) {
    // "52007" in the charm slot becomes a pair on the hair, held in obj_hat3 and obj_hat4, apart
    // from the pair that f_change_hat makes.
    cs_main::player.equip[charm_slot] = "52007";
    cs_clothes& c = person("obj_player");
    ASSERT_TRUE(c.obj_hat3);
    ASSERT_TRUE(c.obj_hat4);
    EXPECT_EQ(c.obj_hat3->parent()->name, "slot3");

    // A new hair brings the pair back on its own points.
    object* old_hair = looks(c.owner()).obj_hair.get();
    // The pair hangs below the hair, so it is lost with the old one; the rebuild has to put it on
    // again from the record.
    looks(c.owner()).f_hair_rebuild();
    EXPECT_NE(looks(c.owner()).obj_hair.get(), old_hair);
    ASSERT_TRUE(c.obj_hat3);
    EXPECT_TRUE(c.obj_hat3->is_child_of(*looks(c.owner()).obj_hair));

    // An accessory for the head replaces the pair on the hair, since both come from the same slot.
    c.f_change_acc("90804");
    EXPECT_FALSE(c.obj_hat3);
    ASSERT_TRUE(c.obj_acc);
    EXPECT_EQ(c.obj_acc->name, "pf_acc_908");
    EXPECT_EQ(c.obj_acc->parent(), c.head_bone.get());
    // "90301" is a charm with nothing to show, so it leaves the slot as bare as "0" does, and the
    // "908" item from before is gone.
    for (const char* none : {"90301", "0"}) {
        c.f_change_acc(none);
        EXPECT_FALSE(c.obj_acc) << none;
    }
}

TEST_F(ClothesWearTest, TailAndBackItemsAndTakingThemOffRebuildsTheHair) {
    cs_main::player.equip[tail_slot] = "81001";
    cs_clothes& c = person("obj_player");
    ASSERT_TRUE(c.obj_tail);
    EXPECT_EQ(c.obj_tail->parent(), c.tail_bone.get());
    // The tail is not laid flat on its bone like a garment bone but tilted by 70 degrees about x.
    EXPECT_NEAR(c.obj_tail->transform().local_euler_angles().x, 70.0f, 1e-3f);

    const object* hair = looks(c.owner()).obj_hair.get();
    // "81104" shares the slot with the tails but is worn on the back, so it hangs from the chest
    // bone with a small offset of its own.
    c.f_change_tail("81104");
    EXPECT_NE(looks(c.owner()).obj_hair.get(), hair) << "the hair was rebuilt";
    ASSERT_TRUE(c.obj_tail);
    EXPECT_EQ(c.obj_tail->parent(), c.body_chest.get());
    EXPECT_NEAR(glm::distance(c.obj_tail->transform().local_position(),
                              engine::vec3(0.001f, 0.002f, -0.0007f)),
                0.0f, 1e-7f);

    c.f_hide_tail();
    EXPECT_FALSE(c.obj_tail);
    // The record still holds "81001", as f_change_tail did not write "81104" into it. That is why
    // the tail returns and not the back item.
    c.f_restore_tail();
    ASSERT_TRUE(c.obj_tail) << "the record's tail comes back";
    EXPECT_EQ(c.obj_tail->parent(), c.tail_bone.get());
}

TEST_F(ClothesWearTest, AnItemWithoutItsTemplateOrBonesLeavesTheSlotBare) {
    cs_clothes& c = person("obj_player");
    // The entry has a real texture and a template path that leads nowhere, so the template alone
    // is what fails.
    pugi::xml_node item = cs_main::xml_clothes.child("index").append_child("item");
    item.append_child("uid").text().set("60999");
    item.append_child("tex").text().set("textures/clothes/shirt");
    item.append_child("file").text().set("templates/clothes/pf_missing");
    cs_main::reindex(cs_main::data_doc::clothes);
    c.f_change_shirt("60999");
    // The shirt worn before is gone too: the old garment comes off first, and a failed change does
    // not bring it back.
    EXPECT_FALSE(c.obj_shirt);
    EXPECT_TRUE(logged_containing("no template at 'templates/clothes/pf_missing'"));

    // Shoes made from a skirt lack their leg bones: not worn.
    item.child("uid").text().set("72999");
    // This template does load, but it keeps its thighs at "metarig/hips/hips.001/thigh.R", so the
    // shoes do not find "metarig/thigh.R".
    item.child("file").text().set("templates/clothes/pf_skirt_800");
    cs_main::reindex(cs_main::data_doc::clothes);
    c.f_change_shoes("72999");
    EXPECT_FALSE(c.obj_shoes);
    EXPECT_TRUE(logged_containing("lacks the bone 'metarig/thigh.R'"));
    // The object made for the failed shoes must be removed again; if it stayed, two children would
    // bear the skirt's name.
    step_frames(1);
    EXPECT_EQ(children_named(&c.owner(), "pf_skirt_800"), 1) << "only the real skirt";
}

}  // namespace
}  // namespace game

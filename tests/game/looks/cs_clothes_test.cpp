// Dressing the committed character from its records: the underwear and legwear layers on the
// body's own materials, the blend shapes they drive, whose record a character wears, and what
// bad items leave alone.
#include "game/looks/cs_clothes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "engine/resource/resources.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ref.h"
#include "game/town/cs_npc.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::texture_base;

// The expectations below compare pointers, so they rely on a second load of the same path handing
// back the same texture object. The path is given without its "textures/chars/" start.
std::shared_ptr<const texture_base> tex(const std::string& path) {
    return engine::resources::load<engine::texture>("textures/chars/" + path);
}

class ClothesTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        use_content("content");
        start();
    }

    // A character from the bare template, named and marked as the JSON says, set up and
    // dressed.
    cs_clothes& dressed(const std::string& name, const std::string& components = "[]") {
        // Both arguments are pasted into the JSON as they are, so components has to be a complete
        // JSON array and name must hold no quotes.
        engine::object& o = spawn(R"({"template": "templates/chars/chara_bare", "name": ")" + name +
                                  R"(", "components": )" + components + "}");
        // Set-up has to come before dressing, the same order the tests use when they call the two
        // by hand. The reference belongs to the spawned object, so it lasts as long as that object
        // does.
        auto& c = *o.get<cs_clothes>();
        c.f_initialize();
        c.f_clothes_update();
        return c;
    }
    // In these tests slot 1 carries the chest, slot 2 the legs and slot 3 the panties. The body
    // must exist, since mesh_body is followed without a check.
    std::shared_ptr<engine::material> slot(cs_clothes& c, int i) {
        return c.mesh_body->get<engine::renderer>()->shared_materials[static_cast<std::size_t>(i)];
    }
    // Shape 6 follows the chest item and shape 7 the tights; both run from 0 to 100.
    float shape(cs_clothes& c, int i) {
        return c.mesh_body->get<engine::skinned_mesh_renderer>()->get_blend_shape_weight(i);
    }
};

TEST_F(ClothesTest, TheDefaultRecordShowsItsUnderwearAndSocksOnThisBodyOnly) {
    cs_clothes& c = dressed("obj_player");
    // The uid in the record picks the texture: equip[1] is "10010" and shows uw_10010 on slot 3,
    // equip[0] is "11001" and shows uw_11001 on slot 1.
    EXPECT_EQ(slot(c, 3)->get_texture("_MainTex2"), tex("underwear/uw_10010"));
    EXPECT_EQ(slot(c, 1)->get_texture("_MainTex2"), tex("underwear/uw_11001"));
    EXPECT_EQ(slot(c, 2)->get_texture("_MainTex2"), tex("legwear/lw_71011"));
    EXPECT_EQ(slot(c, 2)->get_colour("_Color2"), *engine::parse_html_colour("#FFFFFF"));
    // The third texture of slot 3 is where the upper part of tights goes. Socks such as 71011 have
    // no such part, so the empty texture stands there.
    EXPECT_EQ(slot(c, 3)->get_texture("_MainTex3"), c.tex_empty);
    EXPECT_FLOAT_EQ(shape(c, 6), 100.0f);
    EXPECT_FLOAT_EQ(shape(c, 7), 0.0f);
    EXPECT_EQ(c.body_materials, c.mesh_body->get<engine::renderer>()->shared_materials);

    // The content's materials and a second character stay as they were.
    auto model = engine::resources::load<engine::model>("models/chara");
    // Dressing must write to this body's own copies. If it wrote to the model's materials, a
    // _MainTex2 would turn up here and on other characters made from the model.
    for (const auto& list : model->mesh_materials)
        for (const auto& m : list) EXPECT_FALSE(m->get_texture("_MainTex2"));
    cs_clothes& other = dressed("bare");
    EXPECT_NE(slot(other, 3)->get_texture("_MainTex2"), tex("underwear/uw_10010"));

    // The pointer is kept to show that the second f_initialize makes no new copy; a fresh copy
    // would lose the textures already put on the first.
    const std::shared_ptr<engine::material> before = slot(c, 1);
    c.f_initialize();
    EXPECT_EQ(slot(c, 1), before) << "a second set-up changes nothing";
}

TEST_F(ClothesTest, TouchBuildsShowTheDefaultUnderwearAndKeepTheRecords) {
    cs_main::mobile = true;
    // 11009 is chosen because its second texture would normally cover slot 3, so it would show up
    // there if the record were used on a touch build.
    cs_main::girls[3].equip[0] = "11009";
    // The three characters cover the avatar, a girl found by her marker and a townsperson. They
    // are all dressed before the first check runs.
    for (cs_clothes* c :
         {&dressed("obj_player"), &dressed("girl", R"([{"type": "cs_ref", "ref_id": 3}])"),
          &dressed("npc", R"([{"type": "cs_npc"}])")}) {
        SCOPED_TRACE(c->owner().name);
        EXPECT_EQ(slot(*c, 1)->get_texture("_MainTex2"), tex("underwear/uw_11005"));
        EXPECT_EQ(slot(*c, 3)->get_texture("_MainTex2"), tex("underwear/uw_10008"));
        EXPECT_FLOAT_EQ(shape(*c, 6), 100.0f);
    }
    // The default look is put on the materials without touching the records, so the chosen items
    // are still there for later.
    EXPECT_EQ(cs_main::player.equip[0], "11001");
    EXPECT_EQ(cs_main::player.equip[1], "10010");
    EXPECT_EQ(cs_main::girls[3].equip[0], "11009");
}

TEST_F(ClothesTest, TightsShowTheirShapeUnlessTheShoesHideIt) {
    const engine::colour grey{183.0f / 255.0f, 183.0f / 255.0f, 183.0f / 255.0f, 1.0f};
    // Shape 7 needs both halves of a row: 70013 with 72000 gives 100, the same tights with 72101
    // give 0, and 71001 gives 0 whatever the shoes.
    struct row {
        const char* legwear;
        const char* shoes;
        float shape;
    } rows[] = {{"70013", "72000", 100}, {"70013", "72101", 0}, {"70013", "0", 100},
                {"71001", "72000", 0},   {"71001", "0", 0},     {"0", "72000", 0}};
    cs_clothes& c = dressed("obj_player");
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.legwear) + " with " + r.shoes);
        // The shoes go straight into the record, because f_change_tights looks them up there
        // rather than at a worn object.
        cs_main::player.equip[3] = r.shoes;
        // The call gets "70013/100" for "70013", while "0" is passed bare, since it means nothing
        // on the legs.
        const std::string uid = r.legwear;
        // A longer value is read by its uid.
        c.f_change_tights(uid == "0" ? uid : uid + "/100");
        EXPECT_FLOAT_EQ(shape(c, 7), r.shape);
        // Taking legwear off has to clear both body parts and put both colours back to grey;
        // otherwise the upper part of the last tights would stay on slot 3.
        if (uid == "0") {
            EXPECT_EQ(slot(c, 2)->get_texture("_MainTex2"), c.tex_empty);
            EXPECT_EQ(slot(c, 3)->get_texture("_MainTex3"), c.tex_empty);
            EXPECT_EQ(slot(c, 2)->get_colour("_Color2"), grey);
            EXPECT_EQ(slot(c, 3)->get_colour("_Color3"), grey);
        } else if (uid == "70013") {
            EXPECT_EQ(slot(c, 2)->get_texture("_MainTex2"), tex("legwear/lw_70013"));
            EXPECT_EQ(slot(c, 3)->get_texture("_MainTex3"), tex("legwear/lw_70013_2"));
            // One colour goes to both slots, so the tights do not change shade where the two
            // materials meet.
            EXPECT_EQ(slot(c, 3)->get_colour("_Color3"), slot(c, 2)->get_colour("_Color2"));
        } else {
            EXPECT_EQ(slot(c, 2)->get_texture("_MainTex2"), tex("legwear/lw_71001"));
            EXPECT_EQ(slot(c, 3)->get_texture("_MainTex3"), c.tex_empty);
        }
    }
}

TEST_F(ClothesTest, EachCharacterWearsItsOwnRecord) {
    // Index 1 of a record is the panties and index 2 the legwear. Both differ from the avatar's
    // items, so a mix-up of records shows in the textures.
    cs_main::girls[3].equip[1] = "10009";
    cs_main::girls[3].equip[2] = "70013";
    struct row {
        const char* name;
        const char* components;
        const char* panties;
        const char* legs;
    } rows[] = {
        // The avatar dresses from its own record by name, but the chest brings back the
        // panties of the record its marker names: the slot rule asks for no name.
        {"obj_player", R"([{"type": "cs_ref", "ref_id": 3}])", "uw_10009", "legwear/lw_71011"},
        {"girl", R"([{"type": "cs_ref", "ref_id": 3}, {"type": "cs_npc"}])", "uw_10009",
         "legwear/lw_70013"},
        {"npc", R"([{"type": "cs_npc"}])", "uw_10007", "tex_empty"},
        {"stranger", R"([{"type": "cs_ref", "ref_id": 12}])", "uw_10008", "tex_empty"},
        {"bare", "[]", "uw_10008", "tex_empty"},
    };
    // A marker with ref_id 12 ends up in the same default look as no marker at all: uw_10008 and
    // bare legs.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        cs_clothes& c = dressed(r.name, r.components);
        EXPECT_EQ(slot(c, 3)->get_texture("_MainTex2"), tex(std::string("underwear/") + r.panties));
        EXPECT_EQ(slot(c, 2)->get_texture("_MainTex2"), tex(r.legs));
    }
    EXPECT_FALSE(logged_containing("'0' has no look")) << "an empty chest slot is no bad item";
    // A marker given after the first dressing counts from the next one on.
    cs_clothes& late = dressed("late");
    // No second f_initialize is needed: f_clothes_update looks for the marker each time it runs,
    // so the look moves from the default to the panties of girls[3].
    late.owner().add<cs_ref>().ref_id = 3;
    late.f_clothes_update();
    EXPECT_EQ(slot(late, 3)->get_texture("_MainTex2"), tex("underwear/uw_10009"));
    // The townsperson's record holds its hand too.
    EXPECT_EQ(dressed("npc2", R"([{"type": "cs_npc"}])").held, "90009");
}

TEST_F(ClothesTest, AChestItemWithASecondTextureCoversThePantiesUntilTheNextOne) {
    cs_clothes& c = dressed("obj_player");
    // The second texture of 11009 takes the place of the panties on slot 3, though the record
    // still names 10010.
    c.f_change_chest("11009");
    EXPECT_EQ(slot(c, 1)->get_texture("_MainTex2"), tex("underwear/uw_11009"));
    EXPECT_EQ(slot(c, 3)->get_texture("_MainTex2"), tex("underwear/uw_11009_2"));
    // 12001 has no second texture, so the change must bring the panties back from the record, or
    // the part left by 11009 would stay.
    c.f_change_chest("12001");
    EXPECT_EQ(slot(c, 3)->get_texture("_MainTex2"), tex("underwear/uw_10010"));
    EXPECT_FLOAT_EQ(shape(c, 6), 0.0f) << "a 120 chest reads flat";
}

TEST_F(ClothesTest, AnItemIsReadAgainOnceItsDocumentChanges) {
    // The looks keep what they read of an entry; a changed document is re-indexed, and then
    // the next dressing shows the entry as it now stands.
    cs_clothes& c = dressed("obj_player");
    ASSERT_EQ(slot(c, 2)->get_texture("_MainTex2"), tex("legwear/lw_71011"));
    // The node is a handle into the live document, so the edits below change the entry itself and
    // not a copy.
    pugi::xml_node socks = cs_main::index(cs_main::data_doc::clothes).find_number(71011);
    ASSERT_TRUE(socks);
    socks.child("tex").text().set("textures/chars/legwear/lw_71012");
    socks.child("color").text().set("#FF0000");
    socks.append_child("tex2").text().set("textures/chars/legwear/lw_70001_2");
    // The edits count only after this call, because the looks keep what they read of an entry
    // until the document is indexed again.
    cs_main::reindex(cs_main::data_doc::clothes);
    // The uid is the one already worn, so this also shows that putting on the same item reads its
    // entry afresh.
    c.f_change_tights("71011");
    EXPECT_EQ(slot(c, 2)->get_texture("_MainTex2"), tex("legwear/lw_71012"));
    EXPECT_EQ(slot(c, 2)->get_colour("_Color2"), *engine::parse_html_colour("#FF0000"));
    EXPECT_EQ(slot(c, 3)->get_texture("_MainTex3"), tex("legwear/lw_70001_2"));

    // The handle is dead once the node is removed, so the test does not use it again.
    socks.parent().remove_child(socks);
    cs_main::reindex(cs_main::data_doc::clothes);
    c.f_change_tights("71011");
    EXPECT_TRUE(logged_containing("'71011' has no look"));
    EXPECT_EQ(slot(c, 2)->get_texture("_MainTex2"), tex("legwear/lw_71012")) << "left as it was";
}

TEST_F(ClothesTest, BadItemsAreLoggedAndChangeNothingButBrokenTexturesFallBack) {
    cs_clothes& c = dressed("obj_player");
    const auto chest = slot(c, 1)->get_texture("_MainTex2");
    const auto panties = slot(c, 3)->get_texture("_MainTex2");
    // The prefixes below turn "0" into "10" for the panties and "70" for the tights, and "" into
    // "1" and "7". The chest gets the values bare, so there "0" is the empty slot.
    for (const char* bad : {"9x001", "10999", "1'or'", "", "0"}) {
        SCOPED_TRACE(bad);
        c.f_change_panties(std::string("1") + bad);
        c.f_change_chest(bad);
        c.f_change_tights(std::string("7") + bad);
        EXPECT_EQ(slot(c, 1)->get_texture("_MainTex2"), chest);
        EXPECT_EQ(slot(c, 3)->get_texture("_MainTex2"), panties);
        EXPECT_FLOAT_EQ(shape(c, 6), 100.0f);
    }
    // The opening quote in the text matters: the panties call was given "110999" and the tights
    // call "710999", so this line can come only from the chest call.
    EXPECT_TRUE(logged_containing("'10999' has no look"));

    // This entry is well formed but its texture does not exist, which is a different case from an
    // unknown uid: the default is shown instead of the old look being kept.
    pugi::xml_node item = cs_main::xml_underwear.child("index").append_child("item");
    item.append_child("uid").text().set("10050");
    item.append_child("tex").text().set("textures/chars/underwear/nothing_here");
    cs_main::reindex(cs_main::data_doc::underwear);
    c.f_change_panties("10050");
    EXPECT_EQ(slot(c, 3)->get_texture("_MainTex2"), tex("underwear/uw_10008"));
    // The same entry is turned into a chest item by its uid alone, and the chest falls back to its
    // own default, uw_11005.
    item.child("uid").text().set("11050");
    cs_main::reindex(cs_main::data_doc::underwear);
    c.f_change_chest("11050");
    EXPECT_EQ(slot(c, 1)->get_texture("_MainTex2"), tex("underwear/uw_11005"));

    // Without a body there is nothing to dress, and nothing breaks.
    engine::object& empty =
        spawn(R"({"name": "obj_player", "components": [{"type": "cs_clothes"}]})");
    // The object bears the avatar's name but has no model below it, so mesh_body stays empty and
    // both calls have to cope with that.
    auto* none = empty.get<cs_clothes>();
    none->f_initialize();
    none->f_clothes_update();
    EXPECT_FALSE(none->mesh_body);
    EXPECT_TRUE(logged_containing("no body at"));
}

}  // namespace
}  // namespace game

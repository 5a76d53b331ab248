// Body size, hair, eyes and the rebuild from the looks records, on the committed model.
#include <gtest/gtest.h>

#include "engine/core/colour.h"
#include "engine/render/renderer.h"
#include "engine/resource/resources.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ref.h"
#include "game/looks/cs_hair.h"
#include "tests/game/looks/looks_fixture.h"

namespace game {
namespace {

using testing::LooksTest;

// Six upper-case digits without alpha, the form in which the tables below write their colours.
std::string hex(const engine::colour& c) { return engine::to_html(c, false); }

// Needs a hair already in place, since obj_hair is dereferenced unchecked: call f_hair_type or
// f_body_rebuild first.
engine::renderer& hair_renderer(cs_customize& c) {
    return *c.obj_hair->get_in_children<engine::renderer>(true);
}

// Slots 0 and 1 both carry the hair colour, so tests read them separately to catch a tint that
// reached just one.
std::string hair_tint(cs_customize& c, std::size_t slot = 0) {
    return hex(hair_renderer(c).materials()[slot]->color());
}

using CsCustomizeTest = LooksTest;

TEST_F(CsCustomizeTest, BodySizeShrinksEachAxisByTheBaseHeightAndSetsTheShapes) {
    struct row {
        const char* base;
        engine::vec3 base_scale;
        float size;
        engine::vec3 scale;
        float small, full;
    } rows[] = {{"[1, 1, 1]", {1, 1, 1}, 0.0f, {1, 1, 1}, 0, 100},
                {"[1, 1, 1]", {1, 1, 1}, 0.05f, {0.95f, 0.95f, 0.95f}, 50, 0},
                {"[1, 1, 1]", {1, 1, 1}, 0.1f, {0.9f, 0.9f, 0.9f}, 100, 0},
                {"[1, 2, 1]", {1, 2, 1}, 0.1f, {0.8f, 1.8f, 0.8f}, 100, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.base) + " " + std::to_string(r.size));
        engine::object& o = character("npc", "", r.base);
        cs_customize& c = looks(o);
        c.f_initialize();
        c.f_body_scale(r.size);
        const engine::vec3 s = o.transform().local_scale();
        EXPECT_NEAR(glm::distance(s, r.scale), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(shape(o, 16), r.small);
        EXPECT_FLOAT_EQ(shape(o, 8), r.full);
        EXPECT_FLOAT_EQ(c.bscale, r.size);
        // A shrunk character set up again keeps its first base.
        c.f_initialize();
        // Were the current scale taken as the new base, 0.9 would replace 1 and the next
        // f_body_scale(0.1) would give 0.9 - 0.09 = 0.81, shrinking the character at every setup.
        EXPECT_EQ(c.default_scale, r.base_scale);
        w().destroy(&o);
    }
}

// Two characters wear the same style, so that a material shared between them would show up as soon
// as one is tinted.
TEST_F(CsCustomizeTest, AHairStyleHangsOnTheHeadWithItsOwnBrownCopyOfTheMaterials) {
    engine::object& a = character("npc");
    engine::object& b = character("npc");
    cs_customize& ca = looks(a);
    cs_customize& cb = looks(b);
    ca.f_initialize();
    cb.f_initialize();
    ca.f_hair_type("ponytail");
    cb.f_hair_type("ponytail");
    ASSERT_TRUE(ca.obj_hair);
    engine::object& h = *ca.obj_hair;
    EXPECT_EQ(h.name, "pf_hair_ponytail");
    EXPECT_EQ(h.parent(), a.find_child("body/metarig/hips/spine/chest/neck/head"));
    // The offset is only about a thousandth long, so the tolerance has to be tiny: at 0.01 a hair
    // left at the head's origin would pass.
    EXPECT_NEAR(glm::distance(h.transform().local_position(), engine::vec3(0, 0.0009f, 0.00045f)),
                0.0f, 1e-7f);
    EXPECT_EQ(h.layer(), 12);
    for (engine::object* child : h.children()) EXPECT_EQ(child->layer(), 12) << child->name;
    EXPECT_TRUE(h.find_child("metarig/bone_hroot/bone_hback.002/bone_htail.001"));
    ASSERT_TRUE(h.get<cs_hair>());
    // The sway component points at the whole character, although the hair object hangs on the head
    // joint.
    EXPECT_EQ(h.get<cs_hair>()->parent_body.get(), &a);
    EXPECT_EQ(ca.hair, "ponytail");
    // Whatever the record's colour, a new hair starts brown, with the style's texture.
    EXPECT_EQ(hair_tint(ca, 0), "4C3131");
    EXPECT_EQ(hair_tint(ca, 1), "4C3131");
    // Compared by pointer: the hair must use the very texture that the resource loader hands out
    // for this path, not a second copy.
    EXPECT_EQ(hair_renderer(ca).materials()[0]->main_texture().get(),
              engine::resources::load<engine::texture>("textures/hair/ponytail").get());
    ca.f_hair_color("pink");
    EXPECT_EQ(hair_tint(ca), "964774");
    EXPECT_EQ(hair_tint(cb), "4C3131") << "the tint is this character's alone";

    // The next style replaces the hair object.
    ca.f_hair_type("short");
    // A frame passes before the head's children are counted, so that the replaced hair is gone and
    // only the new one remains.
    step_frames(1);
    EXPECT_EQ(ca.obj_hair->name, "pf_hair_short");
    EXPECT_EQ(a.find_child("body/metarig/hips/spine/chest/neck/head")->children().size(), 1u);
}

// A failed lookup must leave the hair object and its red tint alone, yet the hair field still
// takes the requested id and the log names it.
TEST_F(CsCustomizeTest, AStyleThatCannotBeShownKeepsTheHairAndItsTint) {
    engine::object& o = character("npc");
    cs_customize& c = looks(o);
    c.f_initialize();
    c.f_hair_type("long");
    c.f_hair_color("red");
    engine::object* before = c.obj_hair.get();
    // The second id contains quotes and another style's uid. It has to be treated as one unknown
    // name and must not find "short"; the empty id fails in the same way.
    for (const char* id : {"nosuch", "long' or uid='short", ""}) {
        SCOPED_TRACE(id);
        c.f_hair_type(id);
        EXPECT_EQ(c.obj_hair.get(), before);
        EXPECT_EQ(hair_tint(c), "79293B");
        EXPECT_EQ(c.hair, id);
        EXPECT_TRUE(logged_containing(std::string("hair style '") + id + "'"));
    }
}

// The new document has the same path as the old one but sends "long" to another model. Entries
// kept from the first reading, or a shortcut for a style already worn, would bring back
// pf_hair_long.
TEST_F(CsCustomizeTest, AReloadedHairDocumentIsReadAfresh) {
    engine::object& o = character("npc");
    cs_customize& c = looks(o);
    c.f_initialize();
    c.f_hair_type("long");
    EXPECT_EQ(c.obj_hair->name, "pf_hair_long");
    auto reloaded = std::make_shared<engine::text_asset>();
    reloaded->path = "xml/hair";
    reloaded->text = R"(<index><item><uid>long</uid><file>templates/hair/pf_hair_short</file>
        <tex>textures/hair/short</tex></item></index>)";
    cs_main::manager()->xml_hair = reloaded;
    c.f_hair_type("long");
    EXPECT_EQ(c.obj_hair->name, "pf_hair_short");
}

// Three sources of materials meet here: the character template's two, the hair model's own, and
// the copies that the character wears. Tinting and texturing may touch only the copies.
TEST_F(CsCustomizeTest, TheTemplatesHairMaterialsAreCopiedPerCharacterAndStayAsTheyAre) {
    engine::object& o = spawn(R"({"template": "templates/chars/chara_bare", "name": "npc"})");
    cs_customize& c = looks(o);
    ASSERT_TRUE(c.mat_hair);
    ASSERT_TRUE(c.mat_hair_top);
    // A hair model with a third slot, which no look writes.
    auto* model_renderer = engine::resources::load_template("templates/hair/pf_hair_long")
                               ->get_in_children<engine::renderer>(true);
    ASSERT_TRUE(model_renderer);
    // Cut to two first, so that the added material lands in slot 2 whatever the model held before.
    model_renderer->shared_materials.resize(2);
    model_renderer->shared_materials.push_back(std::make_shared<engine::material>());
    c.f_initialize();
    c.f_hair_type("long");
    c.f_hair_color("red");
    const auto& mats = hair_renderer(c).materials();
    EXPECT_NE(mats[0], c.mat_hair);
    EXPECT_NE(mats[1], c.mat_hair_top);
    EXPECT_EQ(hair_tint(c, 0), "79293B");
    EXPECT_TRUE(mats[0]->main_texture());
    EXPECT_FALSE(c.mat_hair->main_texture()) << "the template's material is left alone";
    // Still brown after the red tint, so the colour went to the copy in slot 0 and not to the
    // template's material.
    EXPECT_EQ(hex(c.mat_hair->color()), "4C3131");
    ASSERT_EQ(mats.size(), 3u);
    // Every worn material is checked against every one of the model's. This includes slot 2: a
    // slot that no look writes must be copied too, or characters would share it.
    for (const auto& own : mats)
        for (const auto& content : model_renderer->shared_materials) EXPECT_NE(own, content);
}

// Hair and eyes have separate tables and separate greys. "pink" is a hair colour but no eye
// colour, so as an eye colour it falls back to 9F9F9F; an unknown hair colour gives 6A6A6A. The
// requested name is stored even when it is unknown.
TEST_F(CsCustomizeTest, HairAndEyeColoursComeFromTheirTablesAndUnknownNamesAreGrey) {
    engine::object& o = character("npc");
    cs_customize& c = looks(o);
    c.f_initialize();
    // The hair comes first because the tint is written to the worn hair's materials.
    c.f_hair_type("medium");
    for (auto [name, text] : {std::pair{"sand", "9A9278"}, std::pair{"darkblue", "2E3B67"},
                              std::pair{"gray", "6A6A6A"}, std::pair{"", "6A6A6A"}}) {
        c.f_hair_color(name);
        EXPECT_EQ(hair_tint(c, 0), text) << name;
        EXPECT_EQ(hair_tint(c, 1), text) << name;
        EXPECT_EQ(c.hcolor, name);
    }
    for (auto [name, text] : {std::pair{"aqua", "32C1C1"}, std::pair{"yellow", "F1BB24"},
                              std::pair{"pink", "9F9F9F"}}) {
        c.f_eye_color(name);
        // The iris colour is the "_Color2" value of the body mesh's material in slot 4.
        EXPECT_EQ(hex(body_material(o, 4).get_colour("_Color2")), text) << name;
        EXPECT_EQ(c.eye_color, name);
    }
}

TEST_F(CsCustomizeTest, AnEyeShapeShowsAloneOverTheClosedBase) {
    engine::object& o = character("npc");
    cs_customize& c = looks(o);
    c.f_initialize();
    // Shape 3 is set first so that choosing 12 has something to clear. Shape 0 stays at 100
    // beneath whichever eye shape is chosen.
    c.f_eyes_type(3);
    c.f_eyes_type(12);
    for (int s : {1, 2, 3, 4}) EXPECT_FLOAT_EQ(shape(o, s), 0.0f) << s;
    EXPECT_FLOAT_EQ(shape(o, 12), 100.0f);
    EXPECT_FLOAT_EQ(shape(o, 0), 100.0f);
    EXPECT_EQ(c.eyes_default, 12);
}

// The looks record by the character: the player by name, a girl by her marker, a townsperson
// (or a marker outside the roster) by its own fields.
TEST_F(CsCustomizeTest, RebuildDressesEachCharacterFromItsOwnRecord) {
    // The records and the character's own fields differ in hair, eyes, size and emotion, so a look
    // taken from the wrong source shows.
    cs_main::player.hair = "2tail";
    cs_main::player.hcolor = "gray";
    cs_main::player.eyes = 1;
    cs_main::player.ecolor = "green";
    cs_main::player.bscale = 0.05f;
    cs_main::player.mouth = 15;
    cs_main::player.emotion = "happy";
    // Index 3 is the ref_id given to the girl's row below; the marker's id picks the entry.
    gstats& kyoko = cs_main::girls[3];
    kyoko.hair = "medium1";
    kyoko.hcolor = "black";
    kyoko.eyes = 12;
    kyoko.ecolor = "blue";
    kyoko.bscale = 0.1f;
    kyoko.mouth = 15;
    kyoko.emotion = "sad";
    struct row {
        const char* name;
        const char* extra;
        const char* style;
        const char* tint;
        int eyes;
        const char* iris;
        float small;
        int mouth;
        const char* emotion;
    } rows[] = {
        {"obj_player", "", "pf_hair_2tail", "6A6A6A", 1, "8EC12F", 50, 15, "happy"},
        {"girl", R"(, {"type": "cs_ref", "ref_id": 3})", "pf_hair_medium1", "303030", 12, "829EEE",
         100, 15, "sad"},
        {"npc", R"(, {"type": "cs_ref", "ref_id": 12})", "pf_hair_yuu", "BA974E", 2, "E25480", 0, 0,
         "sly"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::object& o = character(r.name, r.extra);
        cs_customize& c = looks(o);
        // Every row gets the same own fields. The player and the girl must override them from
        // their records, while the npc, whose ref_id 12 has no record, must keep them through
        // f_initialize and the rebuild.
        c.hair = "yuu";
        c.hcolor = "yellow";
        c.eyes_default = 2;
        c.eye_color = "red";
        c.mouth_default = 9;
        c.emotion_default = "sly";
        c.f_initialize();
        c.f_body_rebuild();
        ASSERT_TRUE(c.obj_hair);
        EXPECT_EQ(c.obj_hair->name, r.style);
        EXPECT_EQ(hair_tint(c), r.tint);
        EXPECT_EQ(c.eyes_default, r.eyes);
        EXPECT_EQ(hex(body_material(o, 4).get_colour("_Color2")), r.iris);
        EXPECT_FLOAT_EQ(shape(o, 16), r.small);
        // The npc's mouth ends at 0 although 9 was set above, so this field, unlike the eyes and
        // the emotion, is not carried through.
        EXPECT_EQ(c.mouth_default, r.mouth);
        EXPECT_EQ(c.emotion_state, r.emotion);
        w().destroy(&o);
    }
}

}  // namespace
}  // namespace game

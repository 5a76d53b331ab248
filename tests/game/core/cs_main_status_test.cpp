/*
 * Checks how the main manager writes the status page, the item info box, the zoomed item view and
 * the event counters into the interface. A builder splices fuller panels into the shared rig text,
 * the fixture starts the game on that rig and loads its own item documents, and the tests call the
 * manager's f_ methods directly and read texts, active flags and positions back by path. The
 * manager's data is static, so tests write player, girl and state values into it before the call.
 * Several tests run a table of rows on one started game, so a row sees what the previous row left
 * behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/data_folder.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/town/cs_arubaito.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

// The name is pasted into the JSON without escaping, so it must not contain quotes or backslashes.
std::string label(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "text"}]})";
}

// The children arrive as one string already joined with commas, and an empty string gives an empty
// array. The node gets no components, so a text must sit in a label beneath it.
std::string node(const std::string& name, const std::string& children, bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "children": [)" + children + "]}";
}

// The status page with both bodies, the info box, the detail view's texts and the counters.
std::string status_rig() {
    std::string skills;
    // Each entry starts with its own comma because the list is appended directly after the panel's
    // title label. The first row would otherwise run into that label and break the JSON.
    for (int i = 0; i < 6; ++i)
        skills +=
            "," + node("skill" + std::to_string(i), label("gui_legend") + "," + label("gui_text"));
    // The page starts inactive, and so does its hint, so a test that finds either one shown knows
    // the manager turned it on.
    const std::string stats =
        node("gui_stats",
             node("stats_right", label("gui_text") + "," + node("gui_hint", "", false)) + "," +
                 node("stats_left",
                      label("gui_title") + "," +
                          node("player",
                               node("panel1", label("gui_title") + skills) + "," +
                                   node("panel2",
                                        label("gui_title") + "," + label("stats_stamina") + "," +
                                            label("stats_food") + "," + label("stats_drink"))) +
                          "," +
                          node("chara",
                               node("panel1", label("gui_title") + "," + label("stats_topics1") +
                                                  "," + label("stats_topics2")) +
                                   "," +
                                   node("panel2", label("gui_title") + "," + label("stats_score") +
                                                      "," + label("stats_likes_text")))),
             false);
    // The box carries a rect_transform because its anchored position is read back, and its picture
    // child carries an image whose sprite and alpha are read back.
    const std::string infobox = R"({"name": "gui_infobox", "active": false,
        "components": [{"type": "rect_transform"}], "children": [)" +
                                label("gui_info_title") + "," + label("gui_info_desc") + "," +
                                R"({"name": "gui_info_img", "components": [{"type": "image"}]}]})";
    const std::string details = node(
        "gui_details",
        node("gui_title", label("gui_text")) + "," + node("gui_desc", label("gui_text"), false),
        false);
    // One counter is a picture node with the value as its own text and the caption one level
    // deeper under gui_name. The same text serves both the hit point panel and the left side of
    // the tennis panel.
    const std::string counter =
        node("gui_img", label("gui_text") + "," + node("gui_name", label("gui_text")));
    const std::string vr =
        node("gui_vr",
             node("gui_hp", counter) + "," +
                 node("gui_tennis", counter + "," +
                                        node("gui_img1", label("gui_text") + "," +
                                                             node("gui_name", label("gui_text")))),
             false);

    std::string rig = testing::full_rig_json;
    // The text to replace must occur in the shared rig exactly as written. If it does not, find
    // returns npos and replace throws std::out_of_range, so a changed rig stops the test instead
    // of silently leaving the short panel in place.
    auto swap = [&rig](const std::string& from, const std::string& to) {
        rig.replace(rig.find(from), from.size(), to);
    };
    swap(R"({"name": "gui_stats", "active": false})", stats);
    swap(R"({"name": "gui_infobox", "active": false})", infobox);
    swap(R"({"name": "gui_details", "active": false})", details);
    // The inventory is cut out by range, from its own opening up to the start of gui_map, whatever
    // it holds. This relies on gui_map following it, and the replacement must end with the comma
    // that separates the two.
    const std::size_t inv_at = rig.find(R"({"name": "gui_inv")");
    rig.replace(inv_at, rig.find(R"({"name": "gui_map")") - inv_at,
                R"({"name": "gui_inv", "active": false,
             "components": [{"type": "cs_gui_inv"}, {"type": "rect_transform"}],
             "children": [{"name": "parent_right"}, {"name": "parent_left"}]},
    )");
    // Same cut by range for the counters, up to gui_toolbar. The built node has no trailing comma,
    // so the separator is added when it is inserted.
    const std::size_t from = rig.find(R"({"name": "gui_vr")");
    const std::size_t to = rig.find(R"({"name": "gui_toolbar")");
    rig.replace(from, to - from, vr + ",\n    ");
    return rig;
}

// Items with a 3D view and written texts, in place of the shared item document.
const char* items_doc = R"(<index>
  <item><uid>90001</uid><name>Phone</name><text>Calls, photos and the time.</text></item>
  <item><uid>90201</uid><name>Body pillow</name><text>Soft.</text></item>
  <item><uid>90501</uid><name>Votive plaque</name><text>Write a wish.</text></item>
  <item><uid>90901</uid><name>Photo</name><text>A printed photo.</text>
    <file>item3d/pf_cup</file></item>
  <item><uid>93001</uid><name>Lamp</name><text>A desk lamp.</text>
    <file>item3d/pf_cup</file><color>#FF0000</color></item>
  <item><uid>94001</uid><name>Statue</name><text>Heavy.</text><file>item3d/none</file></item>
</index>)";

// Starts the game on the rig built above and offers short ways to read texts and to make cells and
// a camera. The rig string is a member, so it is built with the fixture object, before SetUp runs,
// and the pointer handed out by rig_text stays valid for the whole test.
class CsMainStatusTest : public testing::RigTest {
protected:
    const char* rig_text() const override { return rig_.c_str(); }
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        // The items are loaded after the start, so they replace what the start put there.
        // Reindexing follows the change to each document, so that look-ups work on the new nodes
        // rather than the old ones.
        cs_main::xml_items.load_string(items_doc);
        cs_main::reindex(cs_main::data_doc::items);
        pugi::xml_document cake;
        cake.load_string("<item><uid>32201</uid><name>Cake</name><text>Sweet.</text></item>");
        // append_copy makes a deep copy in the food document, so the cake outlives the local
        // document it was parsed from.
        cs_main::xml_food.child("index").append_copy(cake.first_child());
        cs_main::reindex(cs_main::data_doc::food);
        cs_main::gui_state = "none";
    }
    std::string text(const std::string& path) { return ui::text_of(root->find_child(path)); }
    std::string page(const std::string& path) { return text("gui_stats/" + path); }
    // An inventory cell under one of the inventory's two columns.
    engine::object& cell(const std::string& value, const char* column = "parent_left",
                         const std::string& extra = "", engine::vec2 info = {300, -300}) {
        // Extra fields are appended right after the info_pos array, so a non-empty extra must
        // begin with a comma. The default position 300, -300 lies within the limits of either
        // column and is not moved by the clamping tested further down.
        engine::object& c = spawn(R"({"name": "cell", "components": [{"type": "cs_inv_cell",
            "cell_value": ")" + value +
                                  R"(", "info_pos": [)" + std::to_string(info.x) + ", " +
                                  std::to_string(info.y) + "]" + extra + "}]}");
        c.set_parent(at("gui_inv").find_child(column), false);
        return c;
    }
    // The overlay child starts inactive, which lets the zoom test see that holding up an item
    // switches it on.
    engine::object& camera() {
        return spawn(R"({"name": "Main Camera", "position": [0, 1, 0], "components": [
            {"type": "cs_camera"}], "children": [{"name": "camera_overlay", "active": false}]})");
    }

    std::string rig_ = status_rig();
    cs_main* m = nullptr;
};

TEST_F(CsMainStatusTest, TheStatusPageOpensOnTheBodyOfItsOwner) {
    struct row {
        const char* id;
        bool hers, hint;
    } rows[] = {
        {"stats_player", false, false}, {"stats_chara", true, false}, {"stats_pillow", true, true}};
    // The inventory and toolbar are switched on again in every pass, because opening the page
    // hides them and the next row would otherwise find them hidden already.
    for (const row& r : rows) {
        at("gui_inv").set_active(true);
        at("gui_toolbar").set_active(true);
        cell("90001").tag = "tag_inv_cell";  // a cell of the open inventory
        m->f_stats_success(r.id);
        EXPECT_EQ(cs_main::gui_state, r.id);
        EXPECT_TRUE(shown("gui_stats"));
        EXPECT_FALSE(shown("gui_inv"));
        EXPECT_FALSE(shown("gui_toolbar"));
        EXPECT_FALSE(shown("gui_ml"));
        EXPECT_FALSE(shown("gui_phone"));
        // No frame has run since the call, so the open inventory's tagged cells must be gone from
        // the tag search at once.
        EXPECT_TRUE(w().find_all_with_tag("tag_inv_cell").empty());
        EXPECT_EQ(shown("gui_stats/stats_left/chara"), r.hers) << r.id;
        EXPECT_EQ(shown("gui_stats/stats_left/player"), !r.hers) << r.id;
        EXPECT_EQ(shown("gui_stats/stats_right/gui_hint"), r.hint) << r.id;
        m->f_close_all();
    }
}

TEST_F(CsMainStatusTest, ThePlayersPageShowsSkillsAndNeeds) {
    cs_main::player.pname = "Haru";
    // Ten skills are stored but the page has six rows, skill0 to skill5, filled by index: row 2
    // shows 999 and row 4 shows 4.
    cs_main::player.skills = {12, 0, 999, 3, 4, 5, 0, 0, 0, 0};
    cs_main::player.stamina = 12;
    cs_main::player.food = 87.456f;
    cs_main::player.drink = 50.0f;
    m->f_player_stats();
    EXPECT_TRUE(shown("gui_tl/gui_money"));
    EXPECT_EQ(page("stats_right/gui_text"), "Haru");
    EXPECT_EQ(page("stats_left/gui_title"), "STATUS");
    EXPECT_EQ(page("stats_left/player/panel1/gui_title"), "Skills");
    EXPECT_EQ(page("stats_left/player/panel2/gui_title"), "Feelings");
    EXPECT_EQ(page("stats_left/player/panel1/skill0/gui_legend"), "Science");
    EXPECT_EQ(page("stats_left/player/panel1/skill5/gui_legend"), "Fashion");
    EXPECT_EQ(page("stats_left/player/panel1/skill2/gui_text"), "999");
    EXPECT_EQ(page("stats_left/player/panel1/skill4/gui_text"), "4");
    // Stamina is written against a maximum of 20, while food and drink are percentages with up to
    // two decimals: 87.456 becomes 87.46%, and 50.0 loses its zeros and becomes 50%.
    EXPECT_EQ(page("stats_left/player/panel2/stats_stamina"), "12/20");
    EXPECT_EQ(page("stats_left/player/panel2/stats_food"), "87.46%");
    EXPECT_EQ(page("stats_left/player/panel2/stats_drink"), "50%");
}

TEST_F(CsMainStatusTest, HerPageListsTraitsInTwoColumnsAndHerScore) {
    // The page reads the girl that gfref points at, so the entry filled in below must be the one
    // with the same index.
    cs_main::player.gfref = 3;
    cs_main::gstats& her = cs_main::girls[3];
    her.name = "Mio";
    // Twelve topics give eleven lines, because nocats is left out. The skipped entry takes no
    // place in the first column: it still holds ten lines, Music to h, and i moves to the second.
    // Topics without a text of their own, such as sporty, appear as they are, while an unknown
    // like reads "error".
    her.topics = {"music", "nocats", "sporty", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
    her.likes = {"sweets", "unknownlike"};
    m->f_chara_stats();
    EXPECT_EQ(page("stats_right/gui_text"), "Mio");
    EXPECT_EQ(page("stats_left/gui_title"), "MY GIRLFRIEND");
    EXPECT_EQ(page("stats_left/chara/panel1/gui_title"), "Personality");
    EXPECT_EQ(page("stats_left/chara/panel2/gui_title"), "Preferences");
    EXPECT_EQ(page("stats_left/chara/panel1/stats_topics1"),
              "Music\nsporty\na\nb\nc\nd\ne\nf\ng\nh\n");
    EXPECT_EQ(page("stats_left/chara/panel1/stats_topics2"), "i\n");
    EXPECT_EQ(page("stats_left/chara/panel2/stats_likes_text"), "sweet things\nerror\n");

    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Of the modes
    // tried here, mode 2 adds the "/150" target and modes 0 and 1 show the bare number.
    struct row {
        float score;
        int mode;
        const char* shown;
    } rows[] = {{2.5f, 2, "2/150"}, {3.5f, 0, "4"}, {-1.5f, 1, "-2"}, {149.4f, 2, "149/150"}};
    for (const row& r : rows) {
        her.score = r.score;
        cs_main::player.mode = r.mode;
        m->f_chara_stats();
        EXPECT_EQ(page("stats_left/chara/panel2/stats_score"), r.shown) << r.score;
    }
    // With no likes at all the page shows a row of asterisks instead of an empty text.
    her.likes.clear();
    m->f_chara_stats();
    EXPECT_EQ(page("stats_left/chara/panel2/stats_likes_text"), "*****");
}

TEST_F(CsMainStatusTest, TheInfoBoxTitlesAndDescribesTheItem) {
    const std::string long_text(100, 'x');
    // The value is split at slashes: item id, a percentage, a count and a written text. Taiyaki
    // with 87 shows (87%) and ignores its count of 2, while the cake's count of 7 is capped and
    // shows [5/5]. A written text replaces the document's description and is cut after 80
    // characters, so the 100 letters end in "...". Lock 3 hides the description behind the
    // intimacy needed, lock 2 does not. An id without an entry, "0" included, reads as an item
    // that no longer exists.
    struct row {
        std::string value;
        int lock;
        std::string title, desc;
    } rows[] = {
        {"31002/87/2", 0, "Taiyaki <color='#FFF800FF'>(87%)</color>", "A fish full of bean paste."},
        {"31002", 0, "Taiyaki", "A fish full of bean paste."},
        {"32201/100/7", 0,
         "Cake <color='#FFF800FF'>(100%)</color> <color='#85FF35FF'>[5/5]</color>", "Sweet."},
        {"90501/0/0/" + long_text, 0, "Votive plaque",
         " <color='#FFFC96FF'>" + long_text.substr(0, 80) + "...</color>"},
        {"90501", 0, "Votive plaque", "Write a wish."},
        {"90001", 3, "Phone", "Needs <color='yellow'>3</color> intimacy."},
        {"90001", 2, "Phone", "Calls, photos and the time."},
        {"95555", 0, "?????", "This item no longer exists."},
        {"0", 0, "?????", "This item no longer exists."},
    };
    for (const row& r : rows) {
        engine::object& c =
            cell(r.value, "parent_left", ", \"cell_lock\": " + std::to_string(r.lock));
        m->f_infobox(&c);
        // The rig creates both inventory columns empty, so finding the box on this path also
        // proves that the manager moved it under the cell's own column.
        EXPECT_EQ(text("gui_inv/parent_left/gui_infobox/gui_info_title"), r.title) << r.value;
        EXPECT_EQ(text("gui_inv/parent_left/gui_infobox/gui_info_desc"), r.desc) << r.value;
        EXPECT_TRUE(at("gui_inv/parent_left/gui_infobox").active_self()) << r.value;
    }
    // A shop button tells its item too; anything else stands for no item.
    engine::object& btn = spawn(R"({"name": "btn", "components": [
        {"type": "cs_shop_btn", "cell_value": "30002"}]})");
    m->f_infobox(&btn);
    // Read through the manager's own reference, which works whichever parent the box hangs under.
    EXPECT_EQ(ui::text_of(m->info_title.get()), "Green tea");
    m->f_infobox(nullptr);
    EXPECT_EQ(ui::text_of(m->info_title.get()), "?????");
}

TEST_F(CsMainStatusTest, TheInfoBoxStaysInsideItsColumnAndTakesTheCellsPicture) {
    // The box takes the cell's info_pos, clamped to limits that depend on the column. In the right
    // one 600 is pulled back to 480 and -100 down to -200; in the left one 10 is raised to 150,
    // -900 to -450, and 1100 is cut to 1024. Positions inside the limits pass unchanged, as 200,
    // -300 does.
    struct row {
        const char* column;
        float x, y;
        engine::vec2 at;
    } rows[] = {{"parent_right", 600, -100, {480, -200}},
                {"parent_right", 200, -300, {200, -300}},
                {"parent_left", 10, -900, {150, -450}},
                {"parent_left", 1100, -250, {1024, -250}}};
    for (const row& r : rows) {
        engine::object& c = cell("90001", r.column, "", {r.x, r.y});
        m->f_infobox(&c);
        EXPECT_EQ(m->gui_infobox->parent()->name, r.column);
        EXPECT_EQ(ui::anchored_position(m->gui_infobox.get()), r.at) << r.column << " " << r.x;
    }
    engine::object& pictured = cell("90001");
    // The picture comes from a child named cell_img, so it must hang under the cell before the box
    // is opened.
    engine::object& img = spawn(R"({"name": "cell_img", "components": [
        {"type": "image", "sprite": "item/i90001"}]})");
    img.set_parent(&pictured, false);
    m->f_infobox(&pictured);
    EXPECT_EQ(m->info_img->get<engine::image>()->sprite, "item/i90001");
    EXPECT_EQ(ui::alpha(m->info_img.get()), 1.0f);
    // A cell without a picture must clear the sprite and make the image transparent, or the
    // previous item's picture would stay in the box.
    m->f_infobox(&cell("90001"));
    EXPECT_EQ(m->info_img->get<engine::image>()->sprite, "");
    EXPECT_EQ(ui::alpha(m->info_img.get()), 0.0f);
}

TEST_F(CsMainStatusTest, TheHeldPillowOpensHerInventoryInsteadOfTheBox) {
    cs_main::player.gfref = 8;
    cs_main::girls[8].name = "Pillow-chan";
    // The slot list marks this cell as an equipment slot, and the same pillow id is set in the
    // player's equipment. The bag cell used later has the same value but no slot list, and gets
    // the ordinary title and box.
    engine::object& hand = cell("90201", "parent_left", R"(, "cell_slot": ["900", "902"])");
    cs_main::gui_state = "inv_player";
    cs_main::player.equip[8] = "90201";
    m->f_infobox(&hand);
    // The title is the girl's name alone, coloured and with a leading space; the item's own name
    // is not part of it.
    EXPECT_EQ(ui::text_of(m->info_title.get()), " <color='#FF98B4FF'>Pillow-chan</color>");
    // Her inventory button takes over; this rig's avatar holds no pillow object to frame.
    EXPECT_TRUE(logged_containing("the held pillow has no object"));
    EXPECT_FALSE(m->gui_infobox->active_self());
    // In the bag it is just a pillow.
    m->f_infobox(&cell("90201"));
    EXPECT_EQ(ui::text_of(m->info_title.get()), "Body pillow");
    EXPECT_TRUE(m->gui_infobox->active_self());
}

TEST_F(CsMainStatusTest, AZoomableItemIsHeldUpInFrontOfTheCamera) {
    engine::object& cam = camera();
    // The lamp's entry names a model file, and that sends the call to the held-up view instead of
    // the box.
    m->f_infobox(&cell("93001"));
    ASSERT_TRUE(cs_main::action_details);
    engine::object& pivot = *cs_main::action_details;
    EXPECT_EQ(pivot.name, "pivot");
    EXPECT_EQ(pivot.parent(), cam.find_child("camera_overlay"));
    EXPECT_TRUE(cam.find_child("camera_overlay")->active_self());
    engine::object* item = pivot.find_child("pf_cup");
    ASSERT_NE(item, nullptr);
    // The layer has to reach the nested parts too, so a grandchild is checked along with the model
    // itself.
    EXPECT_EQ(item->layer(), 16);
    EXPECT_EQ(item->find_child("scale/canvas")->layer(), 16);
    // The entry's colour #FF0000 tints the model's first material: full red, no green.
    auto* r = item->get<engine::renderer>();
    EXPECT_EQ(r->materials()[0]->color().r, 1.0f);
    EXPECT_EQ(r->materials()[0]->color().g, 0.0f);
    // The unit cube's half diagonal is about 0.87: it floats about 2.2 ahead of the camera.
    EXPECT_NEAR(pivot.transform().position().z, 0.866f * 1.8f + 0.6f, 0.01f);
    EXPECT_NEAR(pivot.transform().position().y, 1.0f, 0.001f);
    EXPECT_EQ(cs_camera::camera_lock, 8);
    EXPECT_EQ(cs_camera::details_x_target, 180.0f);
    EXPECT_TRUE(shown("gui_details"));
    EXPECT_TRUE(shown("gui_details/gui_desc"));
    EXPECT_EQ(text("gui_details/gui_title/gui_text"), "Lamp");
    EXPECT_EQ(text("gui_details/gui_desc/gui_text"), "A desk lamp.");
    // The inventory is pushed 2048 units down to clear the view, and the money display and the
    // small box are hidden as well.
    EXPECT_EQ(ui::anchored_position(&at("gui_inv")).y, -2048.0f);
    EXPECT_FALSE(shown("gui_tl/gui_money"));
    EXPECT_FALSE(m->gui_infobox->active_self());

    // A second look replaces the first; the panel reset puts it away.
    engine::ref<engine::object> first = cs_main::action_details;
    m->f_infobox(&cell("93001"));
    step_frames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(cs_main::action_details);
    m->f_restore_all();
    EXPECT_FALSE(cs_main::action_details);
}

TEST_F(CsMainStatusTest, AMissingModelOrTheShopGivesThePlainBox) {
    camera();
    // This entry names a model that cannot be loaded, so the call falls back to the box and must
    // leave the camera unlocked.
    m->f_infobox(&cell("94001"));
    EXPECT_FALSE(cs_main::action_details);
    EXPECT_TRUE(m->gui_infobox->active_self());
    EXPECT_EQ(ui::text_of(m->info_title.get()), "Statue");
    EXPECT_EQ(cs_camera::camera_lock, 0);

    // The box is closed by hand first, so that finding it open afterwards proves the second call
    // opened it. The lamp has a working model, so here the shop state alone keeps it from being
    // held up.
    m->gui_infobox->set_active(false);
    cs_main::gui_state = "shop";
    m->f_infobox(&cell("93001"));
    EXPECT_FALSE(cs_main::action_details);
    EXPECT_TRUE(m->gui_infobox->active_self());
}

TEST_F(CsMainStatusTest, APhotoShowsItsPictureWhenTheFileIsStillThere) {
    camera();
    engine::texture shot(8, 4);
    // The value's count picks the picture file: 90901/0/2 finds this file with its 02, while
    // 90901/0/4 has no file behind it.
    ASSERT_TRUE(engine::data_folder::write_bytes("tuzk_scr02.png", shot.encode_png()));
    struct row {
        const char* value;
        bool picture;
        const char* title;
    } rows[] = {{"90901/0/2", true, "Photo <color='#85FF35FF'>[2/5]</color>"},
                {"90901/0/4", false, "Photo <color='#85FF35FF'>[4/5]</color>"}};
    for (const row& r : rows) {
        m->f_infobox(&cell(r.value));
        ASSERT_TRUE(cs_main::action_details) << r.value;
        engine::object* item = cs_main::action_details->find_child("pf_cup");
        // A photo's model is enlarged to three times its size, and the picture goes on the second
        // of its two materials. Without the file that texture stays null, but the view still opens
        // with its title.
        EXPECT_EQ(item->transform().local_scale().x, 3.0f);
        const auto& mats = item->get<engine::renderer>()->materials();
        ASSERT_EQ(mats.size(), 2u);
        const auto tex = mats[1]->main_texture();
        EXPECT_EQ(tex != nullptr, r.picture) << r.value;
        if (tex) {
            // The width of 8 identifies the texture as the picture written above.
            EXPECT_EQ(tex->width(), 8);
        }
        EXPECT_EQ(text("gui_details/gui_title/gui_text"), r.title);
    }
}

TEST_F(CsMainStatusTest, TheCountersPanelShowsTheRunningEventsCounter) {
    // Event 2 shows the tennis counters, and events 1 and 4 share the single counter. Each row
    // must also hide the panel the row before it showed. The last row leaves vr at 4, which the
    // check after f_vr_disable relies on.
    struct row {
        int vr;
        bool hp, tennis;
    } rows[] = {{2, false, true}, {1, true, false}, {4, true, false}};
    for (const row& r : rows) {
        cs_main::vr = r.vr;
        m->f_vr_activate();
        EXPECT_TRUE(shown("gui_vr"));
        EXPECT_EQ(shown("gui_vr/gui_hp"), r.hp) << r.vr;
        EXPECT_EQ(shown("gui_vr/gui_tennis"), r.tennis) << r.vr;
    }
    m->f_vr_disable();
    EXPECT_FALSE(shown("gui_vr"));
    EXPECT_EQ(cs_main::vr, 4);  // hiding the counters ends nothing

    // The texts are written and read while the panel is hidden, since looking up a path also finds
    // inactive objects.
    m->f_hs_update("12", "TIME");
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "12");
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_name/gui_text"), "TIME");
    m->f_arubaito1_update(1500);
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "1500 ￥");
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_name/gui_text"), "支払 (reward)");
    // The charge goes to the money display, not to the counters panel.
    m->f_wgun_update(40);
    EXPECT_EQ(text("gui_tl/gui_money/gui_text"), "charge: 40 %");
    at("gui_tl/gui_money").set_active(false);
    m->f_money_activate();
    EXPECT_TRUE(shown("gui_tl/gui_money"));
}

TEST_F(CsMainStatusTest, TennisClocksRunToNinetyThenNameTheWinner) {
    // While the match runs, with vr at 2, both clocks drop their decimals: 45.7 shows 45/90. Once
    // vr is 0 the larger time wins, and the loser's 40.9 still shows as 40. The left side needs
    // strictly more to win, so 33 against 33 names the right side the winner.
    struct row {
        int vr;
        float mine, hers;
        const char *left, *right;
    } rows[] = {{2, 45.7f, 30.2f, "45/90", "30/90"},
                {0, 40.9f, 50.0f, "LOSE:40", "WIN:50"},
                {0, 61.0f, 12.5f, "WIN:61", "LOSE:12"},
                {0, 33.0f, 33.0f, "LOSE:33", "WIN:33"}};
    for (const row& r : rows) {
        cs_main::vr = r.vr;
        m->f_tennis_update(r.mine, r.hers);
        EXPECT_EQ(text("gui_vr/gui_tennis/gui_img/gui_text"), r.left) << r.mine;
        EXPECT_EQ(text("gui_vr/gui_tennis/gui_img1/gui_text"), r.right) << r.mine;
    }
}

TEST_F(CsMainStatusTest, TheLeafJobEndsWithTheLastLeaf) {
    m->f_arubaito_update(1);  // no job in the scene: nothing happens
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "");
    engine::object& spot = spawn(R"({"name": "trigger_arubaito",
        "components": [{"type": "cs_arubaito", "leaves_total": 3}]})");
    auto* job = spot.get<cs_arubaito>();
    at("gui_vr").set_active(true);
    // An update by 0 counts no leaf but still writes the counter and its caption.
    m->f_arubaito_update(0);
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "0/3");
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_name/gui_text"), "葉 (leaves)");
    m->f_arubaito_update(1);
    m->f_arubaito_update(1);
    // Two of three leaves are in, so the day's limit must still be untouched; the third sets it
    // and hides the panel.
    EXPECT_EQ(cs_main::player.limits[1], 0);
    m->f_arubaito_update(1);
    EXPECT_EQ(job->leaves_done, 3);
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "3/3");
    EXPECT_EQ(cs_main::player.limits[1], 1);  // the job is done for the day
    EXPECT_FALSE(shown("gui_vr"));
    // A job that has no leaves yet is not over at its start.
    cs_main::player.limits[1] = 0;
    // Done equals total here, 0 of 0, so equality alone must not finish the job.
    job->leaves_total = 0;
    job->leaves_done = 0;
    m->f_arubaito_update(0);
    EXPECT_EQ(cs_main::player.limits[1], 0);
}

TEST_F(CsMainStatusTest, AHitBlursTheViewBrieflyAndTheLastPointLosesTheBattle) {
    auto* cam = camera().get<cs_camera>();
    cs_main::player.hp = 3;
    cs_main::vr = 1;
    m->f_hp_update(-1);
    EXPECT_EQ(cs_main::player.hp, 2);
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "2");
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_name/gui_text"), "HP");
    EXPECT_TRUE(cam->blur);
    // The blur ends by itself as time passes; 0.6 seconds is enough for it to be over.
    step_seconds(0.6f);
    EXPECT_FALSE(cam->blur);

    // The battle object has to be in the scene before the last point is lost, because the defeat
    // is carried out there. That hit drops 1 to 0, ends the event and opens the announcement, and
    // unlike the earlier hit leaves no blur.
    spawn(R"({"name": "trigger_wg", "components": [{"type": "cs_wg"}]})");
    cs_main::gui_state = "nogui";
    cs_main::player.hp = 1;
    m->f_hp_update(-1);
    EXPECT_EQ(cs_main::player.hp, 0);
    EXPECT_FALSE(cam->blur);
    EXPECT_EQ(cs_main::vr, 0);  // the battle is lost
    EXPECT_EQ(cs_main::gui_state, "announce");

    // Out of hit points nothing more is taken.
    cs_main::vr = 0;
    // Hit points stop at zero: another -1 must not make them negative.
    m->f_hp_update(-1);
    EXPECT_EQ(cs_main::player.hp, 0);
}

}  // namespace
}  // namespace game

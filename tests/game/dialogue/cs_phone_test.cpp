/*
 * Drives the in-game phone's camera: opening the panel, aiming, freezing a shot, and saving it as
 * a picture in the data folder with an entry in the player's photo list and bag. The base fixture
 * builds the panel by hand and wires the component's references; a derived one adds a body and a
 * third-person camera to check where the views look from, and a last one uses the whole interface
 * root for sound and pop-up. Tests of real pixels skip without GL, while the saving rules put a
 * blank texture straight into save_photo. Taking a shot needs this order: open, camera button,
 * cooldown, shoot.
 */
#include "game/dialogue/cs_phone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/data/data_folder.h"
#include "engine/data/device_id.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/core/rig_fixture.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

namespace data_folder = engine::data_folder;

// llvmpipe draws on its own worker threads; the leak checker of sanitizer runs sometimes
// crashes stopping them at exit, so these tests draw on the calling thread.
bool gl_available() {
    // A function-local static runs the lambda once, so the tests share one attempt at making a
    // context. The variable must be set before the context exists, and the final 0 keeps a value
    // already set in the environment.
    static const bool ok = [] {
        setenv("LP_NUM_THREADS", "0", 0);
        return engine::platform::create_offscreen_context() != nullptr;
    }();
    return ok;
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in;
// called from a helper, it would leave the test body running.
#define REQUIRE_GL() \
    if (!gl_available()) GTEST_SKIP() << "no EGL device for offscreen GL"

// A red cube before a blue wall, seen by the main camera and by the phone's camera beside it;
// the avatar (no body yet) stands on the cube with nothing in front of it.
const char* scene_json = R"({"objects": [
  {"name": "camera_main", "tag": "MainCamera", "position": [0, 0, -5],
   "components": [{"type": "camera", "field_of_view": 30, "clear_flags": "solid_colour",
                   "background": "#000000"}]},
  {"name": "camera_phone", "active": false, "position": [0, 0, -5],
   "components": [{"type": "camera", "field_of_view": 30, "clear_flags": "solid_colour",
                   "background": "#000000"}]},
  {"name": "obj_player", "layer": 8, "children": [{"name": "head", "position": [0, 1.4, 0]}]},
  {"name": "sun", "rotation": [50, 30, 0],
   "components": [{"type": "light", "light_type": "directional", "intensity": 1}]},
  {"name": "cube", "components": [{"type": "mesh_renderer", "mesh": "builtin/cube",
     "materials": [{"properties": {"_Color": "#ff0000"}}]}]},
  {"name": "wall", "position": [0, 0, 3], "rotation": [-90, 0, 0], "scale": [3, 1, 3],
   "components": [{"type": "mesh_renderer", "mesh": "builtin/plane",
     "materials": [{"properties": {"_Color": "#0000ff"}}]}]}]})";

class CsPhoneTest : public testing::GameTest {
protected:
    // The base set-up must come first, as the world used below belongs to it. The panel's children
    // are created before the references are taken, since a child that is not there yet would leave
    // its reference empty.
    void SetUp() override {
        GameTest::SetUp();
        engine::set_device_id_for_tests("0f1e2d3c-4b5a-4697-a8b9-c0d1e2f30415");
        spawn(scene_json);
        start().obj_player = engine::ref<engine::object>(w().find("obj_player"));
        engine::object& p = at("gui_phone");
        for (const char* child :
             {"pbtns", "pbtn_snap", "pbtn_selfie", "pbtn_delete", "pbtn_zoom", "pbtn_save",
              "phone_screen", "phone_frame", "phone_overlay", "phone_blur", "phone_rendertex"}) {
            engine::object& c = w().create(child, &p);
            c.add<engine::image>();
        }
        // These two grandchildren are read back by the view test: one for being switched off, the
        // other for its zoom text.
        w().create("gui_pbtn_controls", p.find_child("pbtns"));
        w().create("label", p.find_child("pbtn_zoom")).add<engine::text>();
        phone = &p.add<cs_phone>();
        auto ref = [&](const char* name) {
            return engine::ref<engine::object>(p.find_child(name));
        };
        phone->pbtns = ref("pbtns");
        phone->pbtn_snap = ref("pbtn_snap");
        phone->pbtn_selfie = ref("pbtn_selfie");
        phone->pbtn_delete = ref("pbtn_delete");
        phone->pbtn_zoom = ref("pbtn_zoom");
        phone->pbtn_save = ref("pbtn_save");
        phone->phone_screen = ref("phone_screen");
        phone->phone_frame = ref("phone_frame");
        phone->phone_overlay = ref("phone_overlay");
        phone->phone_blur = ref("phone_blur");
        phone->phone_rendertex = ref("phone_rendertex");
        // camera_phone starts inactive, so it is picked by name from the world's roots, which list
        // it whatever its active state.
        for (engine::object* r : w().roots())
            if (r->name == "camera_phone") phone->camera_phone = engine::ref<engine::object>(r);
        // Start-up's close step put the phone away; the phone button shows it again.
        p.set_active(true);
    }
    void TearDown() override {
        engine::set_device_id_for_tests("");
        GameTest::TearDown();
    }

    // Stands in for f_take_photo: a non-null save_photo is what f_save_photo takes as a shot
    // waiting to be saved. The blank 8 by 8 texture keeps the saving tests free of GL.
    void frozen_shot() {
        phone->save_photo = std::make_shared<engine::texture>(8, 8, engine::texture_format::rgb24);
    }

    cs_phone* phone = nullptr;
};

TEST_F(CsPhoneTest, APhotoIsA1280By720PictureOfTheSceneRecordedOnceWritten) {
    REQUIRE_GL();
    phone->f_appear();
    phone->f_camera_btn();
    EXPECT_EQ(cs_main::gui_state, "phone_zoom");
    phone->f_take_photo();
    EXPECT_TRUE(phone->cam_update) << "the first half second after opening is a cooldown";
    // 0.6 s is just past the half-second cooldown, so the same call that was ignored above now
    // freezes the picture and clears cam_update.
    step_seconds(0.6f);
    phone->f_take_photo();
    ASSERT_FALSE(phone->cam_update);
    ASSERT_TRUE(phone->save_scr);
    // save_scr is a narrower copy than the file: 854 pixels wide here, against the 1280 by 720
    // decoded from the saved picture below.
    EXPECT_EQ(phone->save_scr->width(), 854);
    phone->f_take_photo();  // frozen: ignored

    step_seconds(0.6f);
    phone->f_save_photo();
    const auto png = data_folder::read_bytes("tuzk_scr01.png");
    ASSERT_TRUE(png);
    auto pic = engine::texture::decode(*png);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 1280);
    EXPECT_EQ(pic->height(), 720);
    // (640, 360) is the exact middle of the picture and (20, 20) lies close to a corner. The
    // thresholds stay well below 1 because the sun shades both surfaces, so their colours are not
    // at full strength.
    EXPECT_GT(pic->get_pixel(640, 360).r, 0.5f) << "the cube in the middle";
    EXPECT_GT(pic->get_pixel(20, 20).b, 0.3f) << "the wall around it";
    EXPECT_EQ(cs_main::player.photo, (std::vector<std::string>{"1"}));
    // The last field of the bag entry is the photo's number, which ties the item to its file; the
    // entry lands in slot 5.
    EXPECT_EQ(cs_main::storage.inventory[5], "90900/0/1");
    EXPECT_TRUE(phone->cam_update);  // live again
    // Closing the camera must let go of the render texture, which would otherwise be kept while
    // the phone is away.
    phone->f_pcamera_disable();
    EXPECT_FALSE(phone->render_tex);
}

// The lowest free number from 1 to 5 is taken: with 1, 2 and 4 in use the next is 3, hence
// tuzk_scr03.png. With all five in use, or no room in the bag, nothing is written, even though the
// last row still has number 1 free.
TEST_F(CsPhoneTest, PhotoNumbersFillGapsAndRefuseWhenFullOrTheBagIs) {
    struct row {
        std::vector<std::string> in_use;
        bool bag_full;
        std::string expected_file;  // empty: nothing written
    };
    const row rows[] = {
        {{"1", "2", "4"}, false, "tuzk_scr03.png"},
        {{}, false, "tuzk_scr01.png"},
        {{"1", "2", "3", "4", "5"}, false, ""},
        {{"2"}, true, ""},
    };
    for (const row& r : rows) {
        cs_main::player.photo = r.in_use;
        cs_main::storage = cstored{};
        if (r.bag_full) cs_main::storage.inventory.fill("30001");
        // Files left by an earlier row would make the existence checks below pass or fail for the
        // wrong reason, so all five names are cleared before each save.
        for (int n = 1; n <= 5; ++n) data_folder::remove(cs_phone::photo_file(n));
        frozen_shot();
        phone->f_save_photo();
        if (r.expected_file.empty()) {
            EXPECT_EQ(cs_main::player.photo, r.in_use);
            EXPECT_TRUE(phone->save_photo) << "the shot stays to be saved or dropped";
            for (int n = 1; n <= 5; ++n) EXPECT_FALSE(data_folder::exists(cs_phone::photo_file(n)));
        } else {
            EXPECT_TRUE(data_folder::exists(r.expected_file)) << r.expected_file;
            // Index 9 of "tuzk_scr03.png" is the second digit, '3', which is enough because the
            // numbers stop at 5.
            const std::string n(1, r.expected_file[9]);
            // A new number goes to the end of the list even when it fills a gap: 1, 2, 4 becomes
            // 1, 2, 4, 3.
            EXPECT_EQ(cs_main::player.photo.back(), n);
            EXPECT_EQ(cs_main::storage.inventory[5], "90900/0/" + n);
        }
    }
}

TEST_F(CsPhoneTest, AnUnwritablePhotoIsNotRecorded) {
    // A directory takes the name the photo would get, so the file cannot be opened for writing.
    // The child inside keeps it from being removed as an empty directory.
    std::filesystem::create_directories(data_folder::root() / "tuzk_scr01.png" / "x");
    frozen_shot();
    // The error has to be announced before the call that logs it. The order inside f_save_photo
    // matters too: the list and the bag may change only after the write has succeeded.
    expect_error("could not write");
    phone->f_save_photo();
    EXPECT_TRUE(cs_main::player.photo.empty());
    EXPECT_EQ(cs_main::storage.inventory[5], "0");
}

TEST_F(CsPhoneTest, ViewsZoomAndSelfie) {
    // Pairs of field of view and factor. The factor falls from 2 at 10 degrees to 1 at 30, with
    // 1.5 halfway; a straight line would give 1.25 at 25 degrees, but the result has one decimal,
    // 1.2.
    const std::pair<float, float> zoom[] = {{30, 1}, {10, 2}, {20, 1.5f}, {25, 1.2f}};
    for (auto [fov, m] : zoom) EXPECT_EQ(cs_phone::zoom_factor(fov), m) << fov;

    cs_main::mobile = true;
    phone->f_appear();
    EXPECT_EQ(cs_main::gui_state, "phone");
    EXPECT_FALSE(at("gui_phone/pbtns/gui_pbtn_controls").active_self());
    EXPECT_FALSE(phone->pbtn_snap->active_self());

    phone->f_camera_btn();
    engine::camera* main = engine::camera::main();
    ASSERT_TRUE(main);
    phone->f_change_zoom();
    EXPECT_EQ(main->field_of_view, 10.0f);
    // The lens changes at once, but a frame is stepped before the label is read. The 10 degrees
    // set above are shown as factor 2.
    step_frames(1);
    EXPECT_EQ(ui::text_of(&at("gui_phone/pbtn_zoom/label")), "zoom\nX 2");
    phone->f_selfie();
    EXPECT_EQ(cs_main::gui_state, "phone_selfie");
    phone->f_selfie();
    EXPECT_EQ(cs_main::gui_state, "phone_zoom");
    // Back in the photo view the selfie button is dimmed to 0.3, so its alpha tells the player
    // which view is on.
    EXPECT_FLOAT_EQ(ui::alpha(phone->pbtn_selfie.get()), 0.3f);

    phone->f_pcamera_disable();
    EXPECT_FALSE(phone->render_tex);
    EXPECT_FALSE(phone->cam_update);
}

// The same with the avatar's body and the third-person camera on the main camera.
class PhoneViewTest : public CsPhoneTest {
protected:
    // The phone is opened last, when the body has its head bone and the camera its avatar, so both
    // are in place for the camera button that the tests press next.
    void SetUp() override {
        CsPhoneTest::SetUp();
        engine::object* avatar = w().find("obj_player");
        head = avatar->find_child("head");
        avatar->add<cs_body>().head_bone = engine::ref<engine::object>(head);
        view = &w().find("camera_main")->add<cs_camera>();
        view->obj_player = engine::ref<engine::object>(avatar);
        phone->f_appear();
    }
    engine::vec3 lens() const { return view->owner().transform().position(); }

    engine::object* head = nullptr;
    cs_camera* view = nullptr;
};

TEST_F(PhoneViewTest, ThePhotoLooksFromTheHeadAndTheSelfieFromInFrontOfTheFace) {
    phone->f_camera_btn();
    EXPECT_EQ(view->camera_target.get(), head);
    EXPECT_EQ(view->camera_dist_target, 0.0f);
    // The button sets the target and distance at once, while the camera object moves during a
    // frame; without this step lens() would still give the old position.
    step_frames(1);
    EXPECT_LT(glm::distance(lens(), head->transform().position()), 1e-3f);

    phone->f_selfie();
    EXPECT_EQ(cs_main::gui_state, "phone_selfie");
    EXPECT_EQ(view->camera_target.get(), head);
    EXPECT_EQ(view->camera_dist_target, 1.0f);
    step_frames(1);
    EXPECT_NEAR(glm::distance(lens(), head->transform().position()), 1.0f, 0.1f);

    phone->f_selfie();  // back to the photo
    EXPECT_EQ(cs_main::gui_state, "phone_zoom");
    EXPECT_EQ(view->camera_dist_target, 0.0f);
}

// The wall's near face is at 1.2 - 0.1 = 1.1 in front of the avatar, and it reaches from height 0
// to 2, so it covers the head at 1.4. The selfie lens would stand 1 away, and a wall that close
// behind it already counts as no room.
TEST_F(PhoneViewTest, NoSelfieWithAWallInFront) {
    spawn(R"({"name": "wall", "position": [0, 1, 1.2],
        "components": [{"type": "box_collider", "size": [2, 2, 0.2]}]})");
    step_frames(1);
    phone->f_camera_btn();
    phone->f_selfie();
    EXPECT_EQ(cs_main::gui_state, "phone_zoom");
    EXPECT_EQ(ui::text_of(&at("gui_mess/gui_mess_text")), "There is no room here.");
    EXPECT_EQ(view->camera_dist_target, 0.0f) << "still the photo view";
    EXPECT_LT(ui::alpha(phone->pbtn_selfie.get()), 1.0f);
}

TEST_F(CsPhoneTest, SavingAGameWritesThePreviewWithTheSlot) {
    REQUIRE_GL();
    cs_save& save = root->add<cs_save>();
    // The slot number picks both the save and its preview file. The preview has its own size, 640
    // by 320, so the cube is looked for at (320, 160).
    save.f_save_game(2);
    const auto png = data_folder::read_bytes(cs_save::preview_file(2));
    ASSERT_TRUE(png);
    auto pic = engine::texture::decode(*png);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 640);
    EXPECT_EQ(pic->height(), 320);
    EXPECT_GT(pic->get_pixel(320, 160).r, 0.5f);
    EXPECT_TRUE(cs_save::f_check_save(2));
}

// On the whole interface root, with its sound bank and alerter.
class CsPhoneRigTest : public testing::RigTest {};

TEST_F(CsPhoneRigTest, TheShutterSoundsAndASavedPhotoPopsUpItsItem) {
    start();
    engine::object& panel = at("gui_phone");
    panel.set_active(true);
    auto& phone = *panel.get<cs_phone>();
    engine::audio_source& effects = *at("gui_sfx").get<engine::audio_source>();
    phone.f_appear();
    phone.f_camera_btn();
    step_seconds(0.6f);
    // The camera button may have left a sound playing; stopping it makes is_playing() below speak
    // for the shutter alone. The same is done again before saving.
    effects.stop();
    phone.f_take_photo();
    ASSERT_FALSE(phone.cam_update);
    EXPECT_TRUE(effects.is_playing());

    effects.stop();
    // A blank shot replaces whatever f_take_photo left, so the save and its pop-up can be checked
    // on a machine without GL.
    phone.save_photo = std::make_shared<engine::texture>(8, 8, engine::texture_format::rgb24);
    phone.f_save_photo();
    ASSERT_EQ(cs_main::player.photo, (std::vector<std::string>{"1"}));
    ASSERT_TRUE(cs_alerter::instance());
    EXPECT_TRUE(cs_alerter::instance()->obj_item_alert);
    EXPECT_TRUE(effects.is_playing());
}

}  // namespace
}  // namespace game

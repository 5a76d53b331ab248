/*
 * Tests of the save slots, from the records in memory to the files in the data folder and back.
 * Saving turns the static game state of cs_main into thirteen lines of JSON, enciphers them and
 * writes them as base64, with a digest of the plain lines in a file beside the slot. Some tests go
 * that whole way through a cs_save component, others hand plain lines straight to the reader to
 * try one damaged record at a time. Because the state is static, tests set marker values first,
 * then load, then look at what changed.
 */
#include "game/core/cs_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/text.h"
#include "engine/data/crypto.h"
#include "engine/data/data_folder.h"
#include "engine/data/device_id.h"
#include "game/core/aes.h"
#include "game/core/save_cipher.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using Common::Cryptography::AES;
using result = cs_save::load_result;
namespace data_folder = engine::data_folder;

// The key of a slot depends on the device id: the "another device" row below enciphers under
// another id, and the slot comes back as bad_line. Pinning the id keeps the file bytes the same
// from run to run.
constexpr const char* this_device = "0f1e2d3c-4b5a-4697-a8b9-c0d1e2f30415";

class CsSaveTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::set_device_id_for_tests(this_device);
        start();
        save = &root->add<cs_save>();
    }
    void TearDown() override {
        // The id is held outside the fixture, so the pinned one is dropped here and does not leak
        // into tests that run later.
        engine::set_device_id_for_tests("");
        GameTest::TearDown();
    }

    // Opens a slot file without going through the loader, using the same password, salt and
    // vector, so a test can look at the records as they were really written.
    static std::string decipher(const std::string& file_text) {
        return AES::Decrypt(std::string_view(file_text), cs_save::password(), save_cipher::salt(),
                            save_cipher::vector())
            .value();
    }
    // Makes a slot text that deciphers correctly but holds whatever records the test wants. The
    // password is fetched at the time of the call, so changing the device id first gives a text
    // made for another device.
    static std::string encipher(const std::string& plain) {
        return AES::Encrypt(plain, cs_save::password(), save_cipher::salt(), save_cipher::vector())
            .value();
    }
    static std::string slot_text(int slot) {
        return data_folder::read_text(cs_save::slot_file(slot)).value();
    }

    // Created by root->add in SetUp; the fixture keeps the address and never deletes it.
    cs_save* save = nullptr;
};

// ordered_json keeps the members in file order, where plain nlohmann::json would sort them by
// name, so comparing the result also checks the order in which the keys were written.
std::vector<std::string> keys_of(const std::string& line) {
    std::vector<std::string> keys;
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    return keys;
}

TEST_F(CsSaveTest, PhoneSaveWritesOneBase64LineOfThirteenRecordsAndTellsThePlayer) {
    cs_main::gui_state = "phone_save";
    // No phone camera here: the preview is skipped with a warning and the slot still written.
    save->f_save_game(1);

    const std::string file = slot_text(1);
    EXPECT_EQ(file.find_first_of("\r\n "), std::string::npos);
    EXPECT_TRUE(engine::crypto::base64_decode(file));
    const std::vector<std::string> lines = engine::split(decipher(file), '\n');
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1], "{}");
    EXPECT_EQ(keys_of(lines[0]),
              (std::vector<std::string>{
                  "mode",   "gfref",  "pillow", "rent",   "pname",    "hp",        "stamina",
                  "hair",   "hcolor", "eyes",   "ecolor", "mouth",    "emotion",   "bscale",
                  "food",   "drink",  "equip",  "grades", "daycount", "timecount", "money",
                  "limits", "exp0",   "exp1",   "photo",  "skills"}));
    EXPECT_EQ(keys_of(lines[2]), (std::vector<std::string>{"inventory", "ema", "house", "racks"}));
    EXPECT_EQ(keys_of(lines[5])[0], "name");
    EXPECT_EQ(keys_of(lines[5]).back(), "kisses");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["racks"].size(), 35u);
    EXPECT_EQ(cs_main::req_action, "notify");  // the "saved" notice

    // Same state, same device: same bytes.
    save->f_save_game(1);
    // Equal bytes mean that nothing random, such as a fresh salt for each save, goes into the
    // file.
    EXPECT_EQ(slot_text(1), file);
}

TEST_F(CsSaveTest, SavingOutsideThePhoneWritesTheSlotWithoutANotice) {
    cs_main::gui_state = "title";
    save->f_save_game(2);
    // Slot 2 exists and slot 1 does not, so a save touches its own slot number and the phone
    // screen affects the notice, not the writing.
    EXPECT_TRUE(cs_save::f_check_save(2));
    EXPECT_FALSE(cs_save::f_check_save(1));
    EXPECT_EQ(cs_main::req_action, "none");
}

TEST_F(CsSaveTest, AFailedWriteKeepsTheOldSlotAndShowsNoSavedNotice) {
    // A non-empty directory under the slot's own name makes the write fail, since a file can
    // neither be opened there nor moved over it.
    std::filesystem::create_directories(data_folder::root() / cs_save::slot_file(1) / "x");
    cs_main::gui_state = "phone_save";
    // Announced before the save, because the error is raised during that call.
    expect_error("could not write");
    save->f_save_game(1);
    EXPECT_EQ(cs_main::req_action, "none");
}

TEST_F(CsSaveTest, RoundTripIsExactAndAlwaysReadsBack) {
    // Neither 13.333333 nor 0.1 has an exact binary form, so the text must carry enough digits for
    // the same float to come back; the checks below use plain equality, without a tolerance.
    cs_main::player.timecount = 13.333333f;
    cs_main::player.bscale = 0.1f;
    // JSON has no way to write NaN as a number. After the round trip the field reads as 0.
    cs_main::player.food = std::numeric_limits<float>::quiet_NaN();
    cs_main::player.pname = "ハル\xff";  // a damaged byte is written as U+FFFD
    cs_main::player.photo = {"1", "3"};
    cs_main::player.exp0 = {4, 7};
    cs_main::storage.racks[20].items[5] = "90900/0/3";
    cs_main::girls[2].score = -12.75f;
    cs_main::girls[9].name = "Mio";
    cs_main::girls[9].remfood = {"30001", "30002"};
    const std::string text = cs_save::save_text();
    save->f_save_game(1);

    // Player, storage and the created girl go back to their defaults, so their values checked
    // below must have come out of the slot.
    cs_main::player = pstats{};
    cs_main::storage = cstored{};
    cs_main::girls[9] = gstats{};
    ASSERT_TRUE(save->f_load_game(1));
    EXPECT_EQ(cs_main::player.timecount, 13.333333f);
    EXPECT_EQ(cs_main::player.bscale, 0.1f);
    EXPECT_EQ(cs_main::player.food, 0.0f);
    EXPECT_EQ(cs_main::player.pname, "ハル\xef\xbf\xbd");
    EXPECT_EQ(cs_main::player.photo, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(cs_main::storage.racks[20].items[5], "90900/0/3");
    EXPECT_EQ(cs_main::girls[2].score, -12.75f);
    EXPECT_EQ(cs_main::girls[9].name, "Mio");
    EXPECT_EQ(cs_main::girls[9].remfood.size(), 2u);
    EXPECT_EQ(cs_main::girls[1].name, cs_message::f_gui_string("ririka"));  // refreshed names
}

TEST_F(CsSaveTest, SpacesInPlaceOfPlusStillLoad) {
    // Find a state whose file has a "+" in it.
    std::string file;
    // Changing the money changes the ciphertext, so counting up gives a new base64 text each time
    // until one holds a plus sign. The file starts empty, which makes the first pass run.
    for (int money = 0; file.find('+') == std::string::npos; ++money) {
        cs_main::player.money = money;
        save->f_save_game(1);
        file = slot_text(1);
    }
    // The loop's own counter is gone by now; the player still holds the amount that went into the
    // last file written.
    const int money = cs_main::player.money;
    std::replace(file.begin(), file.end(), '+', ' ');
    // The digest file is left as saved. It covers the plain records and not the base64 text, so it
    // still matches once the spaces are read as plus signs.
    ASSERT_TRUE(data_folder::write_text(cs_save::slot_file(1), file));
    cs_main::player.money = -1;
    EXPECT_TRUE(save->f_load_game(1));
    EXPECT_EQ(cs_main::player.money, money);
}

// The plain text after the cipher: what each shape of slot does to the records.
TEST_F(CsSaveTest, ReaderRepairsAndLimits) {
    // A complete set of thirteen lines taken from the fresh state, in which the player has 25000.
    // The cases below cut it short or replace single lines.
    const std::vector<std::string> full = engine::split(cs_save::save_text(), '\n');
    // Joins the first n lines with no line break at the end, so no empty extra line reaches the
    // reader.
    auto first = [&](std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t += (i ? "\n" : "") + full[i];
        return t;
    };
    auto with_line = [&](std::size_t i, const std::string& line) {
        std::vector<std::string> l = full;
        l[i] = line;
        std::string t;
        for (std::size_t k = 0; k < l.size(); ++k) t += (k ? "\n" : "") + l[k];
        return t;
    };
    const std::string player =
        R"({"mode":0,"gfref":9,"money":777,"equip":["1","2"],"grades":[1,2,3,4,5,6,7,8,9]})";
    auto girl = [](const char* name) {
        return std::string(R"({"name":")") + name + R"(","kisses":5})";
    };
    // Girl 3's line carries a name the roster does not know, while the created girl is valid. Both
    // lines say 5 kisses, so the checks at the end show which of them was kept.
    std::vector<std::string> nobody = full;
    nobody[0] = player;
    nobody[6] = girl("Nobody");  // girl 3
    nobody[12] = girl("Mio");    // the created girl
    std::string nobody_text;
    for (std::size_t k = 0; k < nobody.size(); ++k) nobody_text += (k ? "\n" : "") + nobody[k];

    struct row {
        const char* what;
        std::string text;
        result expected;
        int money;         // the player's money afterwards (-1: untouched)
        int girl1_kisses;  // girl 1's kisses afterwards
    };
    // A bad player line ends the reading at once, leaving money and kisses at -1. Later damage
    // also gives bad_line, but what was read before it stays applied: a lone player line still
    // sets 777. A bad storage line does not leave girl 1 untouched, as her kisses become 0.
    // Missing girl lines are no error: three lines load, and with five the girls 0 and 1 are
    // there.
    const row rows[] = {
        {"three lines", first(3), result::loaded, 25000, -1},
        {"one line", with_line(0, player).substr(0, player.size()), result::bad_line, 777, -1},
        {"two lines", first(2), result::bad_line, 25000, -1},
        {"empty text", "", result::bad_line, -1, -1},
        {"empty player line", with_line(0, ""), result::bad_line, -1, -1},
        {"wrong type", with_line(0, R"({"mode":"story"})"), result::bad_line, -1, -1},
        {"not json", with_line(0, "{\"mode\":"), result::bad_line, -1, -1},
        {"too few racks", with_line(2, R"({"racks":[{},{}]})"), result::bad_line, 25000, 0},
        {"damaged girl", with_line(5, R"({"kisses":1.5})"), result::bad_line, 25000, 0},
        {"girls stop early", first(5), result::loaded, 25000, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Values no row's text contains, set again for each row, so a record left untouched can be
        // told from one that was read.
        cs_main::player.money = -1;
        cs_main::girls[1].kisses = -1;
        EXPECT_EQ(cs_save::read_save_text(r.text), r.expected);
        EXPECT_EQ(cs_main::player.money, r.money);
        EXPECT_EQ(cs_main::girls[1].kisses, r.girl1_kisses);
    }

    // Out-of-range codes and arrays of the wrong length come back usable.
    ASSERT_EQ(cs_save::read_save_text(with_line(
                  0, R"({"mode":7,"gfref":42,"equip":["x"],"grades":[1,2,3,4,5,6,7,8]})")),
              result::loaded);
    // The two codes are repaired differently: mode 7 comes down to 2, while gfref 42 falls back to
    // 0 and not to the highest valid number.
    EXPECT_EQ(cs_main::player.mode, 2);
    EXPECT_EQ(cs_main::player.gfref, 0);
    EXPECT_EQ(cs_main::player.equip[0], "x");
    // A short list fills from the front, and the places it does not reach take the defaults of a
    // new pstats.
    EXPECT_EQ(cs_main::player.equip[1], pstats{}.equip[1]);
    EXPECT_EQ(cs_main::player.grades[6], 7);

    // No racks, or null ones: fresh racks, nothing else lost.
    cs_main::storage.racks[7].items[0] = "stale";
    // Two racks were refused in the table above, but these five are accepted. Null entries become
    // fresh racks, rack 4 takes its item, and racks past the end of the list are fresh too, so the
    // stale item in rack 7 must disappear.
    ASSERT_EQ(
        cs_save::read_save_text(with_line(
            2, R"({"inventory":["90001"],"racks":[null,null,null,null,{"items":["94003"]}]})")),
        result::loaded);
    EXPECT_EQ(cs_main::storage.inventory[0], "90001");
    EXPECT_EQ(cs_main::storage.inventory[1], cstored{}.inventory[1]);
    EXPECT_EQ(cs_main::storage.racks[3].items[0], "0");
    EXPECT_EQ(cs_main::storage.racks[4].items[0], "94003");
    EXPECT_EQ(cs_main::storage.racks[7].items[0], "0");
    ASSERT_EQ(cs_save::read_save_text(with_line(2, "{}")), result::loaded);
    EXPECT_EQ(cs_main::storage.racks.size(), 35u);
    EXPECT_EQ(cs_main::storage.racks[34].items[19], "0");

    // A roster with a gap is rebuilt, and the created girl read again over it.
    ASSERT_EQ(cs_save::read_save_text(nobody_text), result::loaded);
    // Girl 3 is built anew: her hair is a built-in value and the 5 kisses of the line with the
    // unknown name are dropped. Mio keeps her 5 because her line is applied after the rebuild; the
    // other way round she would be lost.
    EXPECT_EQ(cs_main::girls[3].hair, "medium1");
    EXPECT_EQ(cs_main::girls[3].kisses, 0);
    EXPECT_EQ(cs_main::girls[9].name, "Mio");
    EXPECT_EQ(cs_main::girls[9].kisses, 5);
    EXPECT_EQ(cs_main::player.money, 777);
}

// Whatever a slot says, the counters come back within what the game's arithmetic and screens
// can take; names as long as the creation screen allows.
TEST_F(CsSaveTest, ReadValuesAreHeldToTheirRanges) {
    const std::vector<std::string> full = engine::split(cs_save::save_text(), '\n');
    const std::string long_name = "あいうえおかきくけこさしすせそたちつ";  // 18 characters
    std::vector<std::string> lines = full;
    // Integers at both ends of the 32-bit range and floats of 1e30 show that the limits are
    // applied without overflowing on the way.
    lines[0] = R"({"daycount":2147483647,"money":-2147483648,"rent":2147483647,"stamina":99,)"
               R"("hp":-5,"eyes":-1,"mouth":1000,"bscale":1e30,"food":-1e30,"drink":1e30,)"
               R"("timecount":99,"grades":[-1,101,50],"limits":[2147483647,-2147483648],)"
               R"("skills":[1000,-1],"pname":")" +
               long_name + R"("})";
    // Girl 9's line. Her name is one character longer than the player's, yet both must be cut to
    // the same text.
    lines[12] = R"({"name":")" + long_name + "x" +
                R"(","kisses":2147483647,"kissready":7,"score":1e30,"dayscore":-1e30,)"
                R"("food":300,"grades":[1000],"skillreq":[5000],)"
                R"("remfood":["1","2","3","4","5","6","7"]})";
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) text += (k ? "\n" : "") + lines[k];
    ASSERT_EQ(cs_save::read_save_text(text), result::loaded);

    const pstats& p = cs_main::player;
    EXPECT_EQ(p.daycount, 999'999);
    // Money may be negative, down to the same size as its upper limit, while hp and eyes stop at
    // 0.
    EXPECT_EQ(p.money, -999'999'999);
    EXPECT_EQ(p.rent, 999'999'999);
    EXPECT_EQ(p.stamina, 20);
    EXPECT_EQ(p.hp, 0);
    EXPECT_EQ(p.eyes, 0);
    EXPECT_EQ(p.mouth, 99);
    EXPECT_EQ(p.bscale, 1.0f);
    // Food and drink run from -50 to 150, so both ends lie outside a plain 0 to 100 scale: -1e30
    // becomes -50 and 1e30 becomes 150.
    EXPECT_EQ(p.food, -50.0f);
    EXPECT_EQ(p.drink, 150.0f);
    EXPECT_EQ(p.timecount, 17.0f);
    EXPECT_EQ(p.grades[0], 0);
    EXPECT_EQ(p.grades[1], 100);
    EXPECT_EQ(p.grades[2], 50);
    EXPECT_EQ(p.limits[0], 1'000'000);
    EXPECT_EQ(p.limits[1], -1'000'000);
    EXPECT_EQ(p.skills[0], 999);
    EXPECT_EQ(p.skills[1], 0);
    // Sixteen of the eighteen characters remain. The cut counts characters, not bytes: each of
    // these takes three bytes in UTF-8, so 48 bytes are left and no character is split.
    EXPECT_EQ(p.pname, "あいうえおかきくけこさしすせそた");
    const gstats& g = cs_main::girls[9];
    EXPECT_EQ(g.name, p.pname);
    EXPECT_EQ(g.kisses, 1'000'000);
    EXPECT_EQ(g.kissready, 1);
    EXPECT_EQ(g.score, 9999.0f);
    EXPECT_EQ(g.dayscore, -1.0e6f);
    EXPECT_EQ(g.food, 150.0f);
    EXPECT_EQ(g.grades[0], 100);
    EXPECT_EQ(g.skillreq[0], 999);
    // Of seven entries the last five are kept in their order, so it is the front of the list that
    // is dropped.
    EXPECT_EQ(g.remfood, (std::vector<std::string>{"3", "4", "5", "6", "7"}));
}

// The digest beside a slot: a slot altered in any way that still parses no longer loads as
// good; what an editor does to a file, and slots saved before digests, still load.
TEST_F(CsSaveTest, TheDigestBesideASlotCatchesAlteredTextAndSparesEditorsTouches) {
    cs_main::player.money = 4242;
    save->f_save_game(1);
    const std::string good = slot_text(1);
    const std::string digest = data_folder::read_text(cs_save::digest_file(1)).value();
    // The digest is taken over the plain lines before enciphering, which is why changes around the
    // base64 text do not affect it.
    EXPECT_EQ(digest, cs_save::digest_of(cs_save::save_text()));
    EXPECT_EQ(digest.size(), 64u);
    cs_main::player.money = 1;
    // Enciphered with the right key and made of valid records, so the digest is the one thing that
    // can tell it from the saved slot.
    const std::string rich = encipher(cs_save::save_text());
    cs_main::player.money = 4242;

    struct row {
        const char* what;
        std::string slot;
        std::optional<std::string> digest;  // nullopt: no digest file
        result expected;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // Line breaks and a byte-order mark around either text are ignored. A missing digest file is
    // accepted, but one that is present and empty counts as a mismatch.
    const row rows[] = {
        {"as saved", good, digest, result::loaded},
        {"saved before digests", good, std::nullopt, result::loaded},
        {"a line break after it", good + "\n", digest, result::loaded},
        {"a CRLF after it", good + "\r\n", digest, result::loaded},
        {"a byte-order mark", bom + good + "\r\n", digest, result::loaded},
        {"the digest edited the same way", good, bom + digest + "\r\n", result::loaded},
        {"other records, old digest", rich, digest, result::altered},
        {"a digest of something else", good, std::string(64, '0'), result::altered},
        {"an empty digest", good, "", result::altered},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(data_folder::write_text(cs_save::slot_file(1), r.slot));
        // Removed for each row, or a row without a digest would be checked against the one left by
        // the row before.
        data_folder::remove(cs_save::digest_file(1));
        if (r.digest) {
            ASSERT_TRUE(data_folder::write_text(cs_save::digest_file(1), *r.digest));
        }
        // The marker shows that an altered slot is turned down before any of its records are
        // applied: money stays 7, and becomes 4242 when the slot loads.
        cs_main::player.money = 7;
        EXPECT_EQ(save->f_load_slot(1), r.expected);
        EXPECT_EQ(cs_main::player.money, r.expected == result::loaded ? 4242 : 7);
    }

    // Single-bit damage inside a long text that still parses: before the digest some of these
    // loaded as good with a garbled record.
    cs_main::girls[0].likes = {std::string(200, 'x')};
    save->f_save_game(2);
    const std::string plain = cs_save::save_text();
    const std::vector<std::uint8_t> raw = engine::crypto::base64_decode(slot_text(2)).value();
    // Byte offset of the 200 x's, from which the cipher blocks to damage are chosen. With an
    // offset of 1000, the first is block 63, starting at byte 1008, and the last is block 73,
    // because the block after it ends at 1200, just where the run does.
    const std::size_t run = plain.find(std::string(200, 'x'));
    ASSERT_NE(run, std::string::npos);
    const std::string before = cs_save::save_text();
    int altered = 0;
    // A flip garbles its block and flips one bit of the next: both inside the run.
    for (std::size_t block = run / 16 + 1; (block + 2) * 16 <= run + 200; ++block) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> b = raw;
            b[block * 16 + 3] ^= static_cast<std::uint8_t>(1u << bit);
            ASSERT_TRUE(
                data_folder::write_text(cs_save::slot_file(2), engine::crypto::base64_encode(b)));
            const result r = save->f_load_slot(2);
            EXPECT_NE(r, result::loaded) << "block " << block << " bit " << bit;
            // Counts the flips whose text still parsed, so that the digest had to catch them; the
            // others fail earlier with another result.
            altered += r == result::altered;
            EXPECT_EQ(cs_save::save_text(), before);
        }
    }
    // Without this the test could pass with the parser refusing every flip and the digest never
    // being put to use.
    EXPECT_GT(altered, 0);
}

// Damaged slot files: false, never a crash, and where nothing could be read nothing changes.
TEST_F(CsSaveTest, DamagedSlotFilesChangeNothing) {
    save->f_save_game(1);
    const std::string good = slot_text(1);
    const std::vector<std::uint8_t> raw = engine::crypto::base64_decode(good).value();
    // Flips one bit of the ciphertext, not of the base64 text, so the file stays valid base64 and
    // the damage shows after deciphering.
    auto flipped = [&](std::size_t byte) {
        std::vector<std::uint8_t> b = raw;
        b[byte] ^= 0x10;
        return engine::crypto::base64_encode(b);
    };
    engine::set_device_id_for_tests("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    const std::string foreign = encipher(cs_save::save_text());
    // Put back before the loads below, so that the foreign text is the one that does not fit the
    // current device.
    engine::set_device_id_for_tests(this_device);

    std::string huge;
    {
        // Sized by its encoded length: 7,864,320 bytes become 10,485,760 base64 characters, as
        // every three bytes give four. The multiplication below fills it with noise that is the
        // same on each run.
        std::vector<std::uint8_t> junk(10 * 1024 * 1024 / 4 * 3);
        for (std::size_t i = 0; i < junk.size(); ++i)
            junk[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        huge = engine::crypto::base64_encode(junk);
    }
    struct row {
        const char* what;
        std::string file;
        result expected;
    };
    // Text that cannot be deciphered is unreadable; text that deciphers into no valid records is
    // bad_line. The first 24 characters hold 18 bytes, which is not a whole number of 16-byte
    // blocks, while 64 characters hold 48 bytes, three full blocks, and so get as far as the line
    // reader.
    const row rows[] = {
        {"truncated mid-group", good.substr(0, good.size() - 3), result::unreadable},
        {"truncated mid-block", good.substr(0, 24), result::unreadable},
        {"truncated at a block", good.substr(0, 64), result::bad_line},
        {"bit flipped", flipped(3), result::bad_line},
        {"another device", foreign, result::bad_line},
        {"empty", "", result::bad_line},
        {"not base64", "%%%%", result::unreadable},
        {"10 MB of noise: refused by its size", huge, result::unreadable},
    };
    // Changed after slot 1 was saved, so the state in memory differs from the file, and a load
    // that applied or reset anything would show in the comparison with save_text.
    cs_main::player.money = 4242;
    cs_main::girls[2].kisses = 3;
    const std::string before = cs_save::save_text();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(data_folder::write_text(cs_save::slot_file(2), r.file));
        EXPECT_EQ(save->f_load_slot(2), r.expected);
        EXPECT_FALSE(save->f_load_game(2));
        EXPECT_EQ(cs_save::save_text(), before);
    }
    // The damaged loads leave nothing behind that would stop a good slot from loading.
    EXPECT_EQ(save->f_load_slot(1), result::loaded);
    data_folder::remove(cs_save::slot_file(2));
    EXPECT_EQ(save->f_load_slot(2), result::unreadable);
}

TEST_F(CsSaveTest, DeletingTakesTheSlotWithItsPreview) {
    save->f_save_game(1);
    // Written by hand, as there is no phone camera in these tests to take a preview.
    ASSERT_TRUE(data_folder::write_bytes(cs_save::preview_file(1), {1, 2, 3}));

    // Deleting works on slot_active and takes no slot number; with 0 it leaves slot 1 alone.
    save->slot_active = 0;
    save->f_save_delete();
    EXPECT_TRUE(cs_save::f_check_save(1));
    EXPECT_EQ(cs_main::req_action, "none");  // not even the notice

    save->slot_active = 1;
    save->f_save_delete();
    EXPECT_FALSE(cs_save::f_check_save(1));
    EXPECT_FALSE(data_folder::exists(cs_save::preview_file(1)));
    EXPECT_FALSE(data_folder::exists(cs_save::digest_file(1)));
    EXPECT_EQ(cs_main::req_action, "notify");
    save->f_save_delete();  // absent files are skipped
}

}  // namespace
}  // namespace game

/*
 * Checks the data folder's whole-file operations against a real directory under the system's
 * temporary path. The fixture points the process-wide root at a "saves" directory that does not
 * exist yet and collects log messages of warn and above, so a test can check both a call's result
 * and how loudly it failed. Root and log settings are global and have to be put back after a test.
 * The test of the default root works without the fixture and steers the result through environment
 * variables instead.
 */
#include "engine/data/data_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/core/app_name.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the template has to be a writable string,
        // and the directory's path can be taken from it only after the call.
        std::string templ = (fs::temp_directory_path() / "tuzk-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = fs::path(templ);
        // Read before set_root, since afterwards the previous root could no longer be asked for.
        old_root = data_folder::root();
        data_folder::set_root(dir / "saves");  // not there yet: the first write makes it
        log::set_console(false);
        log::set_capture([this](log::level lv, const std::string& m) {
            if (lv >= log::level::warn) warnings.push_back(m);
        });
    }
    void TearDown() override {
        // The capture holds a pointer to this fixture, so it must go before the fixture does.
        log::set_capture(nullptr);
        log::set_console(true);
        data_folder::set_root(old_root);
        fs::remove_all(dir);
    }
    // Directory order is unspecified, so the names are sorted to compare with a literal list. The
    // iterator throws when "saves" is missing, so a test has to create the folder first.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir / "saves"))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir, old_root;
    std::vector<std::string> warnings;
};

TEST_F(DataFolderTest, WritesReadsReplacesAndRemovesWholeFiles) {
    EXPECT_FALSE(data_folder::exists("save.json"));
    EXPECT_FALSE(data_folder::read_text("save.json"));
    ASSERT_TRUE(data_folder::write_text("save.json", "first"));
    ASSERT_TRUE(data_folder::write_text("save.json", "second, longer"));
    EXPECT_EQ(data_folder::read_text("save.json"), "second, longer");
    // The zero and the 255 show that bytes are neither cut at a NUL nor altered on the way.
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0, 255};
    ASSERT_TRUE(data_folder::write_bytes("photo 1.png", png));
    EXPECT_EQ(data_folder::read_bytes("photo 1.png"), png);
    ASSERT_TRUE(data_folder::write_text("empty", ""));
    // An empty file reads as a present, empty string, which differs from the empty optional of a
    // missing file.
    EXPECT_EQ(data_folder::read_text("empty"), "");
    EXPECT_EQ(files(), (std::vector<std::string>{"empty", "photo 1.png", "save.json"}));

    EXPECT_TRUE(data_folder::remove("save.json"));
    EXPECT_FALSE(data_folder::exists("save.json"));
    // Removing or reading a missing file reports false but is no cause for a warning, as the empty
    // list below confirms.
    EXPECT_FALSE(data_folder::remove("save.json"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DataFolderTest, NamesThatLeaveTheFolderAreRefused) {
    ASSERT_TRUE(data_folder::write_text("ok", "x"));
    // The explicit length 3 keeps the NUL inside the last name; without it the string would end
    // after "a" and be a valid name.
    const std::string bad[] = {"",    ".",           "..",   "../x",
                               "a/b", "/etc/passwd", "a\\b", std::string("a\0b", 3)};
    for (const std::string& name : bad) {
        warnings.clear();
        EXPECT_FALSE(data_folder::write_text(name, "x")) << name;
        EXPECT_FALSE(data_folder::read_text(name)) << name;
        EXPECT_FALSE(data_folder::exists(name)) << name;
        EXPECT_FALSE(data_folder::remove(name)) << name;
        // Four refused calls, one warning from each.
        EXPECT_EQ(warnings.size(), 4u) << name;
    }
    // This is where "../x" would have landed, seen from "saves".
    EXPECT_FALSE(fs::exists(dir / "x"));
    EXPECT_EQ(files(), (std::vector<std::string>{"ok"}));
    EXPECT_TRUE(data_folder::write_text("a..b", "dots inside a name are fine"));
}

TEST_F(DataFolderTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(data_folder::write_text("save.json", "old"));
    // A folder in the way makes the rename fail after the temporary is written.
    fs::create_directory(dir / "saves" / "blocked");
    fs::create_directory(dir / "saves" / "blocked" / "inside");
    EXPECT_FALSE(data_folder::write_text("blocked", "new"));
    // The failed rename is reported once, and the listing below shows that its temporary was
    // deleted again.
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(data_folder::read_text("save.json"), "old");
    EXPECT_EQ(files(), (std::vector<std::string>{"blocked", "save.json"}));
    // Root ignores permission bits, so the write would succeed there and the check is skipped.
    if (geteuid() != 0) {
        // A folder that cannot be written to refuses the temporary itself.
        fs::permissions(dir / "saves", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(data_folder::write_text("save.json", "new"));
        // Write permission has to return before TearDown, or the entries could not be deleted.
        fs::permissions(dir / "saves", fs::perms::owner_all);
        EXPECT_EQ(data_folder::read_text("save.json"), "old");
        EXPECT_EQ(files(), (std::vector<std::string>{"blocked", "save.json"}));
    }
}

// A file's size and kind are checked before anything is read or held for it.
TEST_F(DataFolderTest, HugeAndOddFilesAreRefusedBeforeReading) {
    const fs::path saves = dir / "saves";
    // The limit itself is still accepted and one byte more is refused, which pins the comparison
    // at its edge.
    ASSERT_TRUE(data_folder::write_text("limit", std::string(data_folder::text_limit, 'x')));
    ASSERT_TRUE(data_folder::write_text("over", std::string(data_folder::text_limit + 1, 'x')));
    {
        std::ofstream(saves / "sparse").put('x');
        std::error_code ec;
        // The shift needs the wide type, as 1 << 41 does not fit an int. A file system that cannot
        // hold such a size sets ec, and 1 GiB is used instead.
        fs::resize_file(saves / "sparse", std::uintmax_t(1) << 41, ec);  // 2 TiB, sparse
        if (ec) fs::resize_file(saves / "sparse", std::uintmax_t(1) << 30);
    }
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a read that
    // skipped the check of the file's kind would hang the test.
    ASSERT_EQ(::mkfifo((saves / "pipe").c_str(), 0600), 0);
    fs::create_directory(saves / "folder");

    EXPECT_EQ(data_folder::read_text("limit")->size(), data_folder::text_limit);
    EXPECT_EQ(data_folder::read_bytes("over")->size(), data_folder::text_limit + 1)
        << "pictures may be larger than texts";
    for (const char* name : {"over", "sparse", "pipe", "folder"}) {
        warnings.clear();
        EXPECT_FALSE(data_folder::read_text(name)) << name;
        EXPECT_EQ(warnings.size(), 1u) << name;
        EXPECT_NE(warnings[0].find(name), std::string::npos) << warnings[0];
    }
    EXPECT_FALSE(data_folder::read_bytes("sparse"));
    // The second argument lowers the limit for one call: the file that passed as text is too large
    // for 100 bytes.
    EXPECT_FALSE(data_folder::read_bytes("limit", 100));
}

TEST_F(DataFolderTest, TemporariesLeftByAKilledWriteAreSweptOnFirstUse) {
    const fs::path saves = dir / "saves";
    fs::create_directories(saves);
    // A leftover is recognised by ".tmp-" and exactly twelve lower-case hex digits at the end. The
    // kept names each miss that: no suffix, no hex, upper case, eleven digits, thirteen digits.
    const char* leftovers[] = {"savedata1.dat.tmp-0a1b2c3d4e5f", "savesett.dat.tmp-ffffffffffff"};
    const char* kept[] = {"savedata2.dat", "notes.tmp-mine", "x.tmp-0A1B2C3D4E5F",
                          "y.tmp-0a1b2c3d4e5", "z.tmp-0a1b2c3d4e5f0"};
    for (const char* f : leftovers) std::ofstream(saves / f) << "half";
    for (const char* f : kept) std::ofstream(saves / f) << "mine";
    // The name matches, but a directory is not a temporary file and stays.
    fs::create_directory(saves / "folder.tmp-000000000000");

    data_folder::set_root(saves);  // the folder is opened afresh
    // This call is the first use after set_root, so it triggers the sweep.
    EXPECT_TRUE(data_folder::exists("savedata2.dat"));
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back("folder.tmp-000000000000");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);

    // Only on first use: a later write's own temporary is never touched mid-run.
    std::ofstream(saves / "late.tmp-0a1b2c3d4e5f") << "half";
    EXPECT_TRUE(data_folder::write_text("savedata2.dat", "new"));
    EXPECT_TRUE(fs::exists(saves / "late.tmp-0a1b2c3d4e5f"));
    EXPECT_TRUE(warnings.empty());
}

TEST(DataFolderRootTest, DefaultsToXdgDataHome) {
    app_name::set("tuzk");
    const fs::path old_root = data_folder::root();
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. The pointer itself is later
    // tested only for null, which tells an unset variable from an empty one.
    const std::string saved = old_xdg ? old_xdg : "";
    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    data_folder::set_root({});
    // An empty root means "not set": the default is worked out again.
    EXPECT_EQ(data_folder::root(), fs::path("/somewhere/data/tuzk"));
    // A relative path in this variable does not count, so the root falls back to .local/share
    // under the home directory.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    data_folder::set_root({});
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(data_folder::root(), fs::path(home) / ".local/share/tuzk");
    }
    if (old_xdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    data_folder::set_root(old_root);
}

}  // namespace
}  // namespace engine

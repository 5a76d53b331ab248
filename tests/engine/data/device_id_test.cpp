/*
 * Checks how a device id is obtained: derived from the first usable machine id file, or else made
 * up once and stored in the data folder. The tests pass their own candidate files to the computing
 * function, and the fixture redirects the data folder so that a stored id lands in a temporary
 * directory. The whole log is gathered during a test, because the id must not appear in it.
 */
#include "engine/data/device_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"
#include "engine/data/data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Lower-case hex in 8-4-4-4-12 groups, version 4, variant 10xx.
bool looks_like_id(const std::string& id) {
    // The length is tested first, so that positions 14 and 19, the first digits of the third and
    // fourth groups, can be read without running past the end.
    if (id.size() != 36 || id[14] != '4' ||
        std::string_view("89ab").find(id[19]) == std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Fails both ways: a dash in the wrong place and a missing dash at 8, 13, 18 or 23.
        if (dash != (id[i] == '-')) return false;
        if (!dash && std::string_view("0123456789abcdef").find(id[i]) == std::string_view::npos)
            return false;
    }
    return true;
}

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "tuzk-id-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = fs::path(templ);
        old_root = data_folder::root();
        data_folder::set_root(dir / "data");
        log::set_console(false);
        // Messages of all levels are kept, since a leak at debug level would count too.
        log::set_capture([this](log::level, const std::string& m) { logged += m + "\n"; });
    }
    void TearDown() override {
        log::set_capture(nullptr);
        log::set_console(true);
        data_folder::set_root(old_root);
        fs::remove_all(dir);
    }
    // Writes beside the "data" folder, not into it, and returns the path for use in a candidate
    // list.
    fs::path write_machine_id(const std::string& name, const std::string& content) {
        std::ofstream(dir / name) << content;
        return dir / name;
    }
    // Neither form of the id may show up in the log.
    void expect_not_logged(std::string id) {
        EXPECT_EQ(logged.find(id), std::string::npos);
        id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
        EXPECT_EQ(logged.find(id), std::string::npos);
    }
    fs::path dir, old_root;
    std::string logged;
};

TEST_F(DeviceIdTest, DerivedFromTheMachineIdWithoutShowingIt) {
    const std::string machine = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    // The missing file comes first to show that the search moves on to the next candidate. The
    // newline after the machine id is tolerated.
    const fs::path files[] = {dir / "missing", write_machine_id("machine-id", machine + "\n")};
    const std::string id = detail::compute_device_id(files);
    EXPECT_TRUE(looks_like_id(id)) << id;
    EXPECT_EQ(detail::compute_device_id(files), id);
    EXPECT_EQ(id.find(machine.substr(0, 8)), std::string::npos);
    const fs::path other[] = {write_machine_id("other", "00112233445566778899aabbccddeeff")};
    EXPECT_NE(detail::compute_device_id(other), id);
    // A derived id can be worked out again at any time, so nothing is stored.
    EXPECT_FALSE(data_folder::exists("device.id"));
    expect_not_logged(id);
}

TEST_F(DeviceIdTest, WithoutAMachineIdOneIsMadeOnceAndKept) {
    // A missing file, a blank one, one of all zeros and one with other text all count as having no
    // machine id.
    const fs::path files[] = {dir / "missing", write_machine_id("blank", "\n"),
                              write_machine_id("zeros", std::string(32, '0')),
                              write_machine_id("junk", "not an id at all")};
    const std::string id = detail::compute_device_id(files);
    EXPECT_TRUE(looks_like_id(id)) << id;
    EXPECT_EQ(data_folder::read_text("device.id"), id + "\n");
    // The second call finds the stored id; without the file it would make a new one.
    EXPECT_EQ(detail::compute_device_id(files), id);

    // Stored text that is not an id is replaced by a new id, which is then kept in turn.
    ASSERT_TRUE(data_folder::write_text("device.id", "damaged"));
    const std::string fresh = detail::compute_device_id(files);
    EXPECT_TRUE(looks_like_id(fresh));
    EXPECT_NE(fresh, id);
    EXPECT_EQ(detail::compute_device_id(files), fresh);
    expect_not_logged(id);
    expect_not_logged(fresh);
}

TEST_F(DeviceIdTest, StableAndReplaceableForTests) {
    // A copy, so it still holds the real id after the replacement below.
    const std::string id = device_id();
    EXPECT_TRUE(looks_like_id(id)) << id;
    // The same object is returned by reference on repeated calls.
    EXPECT_EQ(&device_id(), &device_id());
    set_device_id_for_tests("00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(device_id(), "00000000-0000-4000-8000-000000000001");
    // An empty string ends the replacement and brings the real id back.
    set_device_id_for_tests("");
    EXPECT_EQ(device_id(), id);
    expect_not_logged(id);
}

}  // namespace
}  // namespace engine

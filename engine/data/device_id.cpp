/*
 * Produces one identifier in UUID form and caches it in memory. The first call to device_id()
 * tries the machine id files in order and derives the value from the first usable one; if there is
 * none, it falls back to an id stored in the data folder, creating it when needed. The cached
 * value sits behind a mutex shared with the test override.
 */
#include "engine/data/device_id.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <mutex>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/crypto.h"
#include "engine/data/data_folder.h"

namespace engine {
namespace {

// This game's own key for deriving its identifier from the machine id, so the value differs
// from any other program's and the machine id cannot be read back from it.
constexpr std::uint8_t app_key[16] = {0x5a, 0x25, 0xbb, 0x32, 0x5a, 0xff, 0x39, 0xe5,
                                      0xee, 0x57, 0xbb, 0x54, 0x51, 0x9d, 0xc5, 0x35};

constexpr std::string_view stored_name = "device.id";

// Formatted as a version 4 UUID.
std::string format_id(crypto::bytes b) {
    b.resize(16);
    // The high half of byte 6 becomes the version and the top two bits of byte 8 the variant: 0xAB
    // turns into 0x4B in the first, 0xFF into 0xBF in the second.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    const std::string hex = crypto::to_hex(b);
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' +
           hex.substr(16, 4) + '-' + hex.substr(20);
}

// Accepts lower-case hex only, as format_id writes it, and checks the shape but not the version
// and variant bits.
bool well_formed(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = id[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (dash ? c != '-' : !hex) return false;
    }
    return true;
}

std::optional<std::string> from_machine_id(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    const std::optional<crypto::bytes> raw = crypto::from_hex(trim(line));
    // An all-zero id is a placeholder on images that have not booted yet.
    if (!raw || raw->size() != 16 || *raw == crypto::bytes(16, 0)) return std::nullopt;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int mac_len = 0;
    // The machine id is the HMAC key and app_key the message; swapping them or changing app_key
    // would give the same machine a different id.
    if (!HMAC(EVP_sha256(), raw->data(), static_cast<int>(raw->size()), app_key, sizeof app_key,
              mac, &mac_len))
        return std::nullopt;
    return format_id(crypto::bytes(mac, mac + 16));
}

std::string from_data_folder() {
    if (const std::optional<std::string> stored = data_folder::read_text(stored_name)) {
        const std::string id(trim(*stored));
        if (well_formed(id)) return id;
        log::warn("device id: ", stored_name, " is damaged; making a new one");
    }
    std::string id = format_id(crypto::random_bytes(16));
    if (!data_folder::write_text(stored_name, id + "\n"))
        log::warn("device id: could not keep ", stored_name, "; the next run will make another");
    return id;
}

struct state {
    std::mutex mutex;
    std::optional<std::string> id;
};

state& st() {
    static state s;
    return s;
}

}  // namespace

namespace detail {

std::string compute_device_id(std::span<const std::filesystem::path> machine_id_files) {
    for (const auto& f : machine_id_files)
        if (std::optional<std::string> id = from_machine_id(f)) return *id;
    return from_data_folder();
}

}  // namespace detail

const std::string& device_id() {
    static const std::filesystem::path files[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    state& s = st();
    // Held while the id is computed, so two threads on first use cannot each create and store a
    // different one.
    std::lock_guard lock(s.mutex);
    if (!s.id) s.id = detail::compute_device_id(files);
    return *s.id;
}

void set_device_id_for_tests(std::string id) {
    state& s = st();
    std::lock_guard lock(s.mutex);
    // An empty id clears the cache, so the next device_id() call computes it again.
    if (id.empty())
        s.id.reset();
    else
        s.id = std::move(id);
}

}  // namespace engine

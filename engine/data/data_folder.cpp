#include "engine/data/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/core/app_name.h"
#include "engine/core/log.h"
#include "engine/data/crypto.h"

namespace engine::data_folder {
namespace {

namespace fs = std::filesystem;

const std::string& game_folder = app_name::get();

fs::path default_root() {
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / game_folder;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home && *home) return fs::path(home) / ".local" / "share" / game_folder;
    return fs::current_path() / (std::string(game_folder) + "-data");
}

std::optional<fs::path>& root_slot() {
    static std::optional<fs::path> r;
    return r;
}

bool valid_name(std::string_view name) {
    const bool ok = !name.empty() && name != "." && name != ".." &&
                    name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
    if (!ok) log::warn("data folder: refused the name \"", name, "\" (not a plain file name)");
    return ok;
}

std::string error_text(int err) { return std::strerror(err); }

constexpr std::string_view temp_marker = ".tmp-";
constexpr std::size_t temp_suffix_digits = 12;  // hex digits of the random part

bool is_temporary(std::string_view file) {
    const std::size_t at = file.rfind(temp_marker);
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view digits = file.substr(at + temp_marker.size());
    return digits.size() == temp_suffix_digits &&
           digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Once per folder, before its first use: nothing else ever removes what a killed write left.
void sweep_temporaries(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;  // no folder yet: nothing to sweep
    int removed = 0;
    for (const fs::directory_entry& e : it) {
        const fs::path& p = e.path();
        if (!is_temporary(p.filename().string()) || !e.is_regular_file(ec)) continue;
        if (::unlink(p.c_str()) == 0)
            ++removed;
        else
            log::warn("data folder: cannot remove the leftover ", p, ": ", error_text(errno));
    }
    if (removed > 0)
        log::info("data folder: removed ", removed, " temporary file(s) an interrupted save left");
}

bool& swept() {
    static bool s = false;
    return s;
}

// The folder as the file operations see it: swept of leftovers on first use.
const fs::path& opened_root() {
    const fs::path& r = root();
    if (!swept()) {
        swept() = true;
        sweep_temporaries(r);
    }
    return r;
}

fs::path path_of(std::string_view name) { return opened_root() / fs::path(std::string(name)); }

std::optional<std::vector<std::uint8_t>> read_all(std::string_view name, std::size_t max_bytes) {
    if (!valid_name(name)) return std::nullopt;
    const fs::path p = path_of(name);
    // Non-blocking so that a pipe put in a file's place cannot stall the open.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is an ordinary answer (no save yet), not worth a warning.
        if (errno != ENOENT) log::warn("data folder: cannot open ", p, ": ", error_text(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log::warn("data folder: ", p, " is not a regular file; not read");
        ::close(fd);
        return std::nullopt;
    }
    // The size is checked before anything is held for it; the read stops at the bound too, in
    // case the file grows under it.
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        log::warn("data folder: ", p, " holds ", st.st_size, " bytes, more than the ", max_bytes,
                  " it may; not read");
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            log::warn("data folder: cannot read ", p, ": ", error_text(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
            log::warn("data folder: ", p, " grew past the ", max_bytes,
                      " bytes it may hold; not read");
            ::close(fd);
            return std::nullopt;
        }
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
}

bool write_fd(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself survive a crash; a folder that cannot be synced is no reason to fail
// a save that is already in place.
void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool write_all(std::string_view name, const std::uint8_t* data, std::size_t size) {
    if (!valid_name(name)) return false;
    const fs::path folder = opened_root();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        log::warn("data folder: cannot create ", folder, ": ", ec.message());
        return false;
    }
    // Beside the target, so the rename stays within one file system. A long name is cut so the
    // suffix still fits in a file name.
    const std::string temp_name =
        std::string(name.substr(0, 200)) + ".tmp-" + crypto::to_hex(crypto::random_bytes(6));
    const fs::path temp = folder / temp_name;
    const fs::path target = folder / fs::path(std::string(name));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        log::warn("data folder: cannot create ", temp, ": ", error_text(errno));
        return false;
    }
    const char* step = nullptr;
    int err = 0;
    if (!write_fd(fd, data, size)) {
        step = "write";
        err = errno;
    } else if (::fsync(fd) != 0) {
        step = "sync";
        err = errno;
    }
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (!step && ::rename(temp.c_str(), target.c_str()) != 0) {
        step = "rename";
        err = errno;
    }
    if (step) {
        log::warn("data folder: ", step, " failed for ", target, ": ", error_text(err));
        ::unlink(temp.c_str());
        return false;
    }
    sync_folder(folder);
    return true;
}

}  // namespace

void set_root(const std::filesystem::path& r) {
    swept() = false;
    if (r.empty())
        root_slot().reset();
    else
        root_slot() = r;
}

const std::filesystem::path& root() {
    std::optional<fs::path>& r = root_slot();
    if (!r) r = default_root();
    return *r;
}

bool exists(std::string_view name) {
    if (!valid_name(name)) return false;
    std::error_code ec;
    return fs::is_regular_file(path_of(name), ec);
}

std::optional<std::string> read_text(std::string_view name, std::size_t max_bytes) {
    auto b = read_all(name, max_bytes);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

std::optional<std::vector<std::uint8_t>> read_bytes(std::string_view name, std::size_t max_bytes) {
    return read_all(name, max_bytes);
}

bool write_text(std::string_view name, std::string_view text) {
    return write_all(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool write_bytes(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    return write_all(name, bytes.data(), bytes.size());
}

bool remove(std::string_view name) {
    if (!valid_name(name)) return false;
    const fs::path p = path_of(name);
    if (::unlink(p.c_str()) == 0) return true;
    if (errno != ENOENT) log::warn("data folder: cannot remove ", p, ": ", error_text(errno));
    return false;
}

}  // namespace engine::data_folder

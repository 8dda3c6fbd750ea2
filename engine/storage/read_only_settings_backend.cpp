/*
 * Serves settings from a file it never changes, and separately takes the lock that tells processes
 * a data folder is in use. The first Write makes the in-memory copy the source for later reads,
 * until SetAside drops it.
 */
#include "engine/storage/read_only_settings_backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/file_io.h"
#include "engine/storage/settings_file.h"

namespace engine {

ReadOnlySettingsBackend::ReadOnlySettingsBackend(std::filesystem::path file, std::string notice)
    : file_(std::move(file)), notice_(std::move(notice)) {}

std::optional<std::string> ReadOnlySettingsBackend::Read() {
    if (kept_) return kept_;
    // One byte past the limit is enough for the parser to refuse it.
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file_, settings_file::kMaxBytes + 1);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool ReadOnlySettingsBackend::Write(std::string_view bytes) {
    kept_.emplace(bytes);
    return true;
}

void ReadOnlySettingsBackend::SetAside(std::string_view) { kept_.reset(); }

// Hands the notice over and leaves an empty string, so a second call returns nothing to show.
std::string ReadOnlySettingsBackend::TakeNotice() { return std::exchange(notice_, {}); }

int LockDataFolder(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path file = folder / "hop.lock";
    // Close-on-exec keeps a program started later from inheriting the descriptor and holding the
    // lock on. A symbolic link under this name makes the open fail.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot make " + file.string() + ": " + std::strerror(errno);
        return -2;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return -1;
        error = "cannot lock " + file.string() + ": " + std::strerror(why);
        return -2;
    }
    return fd;
}

}  // namespace engine

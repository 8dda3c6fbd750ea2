/*
 * Reads whole files in chunks up to a size cap and appends bytes through a raw descriptor,
 * reporting I/O failure in the return value.
 */
#include "engine/core/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace engine {

namespace {
struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;
}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0;) {
        // Checked before the insert, so the buffer never outgrows the cap: with maxBytes 100, a
        // 100-byte file passes and a 101-byte one gives nullopt.
        if (bytes.size() + n > maxBytes) return std::nullopt;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    if (std::ferror(f.get())) return std::nullopt;
    return bytes;
}

bool AppendToFile(const std::filesystem::path& file, std::string_view bytes) {
    // Never through a link planted where the file should be: it would add to another file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // close comes first in the test so that the descriptor is released even after a short write.
    return ::close(fd) == 0 && done == bytes.size();
}

}  // namespace engine

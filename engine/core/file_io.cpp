#include "engine/core/file_io.h"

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
        if (bytes.size() + n > maxBytes) return std::nullopt;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(f.get())) return std::nullopt;
    return bytes;
}

bool AppendToFile(const std::filesystem::path& file, std::string_view bytes) {
    File f(std::fopen(file.c_str(), "ab"));
    if (!f) return false;
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    return std::fflush(f.get()) == 0 && wrote;
}

}  // namespace engine

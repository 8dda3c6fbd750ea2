/*
 * Turns textures into PNG bytes and image bytes back into textures, in memory through stb or to
 * and from files. Writing encodes first, then goes through a temp file that is synced and renamed,
 * so a failed step before the rename leaves the target untouched. Reading checks that the file
 * exists and its size before loading and decoding it. The file functions report a failure through
 * the caller's log sink under a code for its kind, while the in-memory ones return it.
 */
#include "engine/render/image_codec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

// Declarations only: the implementations live in stb_impl.cpp, built with the same options.
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/file_io.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Far above any screenshot; a bigger file is not one of ours.
constexpr std::uintmax_t kMaxImageFileBytes = 64u << 20;

// Called by stb with each piece of the PNG; context is the output vector, which grows by size
// bytes each time.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void Emit(const LogSink& log, LogCode code, const std::string& line) {
    // An empty sink is allowed, and the line is then dropped.
    if (log) log(code, line);
}

// Loops because write may take less than it was given: if 6 of 10 bytes go, the next call starts
// at byte 6 with 4 left. On false, errno still holds the reason, which the caller reports.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here only weakens that, so it is not reported.
void SyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool EncodePng(const Texture& texture, std::vector<std::uint8_t>& out) {
    out.clear();
    // The width limit keeps the row stride, width * 4, within the int that stb takes.
    if (texture.format != PixelFormat::Rgba8 || !texture.RestorePixels() || texture.width > INT_MAX / 4) return false;
    // A screenshot is written at every death: the "sub" filter turns even areas into runs,
    // which our compressor packs in one pass. Set once, before any thread encodes.
    static const bool filterChosen = (stbi_write_force_png_filter = 1, true);
    (void)filterChosen;
    int ok = stbi_write_png_to_func(&AppendBytes, &out, texture.width, texture.height, 4, texture.pixels.data(),
                                    texture.width * 4);
    // A failure midway may have left pieces in the vector, so they are dropped.
    if (!ok) out.clear();
    return ok != 0 && !out.empty();
}

std::optional<Texture> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no data";
        return std::nullopt;
    }
    // stb takes the length as an int, and a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "too large";
        return std::nullopt;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks stb for four channels whatever the file holds, so the copy below can count
    // 4 bytes a pixel; channels gets the file's own count and is not used.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!decoded) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "not a PNG or JPEG image";
        return std::nullopt;
    }
    Texture texture;
    texture.width = w;
    texture.height = h;
    // Widened before multiplying, so the byte count is not computed in int. The copy lets stb's
    // buffer be freed at once.
    texture.pixels.assign(decoded, decoded + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(decoded);
    return texture;
}

std::optional<Texture> DecodeImage(std::span<const std::uint8_t> bytes) {
    std::string ignored;
    return DecodeImage(bytes, ignored);
}

bool WritePngAtomically(const Texture& texture, const fs::path& file, LogSink log) {
    std::vector<std::uint8_t> png;
    // Encoding comes before any change on disk, so a bad texture creates neither folder nor temp
    // file.
    if (!EncodePng(texture, png)) {
        Emit(log, image_log::kWriteFailed, "Couldn't write " + file.string() + ": the image is empty or malformed");
        return false;
    }
    const fs::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            Emit(log, image_log::kWriteFailed, "Couldn't write " + file.string() + ": can't make its folder: " + ec.message());
            return false;
        }
    }
    fs::path temp = file;
    // Appends to the name itself, so shot.png gives shot.png.tmp in the same folder; rename cannot
    // cross file systems.
    temp += ".tmp";
    auto fail = [&](const char* step, int error) {
        ::unlink(temp.c_str());
        Emit(log, image_log::kWriteFailed, "Couldn't write " + file.string() + ": " + step + ": " + std::strerror(error));
        return false;
    };

    // A fresh file, never through whatever is in its way: a leftover of a crash goes first,
    // and a link planted there is removed rather than followed.
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open", errno);
    if (!WriteAll(fd, png)) {
        // Saved first, as close may overwrite errno.
        int error = errno;
        ::close(fd);
        return fail("write", error);
    }
    // Must come before the rename; otherwise a power cut could leave the new name pointing at data
    // that never reached the disk.
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        return fail("fsync", error);
    }
    if (::close(fd) != 0) return fail("close", errno);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("rename", errno);
    SyncFolder(folder);
    return true;
}

std::optional<Texture> LoadImageFile(const fs::path& file, LogSink log) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        Emit(log, image_log::kMissing, "Image file " + file.string() + " is missing");
        return std::nullopt;
    }
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        Emit(log, image_log::kReadFailed, "Image file " + file.string() + " couldn't be read: " + ec.message());
        return std::nullopt;
    }
    if (size > kMaxImageFileBytes) {
        Emit(log, image_log::kTooLarge, "Image file " + file.string() + " is too large to be an image of ours");
        return std::nullopt;
    }
    // The limit is passed again because the file may have grown since its size was taken.
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file, kMaxImageFileBytes);
    if (!bytes) {
        Emit(log, image_log::kReadFailed, "Image file " + file.string() + " couldn't be read");
        return std::nullopt;
    }
    std::string error;
    std::optional<Texture> texture = DecodeImage(*bytes, error);
    if (!texture) Emit(log, image_log::kUndecodable, "Image file " + file.string() + " couldn't be decoded: " + error);
    return texture;
}

}  // namespace engine

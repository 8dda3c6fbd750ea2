#include "engine/platform/disk_files.h"

#include <filesystem>
#include <system_error>

#include "engine/core/file_io.h"
#include "engine/render/image_codec.h"

namespace engine {

bool DiskFileStore::IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

std::optional<std::vector<std::uint8_t>> DiskFileStore::Read(const std::string& path, std::size_t maxBytes) {
    return ReadWholeFile(path, maxBytes);
}

bool DiskFileStore::WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) {
    if (!picture) {
        log(image_log::kWriteFailed, "Couldn't write " + path + ": there is no picture");
        return false;
    }
    return WritePngAtomically(*picture, path, log);
}

}  // namespace engine

#include "engine/platform/disk_files.h"

#include <filesystem>
#include <system_error>

#include "engine/render/image_codec.h"

namespace engine {

bool DiskFileStore::IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool DiskFileStore::WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) {
    if (!picture) {
        log(image_log::kWriteFailed, "Couldn't write " + path + ": there is no picture");
        return false;
    }
    return WritePngAtomically(*picture, path, log);
}

}  // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/services.h"

namespace engine {

/// The app's files held in memory, for a platform with no file system of its own (a
/// browser page). A picture is kept as it was drawn and becomes a PNG only when read.
class MemoryFileStore final : public FileStore {
public:
    bool IsFile(const std::string& path) override;
    std::optional<std::vector<std::uint8_t>> Read(const std::string& path, std::size_t maxBytes) override;
    bool WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) override;

private:
    struct File {
        std::string path;
        std::shared_ptr<const Texture> picture;
        std::vector<std::uint8_t> png;  // encoded at the first read
    };
    File* Find(const std::string& path);

    std::vector<File> files_;
};

}  // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/services.h"

namespace engine {

/// The app's files as files on disk: pictures are written whole or not at all.
class DiskFileStore final : public FileStore {
public:
    bool IsFile(const std::string& path) override;
    std::optional<std::vector<std::uint8_t>> Read(const std::string& path, std::size_t maxBytes) override;
    bool WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) override;
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>

#include "engine/platform/services.h"

namespace engine {

/// The app's files as files on disk: pictures are written whole or not at all.
class DiskFileStore final : public FileStore {
public:
    bool IsFile(const std::string& path) override;
    bool WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) override;
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/services.h"

namespace engine {

/// The app's files held in memory, for a platform with no file system of its own (a
/// browser page, which encodes a picture itself when it shares one). A picture is kept as
/// it was drawn, or as its size alone while its pixels are kept on the GPU.
class MemoryFileStore final : public FileStore {
public:
    bool IsFile(const std::string& path) override;
    bool WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) override;
    /// The picture kept as `path`, as it was written; null when there is none.
    std::shared_ptr<const Texture> Picture(const std::string& path);

private:
    struct File {
        std::string path;
        std::shared_ptr<const Texture> picture;
    };
    File* Find(const std::string& path);

    std::vector<File> files_;
};

}  // namespace engine

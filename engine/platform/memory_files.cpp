/*
 * Keeps pictures in a list under their exact path strings, with Find behind each lookup and
 * WritePicture adding or replacing entries.
 */
#include "engine/platform/memory_files.h"

#include "engine/render/image_codec.h"

namespace engine {

// The pointer is good only until files_ next grows, so use it at once.
MemoryFileStore::File* MemoryFileStore::Find(const std::string& path) {
    for (File& f : files_) {
        if (f.path == path) return &f;
    }
    return nullptr;
}

bool MemoryFileStore::IsFile(const std::string& path) { return Find(path) != nullptr; }

std::shared_ptr<const Texture> MemoryFileStore::Picture(const std::string& path) {
    File* file = Find(path);
    return file ? file->picture : nullptr;
}

bool MemoryFileStore::WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) {
    // A picture kept on the GPU holds its size and no pixels until a share reads it back.
    const bool onGpu = picture && picture->width > 0 && picture->height > 0 && picture->pixels.empty();
    if (!picture || (!picture->Valid() && !onGpu)) {
        log(image_log::kWriteFailed, "Couldn't write " + path + ": the image is empty or malformed");
        return false;
    }
    if (File* file = Find(path)) {
        // Replaces the store's share alone: a caller still holding the old picture keeps it.
        // Replacing in place also keeps each path unique.
        file->picture = std::move(picture);
    } else {
        files_.push_back({path, std::move(picture)});
    }
    return true;
}

}  // namespace engine

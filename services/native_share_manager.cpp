/*
 * Collects the optional parts of one share request and hands them to the platform's share sheet,
 * each setter returning the same object so that calls can be chained.
 */
#include "services/native_share_manager.h"


#include "engine/core/world.h"
#include "engine/platform/services.h"

namespace MarquilGames {

NativeShareManager& NativeShareManager::SetSubject(std::optional<std::string_view> value) {
    if (value) subject = *value;
    return *this;
}

NativeShareManager& NativeShareManager::SetText(std::optional<std::string_view> value) {
    if (value) text = *value;
    return *this;
}

NativeShareManager& NativeShareManager::AddFile(std::string_view filePath, std::optional<std::string_view> mime) {
    engine::PlatformServices* platform = engine::FindPlatformServices(world_);
    // An empty path, absent platform services and a path that is not a file all end in the same
    // warning, and the request can still go out without the file.
    if (!filePath.empty() && platform && platform->Files().IsFile(std::string(filePath))) {
        files.emplace_back(filePath);
        // Pushed together with the path so that mimes[i] stays the type of files[i]; a file
        // without a type still gets an empty entry.
        mimes.emplace_back(mime.value_or(""));
    } else {
        world_.Log().Write(share_log::kFileMissing,
                           "File does not exist at path or permission denied: " + std::string(filePath));
    }
    return *this;
}

void NativeShareManager::Share() {
    if (files.empty() && subject.empty() && text.empty()) {
        world_.Log().Write(share_log::kNothingToShare, "Share Error: attempting to share nothing!");
        return;
    }
    engine::PlatformServices* platform = engine::FindPlatformServices(world_);
    if (!platform) {
        world_.Log().Write(share_log::kNoShareSheet,
                           "NativeShareManager: this platform has no share sheet; nothing was shared");
        return;
    }
    // Nothing is cleared here, so a second call hands over the same content again.
    platform->NativeShare().Share({subject, text, files, mimes});
}

}  // namespace MarquilGames

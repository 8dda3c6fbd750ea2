#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine {
class World;
}

namespace MarquilGames {

/// What a share-sheet request writes to the debug log; the wording of the first two is the game's own.
namespace share_log {
inline constexpr engine::LogCode kFileMissing{"share.file.missing", engine::Severity::Warning};
inline constexpr engine::LogCode kNothingToShare{"share.empty", engine::Severity::Warning};
inline constexpr engine::LogCode kNoShareSheet{"share.noSheet", engine::Severity::Warning};
}  // namespace share_log

/// One share-sheet request: collect a subject, a text and files, then hand them to the
/// platform's native-share plugin.
class NativeShareManager {
public:
    explicit NativeShareManager(engine::World& world) : world_(world) {}

    std::string subject;
    std::string text;
    std::vector<std::string> files;  ///< full paths
    std::vector<std::string> mimes;  ///< one per file, empty when not given

    /// Leaves the subject as it is when given nothing.
    NativeShareManager& SetSubject(std::optional<std::string_view> value);
    NativeShareManager& SetText(std::optional<std::string_view> value);
    /// Adds the file if it exists; otherwise logs and adds nothing.
    NativeShareManager& AddFile(std::string_view filePath, std::optional<std::string_view> mime = std::nullopt);
    /// Hands the request over, unless it holds nothing at all.
    void Share();

private:
    engine::World& world_;
};

}  // namespace MarquilGames

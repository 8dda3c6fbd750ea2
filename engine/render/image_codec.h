#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

/// What reading and writing pictures writes to the debug log.
namespace image_log {
inline constexpr LogCode kWriteFailed{"image.write.failed", Severity::Error};
inline constexpr LogCode kMissing{"image.read.missing", Severity::Warning};
inline constexpr LogCode kReadFailed{"image.read.failed", Severity::Error};
inline constexpr LogCode kTooLarge{"image.read.tooLarge", Severity::Error};
inline constexpr LogCode kUndecodable{"image.read.undecodable", Severity::Error};
}  // namespace image_log

/// Replaces `out` with the PNG file of the texture; false for an empty or malformed texture.
bool EncodePng(const Texture& texture, std::vector<std::uint8_t>& out);

/// A PNG or JPEG image at its own size, as RGBA8; nullopt when the bytes are not one.
std::optional<Texture> DecodeImage(std::span<const std::uint8_t> bytes);
/// The same, saying in `error` why the bytes did not decode.
std::optional<Texture> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error);

/// Writes the texture as a PNG that replaces `file` all at once: a temp file beside it is
/// written, flushed to disk and renamed over it, so a reader finds the old picture or the new
/// one, never half of one. Missing folders are made. False, with one log line, on failure;
/// the previous file is then left as it was.
bool WritePngAtomically(const Texture& texture, const std::filesystem::path& file, LogSink log);

/// Reads and decodes an image file; nullopt, with one log line, when the file is missing,
/// unreadable or not a PNG or JPEG image.
std::optional<Texture> LoadImageFile(const std::filesystem::path& file, LogSink log);

}  // namespace engine

#pragma once
#include <memory>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/render/font.h"

namespace hop::content::art {

/// What baking a font writes to its log.
namespace art_log {
inline constexpr engine::LogCode kFontNotTrueType{"art.font.notTrueType", engine::Severity::Error};
inline constexpr engine::LogCode kFontAtlasFull{"art.font.atlasFull", engine::Severity::Error};
}  // namespace art_log

/// Bakes printable ASCII of a TrueType font into an atlas of white glyphs whose alpha is the
/// coverage, `pixelSize` pixels to the em, with clear pixels between glyphs so filtering
/// never picks up a neighbour. Null, with one log line, when the bytes are not a font that
/// can be baked.
std::unique_ptr<engine::Font> BakeFont(std::span<const unsigned char> ttf, std::string name, float pixelSize,
                                       const engine::LogSink& log);

}  // namespace hop::content::art

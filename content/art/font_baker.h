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

/// Bakes printable ASCII of a TrueType font into a mask atlas (white glyphs whose alpha is
/// the coverage), `pixelSize` pixels to the em, with clear pixels between glyphs so filtering
/// never picks up a neighbour. The atlas is baked again from `ttf` when a new GL context
/// needs it, so the bytes must outlive the font (the embedded fonts do). Null, with one log
/// line, when the bytes are not a font that can be baked.
std::unique_ptr<engine::Font> BakeFont(std::span<const unsigned char> ttf, std::string name, float pixelSize,
                                       const engine::LogSink& log);

}  // namespace hop::content::art

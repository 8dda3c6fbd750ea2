#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// The whole file, or nullopt when it cannot be read or holds more than `maxBytes`. Plain
/// C stdio, which costs the browser build nothing, where streams would bring their locales.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes);
/// Adds `bytes` at the end of the file, making it (mode 600) if need be, never through a
/// symbolic link in its place; false when not all went.
bool AppendToFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The on-disk text form of the settings store:
//
//   hop-settings 1\n
//   i <key length> <key> <decimal int>\n
//   s <key length> <key> <value length> <value>\n
//   end <crc32 of everything above, 8 lowercase hex digits>\n
//
// Lengths are byte counts, so keys and values may hold any byte (newlines, NULs, '=').
// Entries are sorted by key, so the same contents always give the same bytes.

namespace engine {

using SettingsValue = std::variant<int, std::string>;
using SettingsMap = std::map<std::string, SettingsValue, std::less<>>;

namespace settings_file {

inline constexpr std::string_view kHeader = "hop-settings 1\n";
/// Files above this are refused on both read and write, so a hostile file can't make us allocate.
inline constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

/// CRC-32 (IEEE, as zlib and PNG use it).
std::uint32_t Crc32(std::string_view bytes);

std::string Encode(const SettingsMap& entries);
/// What one entry adds to the encoded form, and what any encoded form holds besides its entries.
std::size_t EntryBytes(std::string_view key, const SettingsValue& value);
std::size_t IntEntryBytes(std::size_t keyBytes, int value);
std::size_t StringEntryBytes(std::size_t keyBytes, std::size_t valueBytes);
std::size_t FrameBytes();
/// The same, into `out` (its storage is reused: an autosave allocates nothing once warm).
void EncodeInto(const SettingsMap& entries, std::string& out);

/// Accepts only what Encode produces; on failure says why in `error`.
std::optional<SettingsMap> Decode(std::string_view bytes, std::string& error);

}  // namespace settings_file
}  // namespace engine

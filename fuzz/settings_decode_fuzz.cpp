// The settings parser against any bytes: it never crashes, and what it accepts is exactly the
// canonical form its own encoder writes.
//
//   build/fuzz/fuzz/hop_fuzz_settings_decode WORK_DIR fuzz/corpus/settings
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto decoded = engine::settings_file::Decode(bytes, error);
    if (decoded && engine::settings_file::Encode(*decoded) != bytes) __builtin_trap();
    return 0;
}

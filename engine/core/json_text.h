#pragma once
#include <string>
#include <string_view>

namespace engine {

/// `s` as the inside of a JSON string: quotes, backslashes and control bytes escaped; other
/// bytes (UTF-8 included) kept as they are.
std::string JsonEscape(std::string_view s);

}  // namespace engine

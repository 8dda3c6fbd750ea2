/*
 * Turns a tool's text arguments into typed values; the numeric getters fetch through String, so a
 * missing index and unparsable text both end in a CallError.
 */
#include "engine/core/inspect.h"

#include <cerrno>
#include <cstdlib>

namespace engine {

const std::string& CallArgs::String(std::size_t i) const {
    if (i >= args_.size()) throw CallError{"missing argument " + std::to_string(i + 1)};
    return args_[i];
}

int CallArgs::Int(std::size_t i) const {
    const std::string& s = String(i);
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // An empty string also leaves *end at the terminator, so it needs its own test; "12x" stops at
    // the x. The int bounds matter where long is wider.
    if (s.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        throw CallError{"argument " + std::to_string(i + 1) + " is not an int: " + s};
    }
    return static_cast<int>(v);
}

float CallArgs::Float(std::size_t i) const {
    const std::string& s = String(i);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || *end != '\0') throw CallError{"argument " + std::to_string(i + 1) + " is not a number: " + s};
    return v;
}

void CallArgs::Expect(std::size_t n) const {
    if (args_.size() != n) {
        throw CallError{"expected " + std::to_string(n) + " argument(s), got " + std::to_string(args_.size())};
    }
}

}  // namespace engine

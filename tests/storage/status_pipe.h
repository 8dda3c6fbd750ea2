#pragma once
// The child's end of a storage test's status pipe (see child_process.h): records out, and a
// way to stop that the test can tell apart.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hop::testing {

[[noreturn]] inline void Die(const char* program, int code, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::_Exit(code);
}

inline void SendRecord(int fd, char tag, std::int32_t counter) {
    char record[5];
    record[0] = tag;
    std::memcpy(record + 1, &counter, sizeof counter);
    const char* bytes = record;
    std::size_t size = sizeof record;
    while (size > 0) {
        ssize_t wrote = ::write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) Die("status pipe", 10, std::strerror(errno));
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

/// A non-negative decimal number from the command line.
inline int ParseCount(const char* program, const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1 << 20) Die(program, 2, std::string("bad number: ") + text);
    return static_cast<int>(value);
}

}  // namespace hop::testing

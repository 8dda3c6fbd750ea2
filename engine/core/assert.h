#pragma once

namespace engine {

/// Says on stderr which invariant failed, where and why, then aborts.
[[noreturn]] void AssertFailed(const char* file, int line, const char* expression, const char* message);

}  // namespace engine

/// HOP_ASSERT(condition) or HOP_ASSERT(condition, "why it must hold"): an invariant of our own
/// code, checked in debug builds, where a broken one aborts at once with the file, the line, the
/// expression and the message. Release builds (NDEBUG) do not evaluate it: where a broken
/// invariant could still happen there, the code after the assert handles the case (assert, then
/// fail soft). The message must be a string literal.
#ifdef NDEBUG
// Still compiled, unevaluated, so a release build sees the same names in use.
#define HOP_ASSERT(condition, ...) static_cast<void>(sizeof(!(condition)))
#else
#define HOP_ASSERT(condition, ...) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(__FILE__, __LINE__, #condition, "" __VA_ARGS__))
#endif

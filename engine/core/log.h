#pragma once
#include <concepts>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

enum class Severity { Info, Warning, Error };

/// "info", "warning" or "error".
std::string_view SeverityName(Severity severity);

/// What a log line is about, as a stable name grouped by subsystem ("ads.interstitial.closed"),
/// with how bad it is. Tests and scripts match the code, so a line's wording can change without
/// breaking them. Codes are constants: the name is a literal, so entries may keep it by view.
class LogCode {
public:
    consteval LogCode(const char* id, Severity severity) : id_(id), severity_(severity) {}
    constexpr std::string_view Id() const { return id_; }
    constexpr Severity GetSeverity() const { return severity_; }
    friend constexpr bool operator==(const LogCode& a, const LogCode& b) { return a.id_ == b.id_; }

private:
    std::string_view id_;
    Severity severity_;
};

/// Prints the code's name (gtest shows it when a comparison fails).
std::ostream& operator<<(std::ostream& out, const LogCode& code);

/// The code of a line written without one of its own.
inline constexpr LogCode kGeneralLog{"general", Severity::Info};

struct LogEntry {
    LogCode code = kGeneralLog;
    std::string text;
    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

/// "code: text".
std::ostream& operator<<(std::ostream& out, const LogEntry& entry);

class LogSink;

/// A function that takes a code and a text, or only a text (and so drops the code).
template <class F>
concept CodedLogWriter =
    !std::same_as<std::remove_cvref_t<F>, LogSink> && std::invocable<F&, LogCode, std::string_view>;
template <class F>
concept PlainLogWriter =
    !std::same_as<std::remove_cvref_t<F>, LogSink> && !CodedLogWriter<F> && std::invocable<F&, std::string_view>;

/// Where a subsystem that knows nothing of the world writes its log lines: called with a code
/// and the text, or with the text alone (code "general").
class LogSink {
public:
    LogSink() = default;
    LogSink(std::nullptr_t) {}
    template <CodedLogWriter F>
    LogSink(F write) : write_(std::move(write)) {}
    template <PlainLogWriter F>
    LogSink(F write) : write_([write = std::move(write)](LogCode, std::string_view text) mutable { write(text); }) {}

    void operator()(LogCode code, std::string_view text) const {
        if (write_) write_(code, text);
    }
    void operator()(std::string_view text) const { (*this)(kGeneralLog, text); }
    explicit operator bool() const { return static_cast<bool>(write_); }

private:
    std::function<void(LogCode, std::string_view)> write_;
};

/// The debug log: entries are kept until taken (the scenario runner reads them) and echoed to an
/// optional sink (stderr on the desktop).
class DebugLog {
public:
    void Write(LogCode code, std::string_view text);
    /// A line without a code of its own.
    void Write(std::string_view text) { Write(kGeneralLog, text); }
    /// Entries written since the previous take.
    std::vector<LogEntry> TakeEntries();
    /// The texts of the entries written since the previous take.
    std::vector<std::string> Take();
    const std::vector<LogEntry>& Pending() const { return pending_; }
    void SetEcho(LogSink echo) { echo_ = std::move(echo); }
    /// Whether entries are kept for a take; the desktop game only echoes them, since nobody
    /// takes them there and they would pile up for as long as it runs.
    void SetKeeping(bool keep) { keeping_ = keep; }
    LogSink Sink() {
        return [this](LogCode code, std::string_view text) { Write(code, text); };
    }

private:
    std::vector<LogEntry> pending_;
    LogSink echo_;
    bool keeping_ = true;
};

}  // namespace engine

/*
 * Names severities, prints log codes and entries, and sends a written line to the pending list and
 * the echo sink, either of which works without the other.
 */
#include "engine/core/log.h"

#include <ostream>

namespace engine {

std::string_view SeverityName(Severity severity) {
    switch (severity) {
        case Severity::Info:
            return "info";
        case Severity::Warning:
            return "warning";
        case Severity::Error:
            return "error";
    }
    return "info";
}

std::ostream& operator<<(std::ostream& out, const LogCode& code) { return out << code.Id(); }

std::ostream& operator<<(std::ostream& out, const LogEntry& entry) { return out << entry.code << ": " << entry.text; }

void DebugLog::Write(LogCode code, std::string_view text) {
    if (keeping_) pending_.push_back({code, std::string(text)});
    if (echo_) echo_(code, text);
}

std::vector<LogEntry> DebugLog::TakeEntries() {
    // The swap empties pending_ without copying the entries, so the next take starts fresh.
    std::vector<LogEntry> taken;
    taken.swap(pending_);
    return taken;
}

std::vector<std::string> DebugLog::Take() {
    std::vector<std::string> texts;
    texts.reserve(pending_.size());
    // Moves the texts out and drops their codes; the clear below then keeps a later take from
    // seeing the moved-from entries.
    for (LogEntry& e : pending_) texts.push_back(std::move(e.text));
    pending_.clear();
    return texts;
}

}  // namespace engine

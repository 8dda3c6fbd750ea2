#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Where a subsystem that knows nothing of the world writes its log lines.
using LogSink = std::function<void(std::string_view line)>;

/// The debug log: lines are kept until taken (the scenario runner reads them) and echoed to an
/// optional sink (stderr on the desktop).
class DebugLog {
public:
    void Write(std::string_view line);
    /// Lines written since the previous call.
    std::vector<std::string> Take();
    const std::vector<std::string>& Pending() const { return pending_; }
    void SetEcho(LogSink echo) { echo_ = std::move(echo); }
    /// Whether lines are kept for Take; the desktop game only echoes them, since nobody
    /// takes them there and they would pile up for as long as it runs.
    void SetKeeping(bool keep) { keeping_ = keep; }
    LogSink Sink() { return [this](std::string_view line) { Write(line); }; }

private:
    std::vector<std::string> pending_;
    LogSink echo_;
    bool keeping_ = true;
};

}  // namespace engine

#include "engine/core/log.h"

namespace engine {

void DebugLog::Write(std::string_view line) {
    if (keeping_) pending_.emplace_back(line);
    if (echo_) echo_(line);
}

std::vector<std::string> DebugLog::Take() {
    std::vector<std::string> taken;
    taken.swap(pending_);
    return taken;
}

}  // namespace engine

/*
 * Edits, searches and runs a control's listeners; handlers can be found again for removal, bound
 * calls cannot.
 */
#include "engine/ui/ui_event.h"

#include <algorithm>

namespace engine {

void UiEvent::RemoveListener(const Handler<>& handler) {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (!it->call && it->handler == handler) {
            // base() of a reverse iterator points one element after the one it names, so it is
            // stepped on once first: for a match at index 2, next(it) names index 1 and its base()
            // is index 2.
            listeners_.erase(std::next(it).base());
            return;
        }
    }
}

bool UiEvent::Contains(const Handler<>& handler) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return !l.call && l.handler == handler; });
}

void UiEvent::Invoke() const {
    // A snapshot: shared calls copy without allocating, and short lists stay on the stack.
    constexpr std::size_t kInline = 8;
    const std::size_t n = listeners_.size();
    if (n <= kInline) {
        Listener copy[kInline];
        std::copy(listeners_.begin(), listeners_.end(), copy);
        for (std::size_t i = 0; i < n; ++i) copy[i].Run();
    } else {
        const std::vector<Listener> copy = listeners_;
        for (const Listener& l : copy) l.Run();
    }
}

}  // namespace engine

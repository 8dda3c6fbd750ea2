#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.h"

namespace engine {

/// The listeners of a UI control, run in the order they were added. A listener is a
/// handler (a method bound to its object, or a function), which can be removed by naming
/// it again, or a call with its arguments bound, as the scenes bind a replay button to
/// RestartBtn(delay); such calls go only with RemoveAllListeners. Screens rebind controls
/// by removing every listener and adding their own.
class UiEvent {
public:
    void AddListener(Handler<> handler) { listeners_.push_back({handler, nullptr}); }
    template <auto Method, class T>
    void AddListener(T* object) {
        AddListener(Handler<>::Of<Method>(object));
    }
    void AddListener(std::function<void()> call) {
        if (call) listeners_.push_back({{}, std::make_shared<const std::function<void()>>(std::move(call))});
    }
    /// Removes the last occurrence of the handler.
    void RemoveListener(const Handler<>& handler);
    template <auto Method, class T>
    void RemoveListener(T* object) {
        RemoveListener(Handler<>::Of<Method>(object));
    }
    void RemoveAllListeners() { listeners_.clear(); }

    /// Runs the listeners as the list stood when it was invoked: a listener that rebinds the
    /// control changes the next invocation, not this one.
    void Invoke() const;
    std::size_t ListenerCount() const { return listeners_.size(); }
    bool Contains(const Handler<>& handler) const;

private:
    struct Listener {
        Handler<> handler;
        std::shared_ptr<const std::function<void()>> call;
        void Run() const {
            if (call) {
                (*call)();
            } else {
                handler();
            }
        }
    };
    std::vector<Listener> listeners_;
};

}  // namespace engine

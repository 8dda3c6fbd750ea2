#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

/// A handler: a member function bound to its object, or a plain function. Two handlers are
/// equal when they call the same function on the same object, so one can be removed by
/// naming it again, as a subscriber does when it is disabled.
template <class... Args>
class Handler {
public:
    Handler() = default;
    template <auto Method, class T>
    static Handler Of(T* object) {
        Handler h;
        h.object_ = object;
        h.id_ = reinterpret_cast<const void*>(&Thunk<T, Method>);
        h.call_ = &Thunk<T, Method>;
        return h;
    }
    static Handler Of(void (*fn)(Args...)) {
        Handler h;
        h.object_ = reinterpret_cast<void*>(fn);
        h.id_ = nullptr;
        h.call_ = &FreeThunk;
        return h;
    }

    void operator()(Args... args) const {
        if (call_) call_(object_, args...);
    }
    explicit operator bool() const { return call_ != nullptr; }
    bool operator==(const Handler& o) const { return object_ == o.object_ && id_ == o.id_ && call_ == o.call_; }
    const void* Target() const { return object_; }

private:
    template <class T, auto Method>
    static void Thunk(void* object, Args... args) {
        (static_cast<T*>(object)->*Method)(args...);
    }
    static void FreeThunk(void* fn, Args... args) { reinterpret_cast<void (*)(Args...)>(fn)(args...); }

    void* object_ = nullptr;
    const void* id_ = nullptr;
    void (*call_)(void*, Args...) = nullptr;
};

/// An ordered list of handlers. Raising it calls the handlers in the order they were added,
/// as the list stood when it was raised; raising an event nobody listens to is fine.
template <class... Args>
class Event {
public:
    using HandlerType = engine::Handler<Args...>;

    void Add(HandlerType h) { handlers_.push_back(h); }
    /// Removes the last occurrence, as a multicast delegate does.
    void Remove(const HandlerType& h) {
        auto it = std::find(handlers_.rbegin(), handlers_.rend(), h);
        if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
    }
    template <auto Method, class T>
    void Add(T* object) { Add(HandlerType::template Of<Method>(object)); }
    template <auto Method, class T>
    void Remove(T* object) { Remove(HandlerType::template Of<Method>(object)); }
    void RemoveAll() { handlers_.clear(); }

    void Raise(Args... args) const {
        // A snapshot keeps handlers that unsubscribe (or subscribe) while the event runs
        // from disturbing this raise; small lists stay on the stack.
        constexpr std::size_t kInline = 16;
        std::size_t n = handlers_.size();
        if (n <= kInline) {
            HandlerType copy[kInline];
            std::copy(handlers_.begin(), handlers_.end(), copy);
            for (std::size_t i = 0; i < n; ++i) copy[i](args...);
        } else {
            std::vector<HandlerType> copy = handlers_;
            for (const auto& h : copy) h(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t Count() const { return handlers_.size(); }
    bool Contains(const HandlerType& h) const {
        return std::find(handlers_.begin(), handlers_.end(), h) != handlers_.end();
    }

private:
    std::vector<HandlerType> handlers_;
};

}  // namespace engine

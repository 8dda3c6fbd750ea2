/*
 * Raises engine::Event<int> at subscribers that write their name and the value they got into one
 * shared list, so comparing that list shows who ran, in what order and how often. The fixture
 * hands out subscribers from its own vector and points both them and the free function's global at
 * the list. Some tests let a subscriber add or remove others from inside its own call, to pin down
 * what a raise in progress does when the subscriptions change.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace {

using Calls = std::vector<std::string>;
using IntEvent = engine::Event<int>;

/// A subscriber that notes who was called with what; it can act on the event mid-raise.
struct Listener {
    std::string name;
    Calls* calls;
    IntEvent* event = nullptr;
    std::vector<Listener*> removeOnCall;
    std::vector<Listener*> addOnCall;

    void On(int v) {
        // Written before the edits below, so the entry is there even when the listener removes
        // itself.
        calls->push_back(name + std::to_string(v));
        for (Listener* l : removeOnCall) event->Remove<&Listener::On>(l);
        for (Listener* l : addOnCall) event->Add<&Listener::On>(l);
        // Cleared so the edits happen on one call only; otherwise every later raise would
        // subscribe the same listeners again.
        removeOnCall.clear();
        addOnCall.clear();
    }
    void Other(int v) { calls->push_back(name + "-other" + std::to_string(v)); }
};

// A free function has no object to hold the list, so it reaches it through this pointer, which is
// set between SetUp and TearDown.
Calls* freeCalls = nullptr;
void FreeHandler(int v) { freeCalls->push_back("free" + std::to_string(v)); }

std::string Numbered(std::size_t i) {
    std::string name = "l";
    name += std::to_string(i);
    return name;
}

class EngineEvents : public ::testing::Test {
protected:
    Listener* Make(const std::string& name) {
        listeners.push_back(Listener{name, &calls, &event, {}, {}});
        return &listeners.back();
    }
    void SetUp() override {
        // Tests and subscriptions hold pointers into this vector, so it must not reallocate. The
        // largest case makes 41 listeners: 40 numbered ones and the late one.
        listeners.reserve(64);
        freeCalls = &calls;
    }
    void TearDown() override { freeCalls = nullptr; }

    Calls calls;
    IntEvent event;
    std::vector<Listener> listeners;
};

TEST_F(EngineEvents, HandlersRunInTheOrderTheyWereAdded) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add<&Listener::On>(b);
    event.Add(IntEvent::HandlerType::Of(&FreeHandler));
    event.Add<&Listener::On>(a);
    event.Add<&Listener::Other>(b);
    event.Raise(5);
    EXPECT_EQ(calls, (Calls{"b5", "free5", "a5", "b-other5"}));
}

TEST_F(EngineEvents, RemoveTakesOnlyTheNamedHandler) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add<&Listener::On>(a);
    event.Add<&Listener::On>(b);
    event.Add<&Listener::Other>(a);
    event.Add(IntEvent::HandlerType::Of(&FreeHandler));
    event.Remove<&Listener::On>(a);  // not a's other method, not b's On
    event.Remove(IntEvent::HandlerType::Of(&FreeHandler));
    event.Raise(1);
    EXPECT_EQ(calls, (Calls{"b1", "a-other1"}));
    EXPECT_FALSE(event.Contains(IntEvent::HandlerType::Of<&Listener::On>(a)));
    EXPECT_TRUE(event.Contains(IntEvent::HandlerType::Of<&Listener::On>(b)));

    event.Remove<&Listener::On>(a);  // not there any more: nothing happens
    EXPECT_EQ(event.Count(), 2u);
}

TEST_F(EngineEvents, RemoveTakesTheLastOfTwinSubscriptions) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add<&Listener::On>(a);
    event.Add<&Listener::On>(b);
    event.Add<&Listener::On>(a);
    event.Remove<&Listener::On>(a);
    // Subscribed were a, b, a. Had the first a gone, the calls would read b2, a2.
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a2", "b2"}));
}

TEST_F(EngineEvents, ChangesDuringARaiseWaitForTheNextRaise) {
    // Small lists and large ones are copied differently while raised; both must hold.
    for (std::size_t count : {std::size_t{3}, std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
        SCOPED_TRACE(count);
        listeners.clear();
        calls.clear();
        event.RemoveAll();
        for (std::size_t i = 0; i < count; ++i) event.Add<&Listener::On>(Make(Numbered(i)));
        // Made but not subscribed: only the first handler's call brings it in.
        Listener* late = Make("late");
        // The first handler drops the last one and subscribes a newcomer.
        listeners[0].removeOnCall = {&listeners[count - 1]};
        listeners[0].addOnCall = {late};

        event.Raise(7);
        // The dropped handler still runs in this raise and the newcomer does not. In the next
        // raise one has gone and one has come, so the size is count again, with the newcomer at
        // the end.
        ASSERT_EQ(calls.size(), count);
        EXPECT_EQ(calls.back(), Numbered(count - 1) + "7");

        calls.clear();
        event.Raise(8);
        ASSERT_EQ(calls.size(), count);
        EXPECT_EQ(calls.back(), "late8");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), Numbered(count - 1) + "8"), 0);
    }
}

TEST_F(EngineEvents, HandlerMayRemoveItselfWhileRaised) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    a->removeOnCall = {a};
    event.Add<&Listener::On>(a);
    event.Add<&Listener::On>(b);
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "b2"}));
}

TEST_F(EngineEvents, RaisingWithNobodyListeningIsFine) {
    event.Raise(3);
    event(4);
    EXPECT_EQ(event.Count(), 0u);
    engine::Event<> bare;
    bare.Raise();
    EXPECT_TRUE(calls.empty());
}

}  // namespace

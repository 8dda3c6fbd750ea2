/*
 * Checks when the world runs routines and timed calls, and what ends them. A Runner component
 * writes each step into a shared trace as "what@frame"; the tests step the world by hand and
 * compare that trace with the frames they expect. Routines run their first step inside
 * StartRoutine and end when their object is deactivated, while timed calls live on until their
 * component is destroyed. The last test checks that memory for coroutine frames is reused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/storage/resources.h"

namespace {

using engine::SceneObject;
using Trace = std::vector<std::string>;

// Expected frame numbers below follow from this length: at normal speed, half a second is 30
// steps.
constexpr float kFrame = 1.0f / 60.0f;

/// Routines and timed-call targets that note "what@frame", so a test can check the frame
/// each step ran in.
class Runner : public engine::Component {
    HOP_COMPONENT(Runner)
public:
    // Only a pointer to the trace is kept, so the trace has to outlive the component.
    explicit Runner(Trace& trace) : trace_(&trace) {}

    /// n steps a frame apart ("tag0".."tagN-1"), then "tag end".
    engine::Routine Frames(std::string tag, int n) {
        // Started in frame 0 with n = 2, this notes tag0@0, tag1@1 and "tag end@2". With n = 0 it
        // ends without waiting at all.
        for (int i = 0; i < n; ++i) {
            Note(tag + std::to_string(i));
            co_await engine::NextFrame{};
        }
        Note(tag + " end");
    }
    // The result is written after the wait, so the variable behind wokeAt has to live until the
    // routine wakes or is stopped.
    engine::Routine WaitFor(float seconds, std::int64_t* wokeAt) {
        co_await engine::Seconds{seconds};
        *wokeAt = GetWorld().Time().frameCount;
    }
    /// Turns its own object off (or destroys it) in the middle of a step.
    engine::Routine PullsThePlug(int framesFirst, bool destroy) {
        for (int i = 0; i < framesFirst; ++i) co_await engine::NextFrame{};
        Note("before");
        if (destroy) {
            GetWorld().DestroyImmediate(&Object());
        } else {
            Object().SetActive(false);
        }
        // This still reaches the world and the trace through the component, so the step relies on
        // both being usable after the object is turned off or destroyed.
        Note("after");
        co_await engine::NextFrame{};
        Note("never");
    }
    engine::Routine Outer() {
        Note("outer0");
        // The inner routine runs up to its first wait before this call returns, so its first note
        // falls between outer0 and outer1.
        StartRoutine(Frames("inner", 2));
        Note("outer1");
        co_await engine::NextFrame{};
        Note("outer end");
    }
    /// Starts `count` routines from inside its own step, a frame after it was started.
    engine::Routine Spawner(int count) {
        co_await engine::NextFrame{};
        for (int i = 0; i < count; ++i) StartRoutine(Frames("spawned", 1));
        Note("spawner");
        co_await engine::NextFrame{};
        Note("spawner end");
    }

    void Ping() { Note("ping"); }
    void Pong() { Note("pong"); }
    void Repeat() {
        Note("repeat");
        // Scheduled from inside the call itself, so the next delay counts from the frame in which
        // this one fired.
        Invoke(&Runner::Repeat, 0.5f);
    }

private:
    void Note(const std::string& what) {
        trace_->push_back(what + "@" + std::to_string(GetWorld().Time().frameCount));
    }
    Trace* trace_;
};

class EngineRoutineTest : public ::testing::Test {
protected:
    Runner* Make(const std::string& name, SceneObject* parent = nullptr) {
        return world.CreateObject(name, parent)->AddComponent<Runner>(trace);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    long CountOf(const std::string& entry) const { return std::count(trace.begin(), trace.end(), entry); }
    // A prefix also matches the closing note: "f" counts "f end" as well as f0 and f1. Tags used
    // in one test therefore need different beginnings.
    long CountStartingWith(const std::string& prefix) const {
        return std::count_if(trace.begin(), trace.end(), [&](const std::string& e) { return e.starts_with(prefix); });
    }

    Trace trace;  // declared first: teardown hooks may still write to it
    engine::World world;
};

// --- routines ----------------------------------------------------------------------------

using EngineRoutines = EngineRoutineTest;

TEST_F(EngineRoutines, FirstStepRunsAtOnceThenOneStepEachFrame) {
    Runner* r = Make("r");
    engine::RoutineHandle h = r->StartRoutine(r->Frames("f", 4));
    EXPECT_TRUE(h);
    EXPECT_EQ(trace, (Trace{"f0@0"}));
    // Two steps more than the routine needs, so that a resume after its end would show in the
    // trace.
    Step(6);
    EXPECT_EQ(trace, (Trace{"f0@0", "f1@1", "f2@2", "f3@3", "f end@4"}));
    EXPECT_EQ(world.LiveRoutineCount(), 0u);
}

TEST_F(EngineRoutines, SecondsWakeInTheFrameTheGameTimeIsReached) {
    struct Case {
        float seconds;
        int startAfter;  // frames run before the routine starts
        float timeScale;
        int framesLater;  // the frame it wakes in, counted from the start
    };
    // Waiting follows scaled game time. At half speed a frame adds 1/120 s, so 0.5 s takes 60
    // frames; at double speed it adds 1/30 s, so 0.25 s takes 7.5 and wakes in the 8th. A wait of
    // zero still lasts until the next frame.
    const Case cases[] = {
        {0.5f, 0, 1, 30}, {0.5f, 7, 1, 30}, {0.1f, 0, 1, 6},   {1.0f, 3, 1, 60},
        {0.0f, 0, 1, 1},  {0.5f, 0, 0.5f, 60}, {0.25f, 2, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << "s after " << c.startAfter << " frames at x" << c.timeScale);
        engine::World w;
        w.Time().timeScale = c.timeScale;
        for (int i = 0; i < c.startAfter; ++i) w.Step(kFrame);
        Runner* r = w.CreateObject("r")->AddComponent<Runner>(trace);
        std::int64_t wokeAt = -1;
        r->StartRoutine(r->WaitFor(c.seconds, &wokeAt));
        const std::int64_t startFrame = w.Time().frameCount;
        // The limit keeps a routine that does not wake from hanging the test; wokeAt then stays -1
        // and the comparison fails.
        for (int i = 0; i < 200 && wokeAt < 0; ++i) w.Step(kFrame);
        EXPECT_EQ(wokeAt - startFrame, c.framesLater);
    }
}

TEST_F(EngineRoutines, StopRoutineEndsOnlyTheNamedOne) {
    Runner* r = Make("r");
    engine::RoutineHandle f = r->StartRoutine(r->Frames("f", 10));
    engine::RoutineHandle g = r->StartRoutine(r->Frames("g", 10));
    EXPECT_NE(f, g);
    Step(2);
    r->StopRoutine(f);
    EXPECT_EQ(world.LiveRoutineCount(), 1u);
    Step(2);
    r->StopRoutine(f);  // again: harmless
    Step(1);
    EXPECT_EQ(CountStartingWith("f"), 3);  // f0, f1, f2
    // g has noted frames 0 to 5, so stopping its neighbour neither skipped nor repeated a step.
    EXPECT_EQ(CountStartingWith("g"), 6);
    EXPECT_EQ(CountOf("g5@5"), 1);
}

TEST_F(EngineRoutines, StoppingAFinishedRoutineIsHarmless) {
    Runner* r = Make("r");
    engine::RoutineHandle done = r->StartRoutine(r->Frames("x", 1));
    engine::RoutineHandle instant = r->StartRoutine(r->Frames("z", 0));  // ends in its first step
    Step(3);
    engine::RoutineHandle later = r->StartRoutine(r->Frames("y", 5));
    r->StopRoutine(done);
    r->StopRoutine(instant);
    r->StopRoutine({});
    EXPECT_EQ(world.LiveRoutineCount(), 1u);
    Step(6);
    // y starts in frame 3 and notes five steps, y0@3 to y4@7, so its end falls in frame 8 if none
    // of the stops above touched it.
    EXPECT_EQ(CountOf("y end@8"), 1);
    // If an old handle equalled a newer one, stopping the finished routine would end the running
    // one.
    EXPECT_NE(later, done);
}

TEST_F(EngineRoutines, DeactivationEndsRoutinesForGood) {
    struct Case {
        const char* what;
        bool viaParent;
    };
    const Case cases[] = {{"own object", false}, {"parent", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        SceneObject* parent = world.CreateObject("parent");
        Runner* r = Make("r", parent);
        // Both cases share one world whose frame count runs on, so expected frames are counted
        // from here: the first case starts at 0, the second at 7.
        const std::int64_t start = world.Time().frameCount;
        r->StartRoutine(r->Frames("f", 10));
        r->StartRoutine(r->Frames("g", 10));
        Step(2);
        SceneObject* off = c.viaParent ? parent : &r->Object();
        off->SetActive(false);
        // The routines are gone as soon as SetActive returns, without waiting for a step.
        EXPECT_EQ(world.LiveRoutineCount(), 0u);
        Step(2);
        off->SetActive(true);
        Step(3);
        Trace expected;
        for (std::int64_t i = 0; i < 3; ++i) {
            // Within a frame, routines resume in the order they were started, f before g.
            for (const char* tag : {"f", "g"}) {
                expected.push_back(tag + std::to_string(i) + "@" + std::to_string(start + i));
            }
        }
        EXPECT_EQ(trace, expected);
        world.DestroyImmediate(parent);
    }
}

TEST_F(EngineRoutines, RoutineThatStopsItsOwnObjectRunsOnlyToItsNextWait) {
    struct Case {
        const char* what;
        int framesFirst;  // 0: inside StartRoutine
        bool destroy;
    };
    const Case cases[] = {{"deactivates in its first step", 0, false},
                          {"deactivates in a later step", 2, false},
                          {"destroys in its first step", 0, true},
                          {"destroys in a later step", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        Runner* r = Make("r");
        // Fetched while the component surely exists; after a destroying case neither r nor o is
        // used again.
        SceneObject* o = &r->Object();
        // Worked out before anything runs, because Step moves the frame count. Both notes carry
        // the same frame, as no wait lies between them.
        const std::string at = std::string("@") + std::to_string(world.Time().frameCount + c.framesFirst);
        r->StartRoutine(r->PullsThePlug(c.framesFirst, c.destroy));
        Step(c.framesFirst + 3);
        EXPECT_EQ(trace, (Trace{"before" + at, "after" + at}));
        EXPECT_EQ(world.LiveRoutineCount(), 0u);
        if (!c.destroy) {
            o->SetActive(true);
            Step(2);
            EXPECT_EQ(CountStartingWith("never"), 0);
            world.DestroyImmediate(o);
        }
        Step(1);
    }
}

TEST_F(EngineRoutines, RoutineCanStartAnother) {
    Runner* r = Make("r");
    r->StartRoutine(r->Outer());
    EXPECT_EQ(trace, (Trace{"outer0@0", "inner0@0", "outer1@0"}));
    Step(3);
    // In frame 1 the outer routine resumes first because it was started first, even though the
    // inner one reached its wait earlier.
    EXPECT_EQ(trace, (Trace{"outer0@0", "inner0@0", "outer1@0", "outer end@1", "inner1@1", "inner end@2"}));
}

TEST_F(EngineRoutines, RoutineStartedDuringTheRoutinePassWaitsForTheNextFrame) {
    // More routines than the scheduler keeps room for, so its list grows mid-pass too.
    constexpr int kCount = 300;
    Runner* r = Make("r");
    r->StartRoutine(r->Spawner(kCount));
    Step(1);
    // Each first step runs at once, inside the spawner's own step in frame 1.
    EXPECT_EQ(CountOf("spawned0@1"), kCount);
    EXPECT_EQ(CountOf("spawner@1"), 1);
    // The new routines are already waiting while the pass goes on. If it also visited entries
    // added during it, they would end in frame 1 instead of 2.
    EXPECT_EQ(CountStartingWith("spawned end"), 0);
    Step(1);
    EXPECT_EQ(CountOf("spawned end@2"), kCount);
    EXPECT_EQ(CountOf("spawner end@2"), 1);
    EXPECT_EQ(world.LiveRoutineCount(), 0u);
}

TEST_F(EngineRoutines, StartOnAnInactiveObjectLogsAndGivesAnEmptyHandle) {
    struct Case {
        const char* what;
        void (*prepare)(engine::World&, SceneObject& parent, SceneObject& self);
    };
    const Case cases[] = {
        {"inactive itself", [](engine::World&, SceneObject&, SceneObject& self) { self.SetActive(false); }},
        {"inactive parent", [](engine::World&, SceneObject& parent, SceneObject&) { parent.SetActive(false); }},
        {"destroyed this frame", [](engine::World& w, SceneObject&, SceneObject& self) { w.DestroyImmediate(&self); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        // Empties the log, so that the single entry expected below belongs to this case.
        world.Log().Take();
        SceneObject* parent = world.CreateObject("holder");
        Runner* r = Make("runner", parent);
        c.prepare(world, *parent, r->Object());
        // Calling Frames only creates the coroutine; its body does not run until it is started, so
        // a refusal leaves the trace empty. The third case calls through r after DestroyImmediate
        // with no step between, so it relies on the component's memory lasting that long.
        engine::RoutineHandle h = r->StartRoutine(r->Frames("f", 3));
        EXPECT_FALSE(h);
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(world.LiveRoutineCount(), 0u);
        const std::vector<engine::LogEntry> lines = world.Log().TakeEntries();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].code, engine::core_log::kRoutineOnInactive) << lines[0];
        // The entry has to name the object, so a reader can tell which one refused the start.
        EXPECT_NE(lines[0].text.find("runner"), std::string::npos) << lines[0];
        world.DestroyImmediate(parent);
        Step(1);
    }
}

// --- timed calls -------------------------------------------------------------------------

using EngineTimedCalls = EngineRoutineTest;

TEST_F(EngineTimedCalls, FireOnceInTheFrameTheDelayIsReached) {
    struct Case {
        float delay;
        int startAfter;
        int framesLater;
    };
    // A delay of zero does not fire inside Invoke but in the next frame. Frames already run do not
    // count: 0.5 s asked for in frame 10 fires in frame 40.
    const Case cases[] = {{0, 0, 1}, {0.5f, 0, 30}, {0.5f, 10, 30}, {0.1f, 0, 6}, {2.0f, 0, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << "s after " << c.startAfter << " frames");
        trace.clear();
        engine::World w;
        for (int i = 0; i < c.startAfter; ++i) w.Step(kFrame);
        Runner* r = w.CreateObject("r")->AddComponent<Runner>(trace);
        r->Invoke(&Runner::Ping, c.delay);
        // Runs well past the longest delay, so a call that fired twice would leave a second entry.
        for (int i = 0; i < 200; ++i) w.Step(kFrame);
        EXPECT_EQ(trace, (Trace{"ping@" + std::to_string(c.startAfter + c.framesLater)}));
    }
}

TEST_F(EngineTimedCalls, SurviveDeactivation) {
    SceneObject* parent = world.CreateObject("parent");
    Runner* r = Make("r", parent);
    r->Invoke(&Runner::Ping, 0.5f);
    Step(5);
    // Deactivating the parent here would end a routine, but the timed call still fires on its
    // original frame.
    parent->SetActive(false);
    Step(40);
    EXPECT_EQ(trace, (Trace{"ping@30"}));
}

TEST_F(EngineTimedCalls, EndWithTheirComponent) {
    struct Case {
        const char* what;
        bool immediate;
    };
    const Case cases[] = {{"Destroy", false}, {"DestroyImmediate", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        Runner* r = Make("r");
        r->Invoke(&Runner::Ping, 0.5f);
        // Due in the next frame, before the object is destroyed, so it shows that calls do run
        // here. Ping is not due until 25 frames after the destruction.
        r->Invoke(&Runner::Pong, 0);
        Step(5);
        if (c.immediate) {
            world.DestroyImmediate(&r->Object());
        } else {
            world.Destroy(&r->Object());
        }
        Step(40);
        EXPECT_EQ(CountStartingWith("ping"), 0);
        EXPECT_EQ(CountStartingWith("pong"), 1);
    }
}

TEST_F(EngineTimedCalls, CancelInvokeCancelsThatMethodOnThatComponent) {
    Runner* a = Make("a");
    Runner* b = Make("b");
    a->Invoke(&Runner::Ping, 0.5f);
    a->Invoke(&Runner::Pong, 0.5f);
    b->Invoke(&Runner::Ping, 0.5f);
    Step(10);
    a->CancelInvoke(&Runner::Ping);
    Step(30);
    // Notes do not name their component, but a's Ping was cancelled, so this one is b's. Calls due
    // in the same frame fire in the order they were scheduled.
    EXPECT_EQ(trace, (Trace{"pong@30", "ping@30"}));
}

TEST_F(EngineTimedCalls, CallCanScheduleItselfAgain) {
    Runner* r = Make("r");
    r->Invoke(&Runner::Repeat, 0.5f);
    // Stops before frame 120, when the fourth call would be due.
    Step(95);
    EXPECT_EQ(trace, (Trace{"repeat@30", "repeat@60", "repeat@90"}));
}

// --- the coroutine frame pool ------------------------------------------------------------

TEST_F(EngineRoutines, WarmFramePoolStartsRoutinesWithoutTheHeap) {
    Runner* r = Make("r");
    SceneObject* off = world.CreateObject("off");
    off->SetActive(false);
    // A component can be added to an inactive object; it is starting a routine on it that is
    // refused.
    Runner* refused = off->AddComponent<Runner>(trace);
    // One round: routines that finish, ones stopped by handle, and one refused at the start.
    auto round = [&] {
        std::vector<engine::RoutineHandle> handles;
        for (int i = 0; i < 8; ++i) handles.push_back(r->StartRoutine(r->Frames("p", 2)));
        // The coroutine frame is allocated by calling Frames, before StartRoutine refuses it, so
        // the refusal has to give that memory back too.
        refused->StartRoutine(refused->Frames("q", 2));
        Step(1);
        for (int i = 0; i < 4; ++i) r->StopRoutine(handles[static_cast<std::size_t>(i)]);
        // The four routines left finish in the first of these steps, so the round ends with no
        // frame in use.
        Step(3);
    };
    // The first round may take memory from the heap to fill the pool, so the counters are read
    // only after it.
    round();
    const engine::RoutineFrameStats warm = engine::GetRoutineFrameStats();
    for (int i = 0; i < 200; ++i) round();
    const engine::RoutineFrameStats after = engine::GetRoutineFrameStats();
    EXPECT_EQ(after.fromHeap, warm.fromHeap);
    // Each round creates nine coroutine frames, eight "p" and one "q", so 200 rounds must reuse at
    // least 1800.
    EXPECT_GE(after.reused - warm.reused, 200u * 9u);
    EXPECT_EQ(world.LiveRoutineCount(), 0u);
}

}  // namespace

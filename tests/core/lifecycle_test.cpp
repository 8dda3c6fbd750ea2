/*
 * Pins down when a world calls its components' hooks, by letting probes write each hook into one
 * shared log and comparing that log after a step. The fixture owns the log and the world; Frame
 * clears the log, runs one step and returns what was written, and a probe's react callback lets a
 * test act from inside a chosen hook. On that base the tests cover the order within a frame,
 * templates, activation, destruction and scene loading. Two death tests and a third for scenes run
 * in a child process, where a crash cannot stop the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/storage/resources.h"
#include "tests/support/log_entries.h"

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using hop::testing::CodesOf;
using HookLog = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

/// Writes "name:Hook" for every hook the world calls, so a test can pin the order down.
/// `react` runs after each entry; tests use it to act from inside a given hook.
class Probe : public engine::Component {
    HOP_COMPONENT(Probe)
public:
    // The log is kept by pointer and written to as late as OnDestroy, so it must outlive the
    // probe.
    Probe(std::string name, HookLog& log) : name_(std::move(name)), log_(&log) {}

    int authored = 0;   // what a builder sets
    int awakeSaw = -1;  // what Awake found in `authored`
    int updates = 0;
    std::function<void(Probe&, std::string_view hook)> react;

    /// Logs "name:StepN" once per frame, n times.
    engine::Routine Steps(int n) {
        for (int i = 0; i < n; ++i) {
            // StartRoutine runs the body up to its first wait, so Step0 is written inside that
            // call and each later step one frame after the last. Steps(3) needs a third resume to
            // finish, which writes nothing.
            Write("Step" + std::to_string(i));
            co_await engine::NextFrame{};
        }
    }
    /// A target for Invoke.
    void Ping() { Write("Ping"); }

protected:
    void Awake() override {
        awakeSaw = authored;
        Write("Awake");
    }
    void OnEnable() override { Write("OnEnable"); }
    void OnDisable() override { Write("OnDisable"); }
    void Start() override { Write("Start"); }
    void Update() override {
        // Counted apart from the log, which Frame clears, so a test can add up updates over many
        // frames.
        ++updates;
        Write("Update");
    }
    void LateUpdate() override { Write("LateUpdate"); }
    void OnDestroy() override { Write("OnDestroy"); }

private:
    void Write(const std::string& hook) {
        log_->push_back(name_ + ":" + hook);
        // Called after the entry is stored, so whatever the callback sets off is logged behind the
        // hook that caused it.
        if (react) react(*this, hook);
    }

    std::string name_;
    HookLog* log_;
};

std::ptrdiff_t IndexOf(const HookLog& log, std::string_view entry) {
    auto it = std::find(log.begin(), log.end(), entry);
    // A missing entry gives -1, which comes before every real position, so an order check alone
    // does not show that its first entry is there.
    return it == log.end() ? -1 : it - log.begin();
}

bool Contains(const HookLog& log, std::string_view entry) { return IndexOf(log, entry) >= 0; }

bool AnyStartsWith(const HookLog& log, std::string_view prefix) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& e) { return e.starts_with(prefix); });
}

class EngineWorldTest : public ::testing::Test {
protected:
    // The world's objects start out active, so unless the parent is inactive the new probe has
    // already logged Awake and OnEnable when this returns.
    Probe* Make(const std::string& name, SceneObject* parent = nullptr) {
        return world.CreateObject(name, parent)->AddComponent<Probe>(name, log);
    }
    /// Runs one frame and returns what it logged.
    HookLog Frame() {
        // Entries from before the step, such as the Awake of a fresh probe, are dropped here; a
        // test that wants them must look at log first.
        log.clear();
        world.Step(kFrame);
        return log;
    }

    HookLog log;  // declared first: the world's teardown still writes to it
    engine::World world;
};

// --- the frame ---------------------------------------------------------------------------

using EngineFrameOrder = EngineWorldTest;

TEST_F(EngineFrameOrder, FirstFrameRunsStartUpdateTimedCallsRoutinesLateUpdateThenRender) {
    Probe* a = Make("a");
    EXPECT_EQ(log, (HookLog{"a:Awake", "a:OnEnable"}));

    log.clear();
    a->StartRoutine(a->Steps(3));
    EXPECT_EQ(log, (HookLog{"a:Step0"}));
    // A delay of 0 does not call at once: Ping waits for the timed calls of the next step, after
    // Update and before the routines.
    a->Invoke(&Probe::Ping, 0);
    world.onRender = [this](engine::World&) { log.push_back("render"); };

    EXPECT_EQ(Frame(), (HookLog{"a:Start", "a:Update", "a:Ping", "a:Step1", "a:LateUpdate", "render"}));
    EXPECT_EQ(Frame(), (HookLog{"a:Update", "a:Step2", "a:LateUpdate", "render"}));
    // The routine resumes once more in this frame and ends without an entry, and the timed call
    // does not repeat.
    EXPECT_EQ(Frame(), (HookLog{"a:Update", "a:LateUpdate", "render"}));
}

TEST_F(EngineFrameOrder, ComponentAddedMidFrameStartsBeforeItsFirstUpdateInTheNextFrame) {
    // Wherever in the frame a component appears, it wakes at once and starts next frame.
    const char* const phases[] = {"Update", "Ping", "Step1", "LateUpdate", "render"};
    for (const char* phase : phases) {
        SCOPED_TRACE(phase);
        Probe* host = Make("host");
        // Gets the host's Start out of the way, so the next frame holds only its per-frame hooks
        // and what the added component does.
        world.Step(kFrame);  // host has started

        Probe* added = nullptr;
        auto add = [&, phase](std::string_view hook) {
            // The check on added keeps it to one newcomer, though later hooks of the same name
            // come round again in the second frame.
            if (!added && hook == phase) added = host->Object().AddComponent<Probe>("b", log);
        };
        host->react = [&](Probe&, std::string_view hook) { add(hook); };
        world.onRender = [&](engine::World&) { add("render"); };
        host->Invoke(&Probe::Ping, 0);
        host->StartRoutine(host->Steps(2));  // Step1 comes in the next frame

        HookLog frame = Frame();
        ASSERT_NE(added, nullptr);
        // The two entries are neighbours: the newcomer wakes and is enabled inside the
        // AddComponent call, with nothing of the frame in between.
        EXPECT_EQ(IndexOf(frame, "b:Awake") + 1, IndexOf(frame, "b:OnEnable"));
        EXPECT_FALSE(AnyStartsWith(frame, "b:Start"));
        EXPECT_FALSE(AnyStartsWith(frame, "b:Update"));
        EXPECT_FALSE(AnyStartsWith(frame, "b:LateUpdate"));

        HookLog next = Frame();
        ASSERT_TRUE(Contains(next, "b:Start"));
        EXPECT_LT(IndexOf(next, "b:Start"), IndexOf(next, "b:Update"));
        EXPECT_LT(IndexOf(next, "b:Update"), IndexOf(next, "b:LateUpdate"));

        // Both callbacks refer to locals of this pass, so they are taken off before the host's
        // teardown hooks and the next step could call them.
        host->react = nullptr;
        world.onRender = nullptr;
        world.DestroyImmediate(&host->Object());
        world.Step(kFrame);
    }
}

TEST_F(EngineFrameOrder, RoutineStartedInUpdateResumesInTheNextFrame) {
    Probe* a = Make("a");
    world.Step(kFrame);
    bool started = false;
    a->react = [&](Probe& self, std::string_view hook) {
        // Update comes round every frame, so the flag keeps the second frame from starting another
        // routine.
        if (hook != "Update" || started) return;
        started = true;
        self.StartRoutine(self.Steps(2));
    };
    // Step0 comes from inside Update. The frame's routine phase is still ahead at that point, yet
    // it leaves the new routine alone until the next frame.
    EXPECT_EQ(Frame(), (HookLog{"a:Update", "a:Step0", "a:LateUpdate"}));
    EXPECT_EQ(Frame(), (HookLog{"a:Update", "a:Step1", "a:LateUpdate"}));
}

TEST_F(EngineFrameOrder, ComponentAddedDuringStartStartsInTheSamePass) {
    Probe* a = Make("a");
    a->react = [&](Probe& self, std::string_view hook) {
        // Start is the exception to the wait of a frame that the other phases impose: the newcomer
        // is picked up by the pass that is still running and gets its Update in this same frame.
        if (hook == "Start") self.Object().AddComponent<Probe>("b", log);
    };
    HookLog frame = Frame();
    ASSERT_TRUE(Contains(frame, "b:Start"));
    EXPECT_LT(IndexOf(frame, "b:Start"), IndexOf(frame, "b:Update"));
}

TEST_F(EngineFrameOrder, UpdateRunsOnceAFrameForEveryActiveComponent) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    for (int i = 0; i < 5; ++i) world.Step(kFrame);
    EXPECT_EQ(a->updates, 5);
    EXPECT_EQ(b->updates, 5);
}

// --- templates ---------------------------------------------------------------------------

using EngineTemplates = EngineWorldTest;

TEST_F(EngineTemplates, HooksWaitForTheBuilderAndSeeAuthoredValues) {
    bool quietInBuilder = false;
    engine::Template tile{"Tile", [&](engine::World& w) {
                              SceneObject* root = w.CreateObject("Tile");
                              // AddComponent comes before the assignment, so Awake can only find
                              // the 5 if the hooks are held back until the builder has returned.
                              root->AddComponent<Probe>("root", log)->authored = 5;
                              SceneObject* child = w.CreateObject("Gem", root);
                              child->GetTransform().SetLocalPosition({0, 0, 1});
                              child->AddComponent<Probe>("child", log)->authored = 7;
                              // Read inside the builder, after both components exist: an empty log
                              // shows that neither has been woken yet.
                              quietInBuilder = log.empty();
                              return root;
                          }};
    Quat yaw = Quat::Euler(0, 90, 0);
    SceneObject* root = world.Instantiate(tile, {1, 2, 3}, yaw);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(quietInBuilder);
    // Each object gets its Awake and OnEnable together, parent before child, rather than all the
    // Awakes first.
    EXPECT_EQ(log, (HookLog{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
    EXPECT_EQ(root->GetComponent<Probe>()->awakeSaw, 5);
    SceneObject* child = root->FindChild("Gem");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetComponent<Probe>()->awakeSaw, 7);

    Vec3 p = root->GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    // The child's local offset turns with the placed root: forward becomes +x.
    Vec3 c = child->GetTransform().Position();
    // The child sits at 0, 0, 1 in the root's space. A yaw of 90 degrees turns that into 1, 0, 0,
    // and adding the root's 1, 2, 3 gives 2, 2, 3.
    EXPECT_NEAR(c.x, 2, 1e-5f);
    EXPECT_NEAR(c.y, 2, 1e-5f);
    EXPECT_NEAR(c.z, 3, 1e-5f);

    HookLog first = Frame();
    EXPECT_LT(IndexOf(first, "root:Start"), IndexOf(first, "root:Update"));
    EXPECT_LT(IndexOf(first, "child:Start"), IndexOf(first, "child:Update"));
}

TEST_F(EngineTemplates, PlacesUnderAParentInWorldSpace) {
    SceneObject* parent = world.CreateObject("Track");
    parent->GetTransform().SetPosition({10, 0, 0});
    // The scale and offset tell the two readings of the position apart. Taken as local, 1, 2, 3
    // would land at 12, 4, 6; staying at 1, 2, 3 in the world takes a local position of -4.5, 1,
    // 1.5.
    parent->GetTransform().SetLocalScale({2, 2, 2});
    engine::Template t{"Coin", [](engine::World& w) { return w.CreateObject("Coin"); }};
    SceneObject* coin = world.Instantiate(t, {1, 2, 3}, Quat::Identity(), parent);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(&coin->GetTransform().Parent()->Object(), parent);
    Vec3 p = coin->GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    EXPECT_TRUE(coin->ActiveInHierarchy());
}

TEST_F(EngineTemplates, ObjectsLeftInactiveWakeOnFirstActivation) {
    struct Case {
        const char* what;
        bool rootInactive;
        bool childInactive;
    };
    // In both cases the child ends up inactive in the hierarchy, once through its root and once
    // through its own flag, so it must not wake either way. The root wakes only in the second
    // case.
    const Case cases[] = {{"inactive root", true, false}, {"inactive child", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        engine::Template t{"T", [&](engine::World& w) {
                               SceneObject* root = w.CreateObject("T");
                               root->AddComponent<Probe>("root", log);
                               SceneObject* child = w.CreateObject("C", root);
                               child->AddComponent<Probe>("child", log);
                               // Set inside the builder, before any hook has run, so an object
                               // switched off here has not been awake even for a moment.
                               root->SetActive(!c.rootInactive);
                               child->SetActive(!c.childInactive);
                               return root;
                           }};
        SceneObject* root = world.Instantiate(t, {}, Quat::Identity());
        SceneObject* child = root->FindChild("C");
        EXPECT_EQ(Contains(log, "root:Awake"), !c.rootInactive);
        EXPECT_FALSE(Contains(log, "child:Awake"));
        EXPECT_FALSE(child->ActiveInHierarchy());
        Frame();
        EXPECT_FALSE(Contains(log, "child:Start"));
        EXPECT_FALSE(Contains(log, "child:Update"));

        log.clear();
        // Each case needs just one of these two calls; the other sets a flag that is already true.
        // Waking happens inside the call, while Start still waits for the next frame.
        root->SetActive(true);
        child->SetActive(true);
        EXPECT_EQ(IndexOf(log, "child:Awake"), IndexOf(log, "child:OnEnable") - 1);
        HookLog next = Frame();
        EXPECT_LT(IndexOf(next, "child:Start"), IndexOf(next, "child:Update"));
        world.DestroyImmediate(root);
    }
}

TEST_F(EngineTemplates, TemplateWithoutBuilderLogsAndGivesNull) {
    engine::Template empty{"Nothing", {}};
    EXPECT_EQ(world.Instantiate(empty, {}, Quat::Identity()), nullptr);
    // The failure is reported by a null result and a log entry, not by an exception, so a caller
    // has to check the pointer.
    EXPECT_EQ(CodesOf(world.Log().TakeEntries()), std::vector<std::string>{"core.template.noBuilder"});
}

// --- activation --------------------------------------------------------------------------

using EngineActivation = EngineWorldTest;

TEST_F(EngineActivation, ActiveInHierarchyNeedsEveryAncestorActive) {
    struct Case {
        bool root, middle, leaf;
    };
    // All rows are applied to the same three objects in turn, so they also cover the changes from
    // one combination to the next.
    const Case cases[] = {{true, true, true},  {false, true, true}, {true, false, true},
                          {true, true, false}, {false, false, false}};
    SceneObject* root = world.CreateObject("root");
    SceneObject* middle = world.CreateObject("middle", root);
    SceneObject* leaf = world.CreateObject("leaf", middle);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.root << c.middle << c.leaf);
        root->SetActive(c.root);
        middle->SetActive(c.middle);
        leaf->SetActive(c.leaf);
        EXPECT_EQ(root->ActiveInHierarchy(), c.root);
        EXPECT_EQ(middle->ActiveInHierarchy(), c.root && c.middle);
        EXPECT_EQ(leaf->ActiveInHierarchy(), c.root && c.middle && c.leaf);
        // Switching off an ancestor leaves the object's own flag as it was, which is what lets it
        // come back when the ancestor does.
        EXPECT_EQ(leaf->ActiveSelf(), c.leaf);
    }
}

TEST_F(EngineActivation, ParentDeactivationDisablesChildrenAndEndsTheirRoutines) {
    SceneObject* parent = world.CreateObject("parent");
    Probe* child = Make("child", parent);
    Probe* grandchild = Make("grandchild", &child->Object());
    // Long enough that the routine cannot have run out by itself when the count of live routines
    // is checked.
    child->StartRoutine(child->Steps(100));
    Frame();

    log.clear();
    parent->SetActive(false);
    EXPECT_TRUE(Contains(log, "child:OnDisable"));
    EXPECT_TRUE(Contains(log, "grandchild:OnDisable"));
    // The routine is ended by the deactivation itself, not at the next step.
    EXPECT_EQ(world.LiveRoutineCount(), 0u);
    HookLog quiet = Frame();
    EXPECT_TRUE(quiet.empty()) << quiet.front();

    log.clear();
    parent->SetActive(true);
    // Neither Awake nor Start comes a second time: being switched on again brings OnEnable only.
    EXPECT_EQ(log, (HookLog{"child:OnEnable", "grandchild:OnEnable"}));
    HookLog after = Frame();
    // All Updates run before the first LateUpdate. No Step entry appears, so the routine that was
    // cut off does not pick up again.
    EXPECT_EQ(after, (HookLog{"child:Update", "grandchild:Update", "child:LateUpdate", "grandchild:LateUpdate"}));
    // One update before the pause and one after it; the frame spent inactive adds none.
    EXPECT_EQ(grandchild->updates, 2);
}

TEST_F(EngineActivation, DisabledComponentSkipsUpdatesButKeepsItsRoutines) {
    Probe* a = Make("a");
    Frame();
    log.clear();
    a->StartRoutine(a->Steps(3));
    // Disabling the component is weaker than deactivating its object: Start is done and the
    // per-frame hooks stop, but the routine goes on to Step1 in the next frame.
    a->SetEnabled(false);
    EXPECT_EQ(log, (HookLog{"a:Step0", "a:OnDisable"}));
    EXPECT_FALSE(a->IsActiveAndEnabled());
    EXPECT_EQ(Frame(), (HookLog{"a:Step1"}));

    log.clear();
    a->SetEnabled(true);
    EXPECT_EQ(log, (HookLog{"a:OnEnable"}));
    EXPECT_EQ(Frame(), (HookLog{"a:Update", "a:Step2", "a:LateUpdate"}));
}

TEST_F(EngineActivation, ComponentDisabledBeforeItsObjectWakesGetsAwakeButNoEnable) {
    SceneObject* o = world.CreateObject("o");
    o->SetActive(false);
    Probe* p = o->AddComponent<Probe>("p", log);
    // Disabled while its object is still asleep. Awake depends on the object alone and still comes
    // on activation, whereas OnEnable and Start need the component enabled too.
    p->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(log, (HookLog{"p:Awake"}));
    EXPECT_TRUE(Frame().empty());
    p->SetEnabled(true);
    // The OnEnable from the line above is missing from the list only because Frame clears the log
    // first. Start was held back until this first enabled frame.
    EXPECT_EQ(Frame(), (HookLog{"p:Start", "p:Update", "p:LateUpdate"}));
}

// --- destruction -------------------------------------------------------------------------

using EngineDestroy = EngineWorldTest;

TEST_F(EngineDestroy, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    Probe* killer = Make("killer");
    Probe* target = Make("target");
    Make("targetChild", &target->Object());
    world.Step(kFrame);

    bool foundAfterCall = false;
    killer->react = [&](Probe&, std::string_view hook) {
        if (hook != "Update") return;
        // Only asks for the destruction: the objects can still be found right after the call and
        // go through the rest of the frame, their LateUpdate included.
        world.Destroy(&target->Object());
        foundAfterCall = world.FindPath("target/targetChild") != nullptr;
    };
    HookLog frame = Frame();
    EXPECT_TRUE(foundAfterCall);
    EXPECT_TRUE(Contains(frame, "target:Update"));
    EXPECT_TRUE(Contains(frame, "target:LateUpdate"));
    for (const char* who : {"target", "targetChild"}) {
        std::string name = who;
        ASSERT_TRUE(Contains(frame, name + ":OnDestroy")) << name;
        EXPECT_LT(IndexOf(frame, name + ":LateUpdate"), IndexOf(frame, name + ":OnDisable")) << name;
        EXPECT_LT(IndexOf(frame, name + ":OnDisable"), IndexOf(frame, name + ":OnDestroy")) << name;
    }
    EXPECT_EQ(world.FindPath("target"), nullptr);
    // The callback refers to the target, which is gone by now, and the killer's next Update would
    // run it again.
    killer->react = nullptr;
    HookLog next = Frame();
    EXPECT_FALSE(AnyStartsWith(next, "target"));
}

TEST_F(EngineDestroy, DestroyImmediateRunsTheHooksAtOnce) {
    Probe* a = Make("a");
    Make("child", &a->Object());
    world.Step(kFrame);
    log.clear();
    world.DestroyImmediate(&a->Object());
    // Goes through the tree twice, parent first each time: every component is disabled before the
    // first one is destroyed, so an OnDisable hook still finds the whole tree.
    EXPECT_EQ(log, (HookLog{"a:OnDisable", "child:OnDisable", "a:OnDestroy", "child:OnDestroy"}));
    EXPECT_EQ(world.FindPath("a"), nullptr);
    EXPECT_TRUE(world.Roots().empty());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(EngineDestroy, ObjectThatNeverWokeGoesWithoutHooks) {
    SceneObject* o = world.CreateObject("sleeper");
    o->SetActive(false);
    o->AddComponent<Probe>("sleeper", log);
    world.Destroy(o);
    // Without an Awake there is nothing to pair with, so neither OnDisable nor OnDestroy is called
    // although the object is removed.
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(world.FindPath("sleeper"), nullptr);
}

TEST_F(EngineDestroy, DestroyingFromInsideUpdateIsSafe) {
    // Which object goes, and whether it still gets this frame's Update.
    struct Case {
        const char* what;
        int victim;  // index into a, b, c; b is the one doing it
        bool immediate;
        bool victimUpdatedAfter;  // its Update still runs after b's in this frame
    };
    // The objects update in the order a, b, c and b does the destroying. Only c, asked for with
    // the deferred call, is still to have its Update at that point and gets it; destroyed at once,
    // it loses that Update. The other victims have had theirs before or during b's, and must not
    // get a second one.
    const Case cases[] = {
        {"earlier, deferred", 0, false, false}, {"later, deferred", 2, false, true},
        {"itself, deferred", 1, false, false},  {"earlier, at once", 0, true, false},
        {"later, at once", 2, true, false},     {"itself, at once", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* p[3] = {Make("a"), Make("b"), Make("c")};
        world.Step(kFrame);
        SceneObject* victim = &p[c.victim]->Object();
        // Turns the index into the object's name: 2 gives "c".
        std::string name = std::string(1, static_cast<char>('a' + c.victim));
        bool done = false;
        p[1]->react = [&, victim](Probe&, std::string_view hook) {
            if (hook != "Update" || done) return;
            done = true;
            if (c.immediate) {
                world.DestroyImmediate(victim);
            } else {
                world.Destroy(victim);
            }
        };
        HookLog frame = Frame();
        std::ptrdiff_t bUpdate = IndexOf(frame, "b:Update");
        // Counts only what follows b's own Update, so an earlier update of a, or the one b is in
        // the middle of, does not enter the result.
        auto victimUpdates = std::count(frame.begin() + bUpdate + 1, frame.end(), name + ":Update");
        EXPECT_EQ(victimUpdates, c.victimUpdatedAfter ? 1 : 0);
        EXPECT_TRUE(Contains(frame, name + ":OnDestroy"));
        EXPECT_EQ(world.FindPath(name), nullptr);
        HookLog next = Frame();
        EXPECT_FALSE(AnyStartsWith(next, name + ":"));
        for (Probe* q : p) {
            // The victim no longer exists, so its pointer is compared but not followed. The
            // survivors are removed so the next case starts with an empty world.
            if (q != p[c.victim]) world.DestroyImmediate(&q->Object());
        }
        world.Step(kFrame);
    }
}

TEST_F(EngineDestroy, HooksThatDestroyOthersDuringTeardownAreSafe) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    a->react = [&](Probe&, std::string_view hook) {
        // Asked for while the world is already carrying out its destructions for the frame. The
        // request still has to be met in the same frame, not lost or put off.
        if (hook == "OnDestroy") world.Destroy(&b->Object());
    };
    world.Step(kFrame);
    world.Destroy(&a->Object());
    HookLog frame = Frame();
    EXPECT_TRUE(Contains(frame, "a:OnDestroy"));
    EXPECT_TRUE(Contains(frame, "b:OnDestroy"));
    EXPECT_TRUE(world.Roots().empty());
}

// A timed call asked for while a component is being torn down must not outlive it. The
// fault is a read of freed memory, so it shows under the sanitizers; the child process
// keeps the report from taking the other tests with it.
class LateInvoker : public engine::Component {
    HOP_COMPONENT(LateInvoker)
public:
    int calls = 0;
    void Ping() { ++calls; }

protected:
    // The delay makes the call fall due some six steps after the component has gone, and Ping
    // writes to a member, so running it would touch the freed object.
    void OnDestroy() override { Invoke(&LateInvoker::Ping, 0.1f); }
};

TEST(EngineDestroyDeathTest, InvokeFromOnDestroyDoesNotOutliveTheComponent) {
    // Thirty steps are half a second, well past the 0.1 seconds of the delay. The inner block ends
    // the world before the exit, so its teardown is covered too, and the exit code 0 is reached
    // only if nothing crashed on the way.
    EXPECT_EXIT(
        {
            {
                engine::World w;
                SceneObject* o = w.CreateObject("o");
                o->AddComponent<LateInvoker>();
                w.Step(kFrame);
                w.Destroy(o);
                for (int i = 0; i < 30; ++i) w.Step(kFrame);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Here the call is asked for from outside, after the teardown hooks have already run, so the
// component itself has to turn it down.
TEST(EngineDestroyDeathTest, InvokeOnAComponentDestroyedThisFrameIsDropped) {
    EXPECT_EXIT(
        {
            {
                engine::World w;
                SceneObject* o = w.CreateObject("o");
                auto* c = o->AddComponent<LateInvoker>();
                w.Step(kFrame);
                w.DestroyImmediate(o);
                c->Invoke(&LateInvoker::Ping, 0.1f);  // the memory lasts until the frame ends
                for (int i = 0; i < 30; ++i) w.Step(kFrame);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- scenes ------------------------------------------------------------------------------

class EngineScenes : public EngineWorldTest {
protected:
    void SetUp() override {
        // The build indices 0 and 3 leave a gap on purpose of the lookups below: an index is a
        // scene's number, not its place in the table.
        world.AddScene({0, "Menu", [this](engine::World& w) {
                            w.CreateObject("MenuRoot")->AddComponent<Probe>("menu", log);
                        }});
        world.AddScene({3, "Character", [this](engine::World& w) {
                            w.CreateObject("CharacterRoot")->AddComponent<Probe>("character", log);
                        }});
    }
    Probe* MenuProbe() {
        SceneObject* root = world.FindPath("MenuRoot");
        // Null when the menu scene is not loaded, so callers assert on the result before they use
        // it.
        return root ? root->GetComponent<Probe>() : nullptr;
    }
};

TEST_F(EngineScenes, FindSceneByIndexAndByNameGiveTheSameEntry) {
    const engine::SceneEntry* byName = world.FindScene("Character");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, world.FindScene(3));
    EXPECT_EQ(byName->buildIndex, 3);
    // The table has a second entry, but no scene numbered 1. Names are matched exactly, so a small
    // first letter finds nothing either, and registering scenes has not made one active.
    EXPECT_EQ(world.FindScene(1), nullptr);
    EXPECT_EQ(world.FindScene("character"), nullptr);
    EXPECT_EQ(world.ActiveScene(), nullptr);
}

TEST_F(EngineScenes, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    struct Case {
        const char* what;
        std::function<void(engine::World&)> load;
    };
    // Both ways of naming the scene must behave alike, so the same checks run for each.
    const Case cases[] = {{"by index", [](engine::World& w) { w.LoadScene(3); }},
                          {"by name", [](engine::World& w) { w.LoadScene("Character"); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.LoadSceneNow("Menu"));
        world.Step(kFrame);
        Probe* menu = MenuProbe();
        ASSERT_NE(menu, nullptr);
        bool menuStillThere = false;
        menu->react = [&](Probe&, std::string_view hook) {
            // The callback asks for the load once only: the menu is gone before another Update
            // could come.
            if (hook != "Update") return;
            c.load(world);
            // Checked right after the request, still inside Update: the old scene is whole and
            // nothing of the new one has been built.
            menuStillThere = world.FindPath("MenuRoot") != nullptr && world.FindPath("CharacterRoot") == nullptr;
        };
        HookLog frame = Frame();
        EXPECT_TRUE(menuStillThere);
        ASSERT_TRUE(Contains(frame, "menu:OnDestroy"));
        ASSERT_TRUE(Contains(frame, "character:Awake"));
        EXPECT_LT(IndexOf(frame, "menu:LateUpdate"), IndexOf(frame, "menu:OnDestroy"));
        EXPECT_LT(IndexOf(frame, "menu:OnDestroy"), IndexOf(frame, "character:Awake"));
        // The new scene is built and woken at the end of this frame, after its update phases, so
        // its Start and first Update belong to the next one.
        EXPECT_FALSE(Contains(frame, "character:Update"));
        EXPECT_EQ(world.FindPath("MenuRoot"), nullptr);
        EXPECT_NE(world.FindPath("CharacterRoot"), nullptr);
        EXPECT_EQ(world.ActiveScene(), world.FindScene(3));

        HookLog next = Frame();
        EXPECT_LT(IndexOf(next, "character:Start"), IndexOf(next, "character:Update"));
        world.DestroyImmediate(world.FindPath("CharacterRoot"));
    }
}

TEST_F(EngineScenes, PersistentObjectsKeepTheirStateAcrossLoads) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    Probe* keeper = Make("keeper");
    Probe* keeperChild = Make("keeperChild", &keeper->Object());
    world.DontDestroyOnLoad(&keeperChild->Object());  // marks the whole tree from its root
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    EXPECT_EQ(keeper->updates, 3);

    world.LoadScene("Character");
    HookLog frame = Frame();
    // The prefix covers OnEnable, OnDisable and OnDestroy at once. The colon keeps keeperChild out
    // of it, which is why the child has a check of its own.
    EXPECT_FALSE(AnyStartsWith(frame, "keeper:On"));
    EXPECT_FALSE(Contains(frame, "keeper:Awake"));
    EXPECT_FALSE(Contains(frame, "keeperChild:OnDestroy"));
    EXPECT_EQ(world.FindPath("keeper/keeperChild"), &keeperChild->Object());
    EXPECT_TRUE(keeper->Object().IsPersistent());
    HookLog next = Frame();
    EXPECT_FALSE(Contains(next, "keeper:Start"));
    // Three updates before the load, one in the frame that loads and one after it. The load costs
    // a persistent object no frame and does not start it again.
    EXPECT_EQ(keeper->updates, 5);
    EXPECT_EQ(keeperChild->updates, 5);
}

TEST_F(EngineScenes, UnknownSceneLogsAndKeepsTheCurrentOne) {
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    // Empties the log, so the codes compared below come from the two bad requests alone.
    world.Log().Take();
    world.LoadScene(42);
    world.LoadScene("Nowhere");
    HookLog frame = Frame();
    // Looked at after the frame's end, when a deferred load would have been carried out: a request
    // for an unknown scene must not unload the present one first.
    EXPECT_FALSE(Contains(frame, "menu:OnDestroy"));
    EXPECT_EQ(CodesOf(world.Log().TakeEntries()),
              (std::vector<std::string>{"core.scene.notInBuild", "core.scene.notInBuild"}));
    EXPECT_EQ(world.ActiveScene(), world.FindScene("Menu"));
    EXPECT_NE(world.FindPath("MenuRoot"), nullptr);

    // The immediate form tells the caller by its result and likewise leaves the current scene
    // standing.
    EXPECT_FALSE(world.LoadSceneNow(42));
    EXPECT_FALSE(world.LoadSceneNow("Nowhere"));
    EXPECT_NE(world.FindPath("MenuRoot"), nullptr);
}

TEST_F(EngineScenes, LoadSceneNowReplacesAtOnce) {
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    EXPECT_EQ(log, (HookLog{"menu:Awake", "menu:OnEnable"}));
    log.clear();
    ASSERT_TRUE(world.LoadSceneNow(3));
    // The old scene is torn down completely before the new one is built, all within the call and
    // without a step.
    EXPECT_EQ(log, (HookLog{"menu:OnDisable", "menu:OnDestroy", "character:Awake", "character:OnEnable"}));
    EXPECT_EQ(world.FindPath("MenuRoot"), nullptr);
    EXPECT_EQ(world.ActiveScene()->name, "Character");
}

TEST_F(EngineScenes, DestroyAskedForDuringAnUnloadStillHappens) {
    // A scene object that takes a persistent one with it when the scene goes.
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    Probe* music = Make("music");
    // Persistent, so the scene change alone would spare it; its OnDestroy can only come from the
    // menu's request.
    world.DontDestroyOnLoad(&music->Object());
    Probe* menu = MenuProbe();
    ASSERT_NE(menu, nullptr);
    menu->react = [&](Probe&, std::string_view hook) {
        if (hook == "OnDestroy") world.Destroy(&music->Object());
    };
    world.LoadScene("Character");
    // Step is used rather than Frame, so the log keeps the entries of both steps. The test accepts
    // the music going in either of them, as long as the request is not forgotten.
    world.Step(kFrame);
    ASSERT_TRUE(Contains(log, "menu:OnDestroy"));
    world.Step(kFrame);
    EXPECT_TRUE(Contains(log, "music:OnDestroy"));
    EXPECT_EQ(world.FindPath("music"), nullptr);
}

// Forty further scenes are enough to make a growing array move its contents. Exit code 2 stands
// for a wrong or missing active scene, which sets that outcome apart from a crash while reading
// it.
TEST(EngineScenesDeathTest, RegisteringScenesAfterALoadKeepsTheActiveSceneValid) {
    // The world keeps a pointer to the loaded entry, so the table must not move it.
    EXPECT_EXIT(
        {
            bool ok = false;
            {
                engine::World w;
                w.AddScene({0, "Boot", [](engine::World& ww) { ww.CreateObject("BootRoot"); }});
                w.LoadSceneNow(0);
                for (int i = 1; i <= 40; ++i) w.AddScene({i, "Level" + std::to_string(i), {}});
                ok = w.ActiveScene() != nullptr && w.ActiveScene()->name == "Boot";
            }
            std::_Exit(ok ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

/*
 * Queues pointer and back-key events on a world's input, steps the world and checks what a
 * component reads in Update and what is still readable after the step. Events take effect at the
 * start of a step, so a test queues first, steps next and compares last. The later tests put a
 * modal layer over the game and check that it gets the input instead, including gestures that
 * begin on one side and end on the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/storage/resources.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One frame's input as plain values, so a whole frame can be compared with a single ==.
struct Seen {
    bool down = false, held = false, up = false, back = false;
    float x = 0, y = 0;
    bool operator==(const Seen&) const = default;
};

Seen Read(const engine::Input& in) {
    // The order must match Seen's fields: swapping two of the four flags would still compile.
    return {in.PointerDown(), in.PointerHeld(), in.PointerUp(), in.BackPressed(), in.PointerX(), in.PointerY()};
}

/// What game code sees: input read from Update.
class InputReader : public engine::Component {
    HOP_COMPONENT(InputReader)
public:
    std::vector<Seen> frames;
    std::function<void(engine::Input&)> queueFromUpdate;

protected:
    void Update() override {
        // Read before anything is queued below, so the entry shows the input this frame began
        // with.
        frames.push_back(Read(GetInput()));
        if (queueFromUpdate) {
            queueFromUpdate(GetInput());
            // Dropped after one run, so the events are queued in a single frame only.
            queueFromUpdate = nullptr;
        }
    }
};

class EngineInput : public ::testing::Test {
protected:
    void SetUp() override { reader = world.CreateObject("reader")->AddComponent<InputReader>(); }
    engine::Input& In() { return world.GetInput(); }

    engine::World world;
    InputReader* reader = nullptr;
};

TEST_F(EngineInput, EachFrameSeesPressHoldAndReleaseAsSeparateFacts) {
    struct FrameCase {
        const char* what;
        std::function<void(engine::Input&)> queue;
        Seen expect;
    };
    // The rows are one continuous session, not separate cases: each starts from the state the row
    // before it left. That is why the position stays at 150, 250 after the release and why the
    // last press finds the pointer already down.
    const FrameCase script[] = {
        {"press", [](engine::Input& in) { in.QueuePointerDown(100, 200); }, {true, true, false, false, 100, 200}},
        {"hold", nullptr, {false, true, false, false, 100, 200}},
        {"drag", [](engine::Input& in) { in.QueuePointerMove(150, 250); }, {false, true, false, false, 150, 250}},
        {"release", [](engine::Input& in) { in.QueuePointerUp(); }, {false, false, true, false, 150, 250}},
        {"idle", nullptr, {false, false, false, false, 150, 250}},
        {"back", [](engine::Input& in) { in.QueueBack(); }, {false, false, false, true, 150, 250}},
        {"after back", nullptr, {false, false, false, false, 150, 250}},
        {"tap within one frame",
         [](engine::Input& in) {
             // Both edges are reported for the one frame, while held is false because it tells how
             // the frame's events left the pointer.
             in.QueuePointerDown(10, 20);
             in.QueuePointerUp();
         },
         {true, false, true, false, 10, 20}},
        {"after tap", nullptr, {false, false, false, false, 10, 20}},
        {"release while up", [](engine::Input& in) { in.QueuePointerUp(); }, {false, false, false, false, 10, 20}},
        {"press twice",
         [](engine::Input& in) {
             // Two presses in one frame count as one, at the place of the second. The row after
             // this shows that a press while the pointer is held moves it but is not a new press.
             in.QueuePointerDown(1, 2);
             in.QueuePointerDown(3, 4);
         },
         {true, true, false, false, 3, 4}},
        {"press while held", [](engine::Input& in) { in.QueuePointerDown(5, 6); }, {false, true, false, false, 5, 6}},
    };
    for (const FrameCase& f : script) {
        SCOPED_TRACE(f.what);
        if (f.queue) f.queue(In());
        world.Step(kFrame);
        // Read from outside as well as from Update: the frame's state stays readable until the
        // next step.
        EXPECT_EQ(Read(In()), f.expect);
        ASSERT_FALSE(reader->frames.empty());
        EXPECT_EQ(reader->frames.back(), f.expect);
    }
}

TEST_F(EngineInput, QueuedEventsWaitForTheNextFrame) {
    world.Step(kFrame);
    In().QueuePointerDown(50, 60);
    In().QueueBack();
    EXPECT_FALSE(In().PointerDown());
    EXPECT_FALSE(In().PointerHeld());
    EXPECT_FALSE(In().BackPressed());
    world.Step(kFrame);
    EXPECT_TRUE(In().PointerDown());
    EXPECT_TRUE(In().BackPressed());
}

TEST_F(EngineInput, EventsQueuedMidFrameApplyInTheNextFrame) {
    world.Step(kFrame);
    // Runs inside the coming step, after that frame's input has been settled, so its events are
    // held over until the step after.
    reader->queueFromUpdate = [](engine::Input& in) {
        in.QueuePointerDown(7, 8);
        in.QueueBack();
    };
    world.Step(kFrame);
    EXPECT_FALSE(In().PointerDown());
    EXPECT_FALSE(In().BackPressed());
    world.Step(kFrame);
    EXPECT_EQ(reader->frames.back(), (Seen{true, true, false, true, 7, 8}));
}

/// A full-screen layer that can be put up and taken down between frames.
class FakeModal : public engine::ModalLayer {
public:
    bool up = false;
    // The frames handed to the layer, one for each step it was showing, even a step without a
    // press or release.
    std::vector<engine::PointerFrame> taken;
    bool Showing() const override { return up; }
    void TakeInput(const engine::PointerFrame& frame) override { taken.push_back(frame); }
};

TEST_F(EngineInput, WhileAModalLayerShowsItTakesThePointerAndTheBackKeyAndTheGameSeesNothing) {
    FakeModal modal;
    In().ClaimModal(&modal);
    struct FrameCase {
        const char* what;
        bool up;
        std::function<void(engine::Input&)> queue;
        Seen game;
        int taken;  // frames the layer has had so far
    };
    // One continuous session again. Who owns a gesture matters more than who is on top: a finger
    // that went down on the layer stays hidden from the game until it has lifted, even after the
    // layer has gone. The position is still passed on to the game throughout.
    const FrameCase script[] = {
        {"a press under no layer", false, [](engine::Input& in) { in.QueuePointerDown(10, 10); },
         {true, true, false, false, 10, 10}, 0},
        // The layer comes up mid-drag: the game's gesture stops without a release.
        {"layer up mid-drag", true, [](engine::Input& in) { in.QueuePointerMove(20, 20); },
         {false, false, false, false, 20, 20}, 1},
        {"release on the layer", true, [](engine::Input& in) { in.QueuePointerUp(); },
         {false, false, false, false, 20, 20}, 2},
        {"tap on the layer", true,
         [](engine::Input& in) {
             in.QueuePointerDown(30, 30);
             in.QueuePointerUp();
         },
         {false, false, false, false, 30, 30}, 3},
        {"back on the layer", true, [](engine::Input& in) { in.QueueBack(); }, {false, false, false, false, 30, 30}, 4},
        {"press on the layer", true, [](engine::Input& in) { in.QueuePointerDown(40, 40); },
         {false, false, false, false, 40, 40}, 5},
        // The layer goes while that finger is still down: the rest of its gesture is not the game's.
        {"layer gone, finger still down", false, [](engine::Input& in) { in.QueuePointerMove(50, 50); },
         {false, false, false, false, 50, 50}, 5},
        {"that finger lifts", false, [](engine::Input& in) { in.QueuePointerUp(); },
         {false, false, false, false, 50, 50}, 5},
        {"the back key is the game's again", false, [](engine::Input& in) { in.QueueBack(); },
         {false, false, false, true, 50, 50}, 5},
        {"a new press is the game's", false, [](engine::Input& in) { in.QueuePointerDown(60, 60); },
         {true, true, false, false, 60, 60}, 5},
    };
    for (const FrameCase& f : script) {
        SCOPED_TRACE(f.what);
        // Set before the step, because the step is what asks whether the layer is showing.
        modal.up = f.up;
        if (f.queue) f.queue(In());
        world.Step(kFrame);
        EXPECT_EQ(reader->frames.back(), f.game);
        EXPECT_EQ(static_cast<int>(modal.taken.size()), f.taken);
    }
    // What the layer saw, frame by frame.
    ASSERT_EQ(modal.taken.size(), 5u);
    // The drag began under the game, so the layer's first frame has the pointer held without a
    // press.
    EXPECT_TRUE(modal.taken[0].held && !modal.taken[0].down);
    EXPECT_TRUE(modal.taken[1].up);
    EXPECT_TRUE(modal.taken[2].down && modal.taken[2].up && !modal.taken[2].held);
    EXPECT_TRUE(modal.taken[3].back);
    EXPECT_TRUE(modal.taken[4].down && modal.taken[4].held);
    // The layer is a local and the world outlives it, so the input must let go of its pointer
    // before the test returns.
    In().ReleaseModal(&modal);
}

TEST_F(EngineInput, TheFirstLayerToClaimTheScreenKeepsItUntilItLetsGo) {
    FakeModal first, second;
    In().ClaimModal(&first);
    In().ClaimModal(&second);
    // The second claim is neither honoured nor kept waiting: once the first layer lets go there is
    // no modal at all, and the second has to claim again.
    EXPECT_EQ(In().Modal(), &first);
    In().ReleaseModal(&second);  // a layer that never had it takes nothing away
    EXPECT_EQ(In().Modal(), &first);
    In().ReleaseModal(&first);
    EXPECT_EQ(In().Modal(), nullptr);
    In().ClaimModal(&second);
    EXPECT_EQ(In().Modal(), &second);
    In().ReleaseModal(&second);
}

}  // namespace

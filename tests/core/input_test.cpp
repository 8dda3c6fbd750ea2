#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/storage/resources.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Seen {
    bool down = false, held = false, up = false, back = false;
    float x = 0, y = 0;
    bool operator==(const Seen&) const = default;
};

Seen Read(const engine::Input& in) {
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
        frames.push_back(Read(GetInput()));
        if (queueFromUpdate) {
            queueFromUpdate(GetInput());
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
             in.QueuePointerDown(10, 20);
             in.QueuePointerUp();
         },
         {true, false, true, false, 10, 20}},
        {"after tap", nullptr, {false, false, false, false, 10, 20}},
        {"release while up", [](engine::Input& in) { in.QueuePointerUp(); }, {false, false, false, false, 10, 20}},
        {"press twice",
         [](engine::Input& in) {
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

}  // namespace

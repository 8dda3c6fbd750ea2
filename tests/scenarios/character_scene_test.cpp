// The character scene driven as a player would: drags on the carousel and taps on its buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/scenarios/sim_fixture.h"

namespace hop::testing {
namespace {

using nlohmann::json;

// Runs a whole simulated game through text commands: Do sends one, and Ask also returns its JSON
// answer. Stored settings live in the test's own folder, and a test that needs a balance or a
// selection sets it before Enter, so that the scene starts with it.
class SimCharacters : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDataFolder("hop_characters_scenario");
        // Leftovers of an aborted run, such as coins or purchases, would change what the scene
        // shows.
        std::filesystem::remove_all(dir);
        sim = std::make_unique<Sim>(app::SimOptions{dir, 5, false});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Enter() {
        sim->Do("load Character");
        sim->Ask("step");
        sim->Ask("audio");  // forget what the entry played
    }
    json Inspect(const std::string& path) { return sim->Ask("inspect " + path); }
    bool Active(const std::string& path) { return Inspect(path)["activeInHierarchy"]; }
    float X(const std::string& model) { return Inspect(model)["position"][0]; }
    std::string Centred() { return Inspect("CharacterScroller")["components"]["CharacterScroller"]["currentCharacter"]; }
    // Asking for the audio also clears the record, so this counts plays since the previous
    // request. A second call for another clip would find nothing from the same stretch.
    int Plays(const std::string& clip) {
        int n = 0;
        const json audio = sim->Ask("audio");
        for (const json& play : audio["plays"]) n += play["clip"] == clip;
        return n;
    }
    /// Presses, drags `dx` pixels in one frame and releases in the next.
    void Drag(float dx) {
        // Press, move and release each get a frame of their own. The pointer starts at x 270, so a
        // dx of -100 takes it to 170.
        sim->Do("pointer down 270 500");
        sim->Ask("step");
        sim->Do("pointer move " + std::to_string(270 + dx) + " 500");
        sim->Ask("step");
        sim->Do("pointer up");
        sim->Ask("step");
    }
    std::filesystem::path dir;
    std::unique_ptr<Sim> sim;
};

// Checks both sides of the threshold: four pixels leave the position exactly as it was, while five
// already count as a drag.
TEST_F(SimCharacters, ADragBelowFivePixelsMovesNothingAndItsReleaseDoesNotSnap) {
    Enter();
    const float before = X("Mochi");
    Drag(-4);
    EXPECT_EQ(X("Mochi"), before);
    // Thirty frames outlast a snap, so one wrongly started by the release would have shown its
    // tick by now.
    sim->Ask("step 30");
    EXPECT_EQ(Plays("Sounds/tick"), 0);
    EXPECT_EQ(Centred(), "Pip");

    Drag(-5);
    EXPECT_LT(X("Mochi"), before) << "five pixels move the carousel";
    sim->Ask("step 30");
    EXPECT_EQ(Plays("Sounds/tick"), 1) << "and the release snaps";
    EXPECT_EQ(Centred(), "Pip") << "back to the nearest";
    EXPECT_EQ(X("Pip"), 0.0f);
}

TEST_F(SimCharacters, AReleaseSnapsTheNearestModelExactlyToTheCentreInSnappingTime) {
    Enter();
    Drag(-100);  // 2.5 units to the left: Mochi, 3.8 away, is now the nearest
    // The drag leaves Mochi at 3.8 - 2.5 = 1.3 and Pip at -2.5, so Mochi is nearer. It is current
    // as soon as the pointer is released, before it reaches the centre.
    EXPECT_EQ(Centred(), "Mochi");
    EXPECT_NE(X("Mochi"), 0.0f);
    // The two steps bracket the arrival: 17 frames after the drag (0.28 s) are too few and 19
    // (0.32 s) are enough.
    sim->Ask("step 17");
    EXPECT_NE(X("Mochi"), 0.0f) << "still on its way";
    sim->Ask("step 2");
    EXPECT_EQ(X("Mochi"), 0.0f);
    EXPECT_NEAR(X("Pip"), -3.8f, 1e-4f);
    EXPECT_EQ(Plays("Sounds/tick"), 1);
    const json scroller = Inspect("CharacterScroller")["components"]["CharacterScroller"];
    EXPECT_TRUE(scroller["isCurrentCharRotating"]);
    // The centred model spins at 50 degrees a second.
    const float a = Inspect("Mochi")["eulerAngles"][1];
    // Thirty frames are half a second, which at 50 degrees a second makes 25.
    sim->Ask("step 30");
    EXPECT_NEAR(Inspect("Mochi")["eulerAngles"][1].get<float>() - a, 25.0f, 0.1f);
}

TEST_F(SimCharacters, AnExactBalanceBuysTheModelAndLeavesNoCoins) {
    sim->Do("set MARQUIL_CURRENT_CHARACTER int 3");  // Pebble, 50 coins
    sim->Do("set MARQUIL_COINS int 50");
    Enter();
    EXPECT_EQ(Inspect("Canvas/TotalCoins")["components"]["Text"]["text"], "50");
    EXPECT_EQ(Inspect("Canvas/PricePanel/Price")["components"]["Text"]["text"], "50");
    // A locked model is drawn black; the purchase below turns it white.
    EXPECT_EQ(Inspect("Pebble")["components"]["MeshRenderer"]["color"], json::array({0, 0, 0, 1}));
    EXPECT_TRUE(Active("Canvas/UnlockBtn"));
    EXPECT_FALSE(Active("Canvas/SelectBtn"));
    EXPECT_FALSE(Active("Canvas/UnlockShowBtn"));

    // The click takes effect in the next step, so the balance, the buttons and the colour are read
    // after it.
    sim->Do("click Canvas/UnlockBtn");
    sim->Ask("step");
    EXPECT_EQ(sim->Ask("get MARQUIL_COINS")["value"], 0);
    EXPECT_EQ(sim->Ask("get PEBBLE")["value"], 1);
    EXPECT_EQ(Inspect("Canvas/TotalCoins")["components"]["Text"]["text"], "0");
    EXPECT_FALSE(Active("Canvas/UnlockBtn"));
    EXPECT_TRUE(Active("Canvas/SelectBtn"));
    EXPECT_FALSE(Active("Canvas/UnlockShowBtn"));
    EXPECT_FALSE(Active("Canvas/PricePanel"));
    EXPECT_EQ(Inspect("Pebble")["components"]["MeshRenderer"]["color"], json::array({1, 1, 1, 1}));
    EXPECT_EQ(Plays("Sounds/unlock"), 1);
    // Saved at once: a fresh run reads the purchase from the file.
    Sim again(app::SimOptions{dir, 5, false});
    // The first run is still open here, so a save put off until its exit would not be found.
    EXPECT_EQ(again.Ask("get PEBBLE")["value"], 1);
}

TEST_F(SimCharacters, OneCoinShortOffersNoPurchase) {
    sim->Do("set MARQUIL_CURRENT_CHARACTER int 3");
    sim->Do("set MARQUIL_COINS int 49");
    Enter();
    EXPECT_FALSE(Active("Canvas/UnlockBtn"));
    EXPECT_FALSE(Inspect("Canvas/UnlockBtn")["components"]["Button"]["interactable"]);
    EXPECT_TRUE(Active("Canvas/UnlockShowBtn"));
    EXPECT_TRUE(Active("Canvas/PricePanel"));
    // The button is hidden and disabled, so the handler is called directly to show that it checks
    // the balance itself.
    sim->Do("call CharacterScroller CharacterScroller UnlockBtn");
    sim->Ask("step");
    EXPECT_EQ(sim->Ask("get MARQUIL_COINS")["value"], 49);
    // The key must be absent altogether, not merely stored as 0.
    EXPECT_FALSE(sim->Ask("get PEBBLE")["exists"]);
    EXPECT_EQ(Plays("Sounds/unlock"), 0);
}

TEST_F(SimCharacters, TheSelectedModelIsWhatTheBallWearsInTheNextRun) {
    Enter();
    Drag(-100);
    // Twenty frames let the snap finish, so Mochi stands at the centre before it is selected.
    sim->Ask("step 20");
    ASSERT_EQ(Centred(), "Mochi");
    ASSERT_TRUE(Active("Canvas/SelectBtn"));
    sim->Do("click Canvas/SelectBtn");
    sim->Ask("step");
    EXPECT_EQ(sim->Ask("get MARQUIL_CURRENT_CHARACTER")["value"], 1) << "stored at once";
    EXPECT_EQ(sim->Ask("state")["scene"]["name"], "Game");
    // The Game scene is already loaded; one more frame runs before the ball's material is read.
    sim->Ask("step");
    EXPECT_EQ(Inspect("Player")["components"]["MeshRenderer"]["material"], "Character/Mochi");
}

TEST_F(SimCharacters, TheSceneNamedCharacterIsTheSceneAtIndexThree) {
    // The second load replaces a scene of the same kind, so a count of 1 also shows that the first
    // scroller is gone.
    for (const char* load : {"load Character", "load 3"}) {
        sim->Do(load);
        sim->Ask("step");
        const json state = sim->Ask("state");
        EXPECT_EQ(state["scene"]["index"], 3) << load;
        EXPECT_EQ(state["scene"]["name"], "Character") << load;
        EXPECT_EQ(sim->Ask("count CharacterScroller")["total"], 1) << load;
        EXPECT_EQ(sim->Ask("list CharacterScroller")["paths"], json::array({"CharacterScroller"})) << load;
    }
}

TEST_F(SimCharacters, BackLeavesForTheMenuAndPlayForTheGameWithoutChangingTheSelection) {
    Enter();
    sim->Do("click Canvas/BackBtn");
    sim->Ask("step");
    EXPECT_EQ(sim->Ask("state")["scene"]["index"], 1);
    EXPECT_EQ(Plays("Sounds/button"), 1);
    // Loads the scene afresh from the menu, which also clears the button sound from the record.
    Enter();
    Drag(-100);
    sim->Ask("step 20");
    sim->Do("click Canvas/PlayBtn");
    sim->Ask("step");
    EXPECT_EQ(sim->Ask("state")["scene"]["index"], 2);
    // Mochi was centred when Play was clicked, yet no key exists: centring a model does not store
    // it, while SelectBtn does.
    EXPECT_FALSE(sim->Ask("get MARQUIL_CURRENT_CHARACTER")["exists"]);
}

}  // namespace
}  // namespace hop::testing

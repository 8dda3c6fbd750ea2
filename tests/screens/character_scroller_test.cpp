// The carousel's laws, on the character scene as authored.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/characters.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/storage/stored_settings.h"
#include "screens/character_manager.h"
#include "screens/character_scroller.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

using engine::Vec3;

// Holds a world with the game's content installed but no scene loaded, so a test can write
// settings or register pictures before it calls Enter. The scroller pointer is null until then.
class Carousel : public ::testing::Test {
protected:
    void SetUp() override {
        world.Audio().SetRecording(true);
        content::Install(world);
    }
    /// Loads the scene; `models` cuts the roster before the carousel's first frame.
    void Enter(std::optional<std::size_t> models = std::nullopt) {
        // A failed ASSERT in a helper leaves the helper alone, not the test that called it.
        ASSERT_TRUE(world.LoadSceneNow(content::kCharacterScene));
        // The manager outlives the load: give it the whole roster again before cutting it.
        CharacterManager::Instance->characters = content::CharacterTemplates();
        if (models) CharacterManager::Instance->characters.resize(*models);
        // The roster has to be final by now: the carousel builds its row of models from it in this
        // frame.
        world.Step(1.0f / 60);
        // Looked up again on each call, since a load brings a new scroller and the pointer from
        // the scene before must not be used.
        scroller = world.FindPath("CharacterScroller")->GetComponent<CharacterScroller>();
    }
    engine::World world;
    CharacterScroller* scroller = nullptr;
};

TEST_F(Carousel, AStoredIndexOutsideTheRosterIsShownClampedAndLeftAsStored) {
    // An index is clamped to 0 .. models - 1: 9 among 5 models becomes 4, Kiwi; 42 among 10
    // becomes 9, Onyx; -3 becomes 0, Pip. With nothing stored the first model is shown.
    const struct {
        std::optional<int> stored;
        std::size_t models;
        const char* centred;
    } cases[] = {{std::nullopt, 10, "Pip"}, {2, 10, "Bolt"}, {9, 5, "Kiwi"}, {42, 10, "Onyx"}, {-3, 10, "Pip"}};
    for (const auto& c : cases) {
        if (c.stored) {
            world.Settings().SetInt(CharacterManager::Selected_Character_Key, *c.stored);
        } else {
            // The world is shared by all the cases, so the key is removed and a case without one
            // does not depend on its place in the table.
            world.Settings().DeleteKey(CharacterManager::Selected_Character_Key);
        }
        Enter(c.models);
        const std::string what = c.stored ? std::to_string(*c.stored) : std::string("none");
        ASSERT_EQ(scroller->listCharacter.size(), c.models) << what;
        EXPECT_EQ(scroller->currentCharacter->Name(), c.centred) << what;
        EXPECT_FLOAT_EQ(scroller->currentCharacter->GetTransform().Position().x, 0) << what;
        EXPECT_FLOAT_EQ(scroller->currentCharacter->GetTransform().Position().z, scroller->movingAmount) << what;
        if (c.stored) {
            EXPECT_EQ(world.Settings().GetInt(CharacterManager::Selected_Character_Key, 0), *c.stored);
        }
        // Neighbours stand a space apart, all 0.7 below the centre slot.
        for (std::size_t i = 0; i + 1 < scroller->listCharacter.size(); ++i) {
            const Vec3 a = scroller->listCharacter[i]->GetTransform().Position();
            const Vec3 b = scroller->listCharacter[i + 1]->GetTransform().Position();
            EXPECT_NEAR(b.x - a.x, scroller->spaceBetweenCharacters, 1e-4f);
            EXPECT_FLOAT_EQ(a.y, -0.7f);
        }
    }
}

TEST_F(Carousel, APointerFlungPastAnyScreenLeavesTheModelsWhereTheyStand) {
    Enter();
    engine::SceneObject* centred = scroller->currentCharacter;
    engine::Input& input = world.GetInput();
    // Queued on the world's input directly, because the runner's pointer command refuses 3e38. The
    // value still fits a float, whose largest is about 3.4e38.
    input.QueuePointerDown(3e38f, 500);
    world.Step(1.0f / 60);
    input.QueuePointerMove(-3e38f, 500);  // 6e38 pixels in a frame: no number of its own
    world.Step(1.0f / 60);
    // Back to an ordinary position: the way there is about 3e38, finite this time but still far
    // beyond any screen.
    input.QueuePointerMove(100, 500);
    world.Step(1.0f / 60);
    input.QueuePointerUp();
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(scroller->currentCharacter, centred);
    for (engine::SceneObject* model : scroller->listCharacter) {
        const Vec3 p = model->GetTransform().Position();
        // A position that once became infinite or NaN would stay so through later additions, so
        // each model is checked and not just the centred one.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << model->Name();
    }
}

TEST_F(Carousel, ModelsGrowAndComeForwardByTheirNearnessToTheCentre) {
    Enter();
    const float h = scroller->spaceBetweenCharacters * 0.5f;
    const float s = scroller->originalScale.x;
    // With nearness t = 1 - |x| / h, and 0 from h outwards, the scale is s * (1 + 0.5 * t) and z
    // is 2 * t. At x = h / 2, t is 0.5, giving 1.25 * s and 1; at 0.999 * h, t is 0.001, giving
    // 1.0005 * s and 0.002.
    const struct {
        float x;
        float scale;
        float z;
    } cases[] = {{0, 1.5f * s, 2},      {h * 0.5f, 1.25f * s, 1}, {-h * 0.5f, 1.25f * s, 1},
                 {h, 1.0f * s, 0},      {-h * 3, 1.0f * s, 0},    {h * 0.999f, 1.0005f * s, 0.002f}};
    engine::SceneObject* copy = scroller->listCharacter[3];
    for (const auto& c : cases) {
        const Vec3 before = copy->GetTransform().Position();
        // The method takes an offset and not a target, so the way from the current x is passed;
        // each case starts where the last one left the model.
        scroller->MoveAndScaleCharacter(copy, {c.x - before.x, 0, 0});
        const Vec3 after = copy->GetTransform().Position();
        EXPECT_NEAR(after.x, c.x, 1e-4f);
        EXPECT_FLOAT_EQ(after.y, before.y) << "y never changes";
        EXPECT_NEAR(after.z, c.z, 1e-3f) << c.x;
        EXPECT_NEAR(copy->GetTransform().LocalScale().x, c.scale, 1e-3f) << c.x;
    }
}

TEST_F(Carousel, TheNearestModelWinsAndATieGoesToTheEarlierOne) {
    Enter(3);
    // The distance counts without its sign. In the first row -1.9 and 1.9 tie and index 0 wins; in
    // the third -1 and 1 tie, as do -4 and 4 in the fourth, and index 1 wins both times.
    const struct {
        float x[3];
        std::size_t nearest;
    } cases[] = {{{-1.9f, 1.9f, 5.7f}, 0}, {{-3.8f, 0.2f, 4.0f}, 1}, {{-5.0f, -1.0f, 1.0f}, 1}, {{-6, -4, 4}, 1}};
    for (const auto& c : cases) {
        // No frame runs between placing the models and asking, so the carousel cannot move them
        // first.
        for (std::size_t i = 0; i < 3; ++i) scroller->listCharacter[i]->GetTransform().SetPosition({c.x[i], -0.7f, 0});
        EXPECT_EQ(scroller->NearestCharacter(), scroller->listCharacter[c.nearest]) << c.x[0] << " " << c.x[1];
    }
}

TEST_F(Carousel, LockedModelsAreDarkAndEnteringForgetsTheSongPickedForAVideo) {
    // Both settings are written before Enter, as the carousel acts on them while the scene starts.
    world.Settings().SetInt("songselectedforvideo", 7);
    world.Settings().SetInt("KIWI", 1);
    Enter();
    EXPECT_FALSE(world.Settings().HasKey("songselectedforvideo"));
    for (engine::SceneObject* copy : scroller->listCharacter) {
        // Kiwi is open because of the KIWI key set above; the other three are open with no key
        // stored by this test.
        const bool unlocked = copy->Name() == "Kiwi" || copy->Name() == "Pip" || copy->Name() == "Mochi" ||
                              copy->Name() == "Bolt";
        const engine::Color expected = unlocked ? scroller->unlockColor : scroller->lockedColor;
        EXPECT_EQ(copy->GetComponent<engine::MeshRenderer>()->material.color, expected) << copy->Name();
    }
}

TEST_F(Carousel, AnEmptyRosterShowsNoControlsAndLogs) {
    // Empties the log, so that the count at the end covers what came after this point.
    world.Log().Take();
    Enter(0);
    EXPECT_TRUE(scroller->listCharacter.empty());
    EXPECT_FALSE(scroller->selectButon->Object().ActiveSelf());
    EXPECT_FALSE(scroller->unlockButton->Object().ActiveSelf());
    world.Step(1.0f / 60);  // the frame step has nothing to show and must not fail
    // At least one entry is asked for and not exactly one, so a repeat of the message in the
    // second frame does not fail the test.
    EXPECT_GE(CountCode(world.Log().TakeEntries(), character_log::kNoCharacters), 1);
}

TEST_F(Carousel, UiPicturesAreUsedWhereRegisteredAndWhiteShapesKeepTheirTint) {
    // Registered before Enter, so the picture is there when the scene sets up its images. The
    // factory makes a blank 8 x 8 texture, as the test looks at name and tint and not at pixels.
    world.Assets().Register("UI/Coin", [] {
        return std::make_unique<engine::Sprite>("UI/Coin", std::make_shared<const engine::Texture>(8, 8));
    });
    Enter();
    auto* coin = world.FindPath("Canvas/CoinIcon")->GetComponent<engine::Image>();
    ASSERT_NE(coin->sprite, nullptr);
    EXPECT_EQ(coin->sprite->name, "UI/Coin");
    EXPECT_EQ(coin->color, engine::Color::White()) << "the picture is shown as drawn";
    auto* lock = world.FindPath("Canvas/PricePanel/Lock")->GetComponent<engine::Image>();
    // Nothing was registered for the lock in this test, so its sprite has to come from elsewhere
    // and carries the plain name Lock, without the UI/ prefix.
    ASSERT_NE(lock->sprite, nullptr);
    EXPECT_EQ(lock->sprite->name, "Lock") << "the game's own lock icon";
    EXPECT_NE(lock->color, engine::Color::White()) << "a white icon takes the authored tint";
}

}  // namespace
}  // namespace hop::testing

/*
 * Checks that the sound catalogue matches the sound fields of the manager, and that managers
 * placed in two scenes live on as single instances across scene loads. The catalogue tests need
 * only a bare Resources. The fixture tests register the clips, load scene 0 and step one frame,
 * then reach the managers through their static Instance pointers. Those pointers and the managers'
 * state are taken before a load and compared after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/characters.h"
#include "content/services.h"
#include "content/sounds.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/storage/resources.h"
#include "screens/character_manager.h"
#include "services/coin_manager.h"
#include "services/share_manager.h"
#include "services/sound_manager.h"
#include "services_fixture.h"

namespace hop::testing {
namespace {

using MarquilGames::CoinManager;
using MarquilGames::ShareManager;
using MarquilGames::SoundManager;

TEST(ServicesSoundCatalogue, CoversTheNineSoundsAndRegistersTheirClips) {
    auto effects = content::SoundEffects();
    auto fields = SoundManager::Sounds();
    ASSERT_EQ(effects.size(), 9u);
    // The two lists are matched by index, so order counts as well as names. Equal sizes are
    // asserted first because the loop below would otherwise read past the end of the shorter list.
    ASSERT_EQ(effects.size(), fields.size());

    engine::Resources res;
    content::RegisterSoundClips(res);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(std::string(effects[i].name));
        EXPECT_EQ(effects[i].name, fields[i].name);
        EXPECT_FALSE(effects[i].description.empty());
        auto* clip = res.Load<engine::AudioClip>("Sounds/" + std::string(effects[i].name));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Path(), "Sounds/" + std::string(effects[i].name));
        EXPECT_GT(clip->Length(), 0.0f);
        EXPECT_EQ(clip->Length(), effects[i].lengthSeconds);
    }
}

TEST(ServicesSoundCatalogue, RegisteringAgainKeepsTheClipsAManagerAlreadyHolds) {
    engine::Resources res;
    content::RegisterSoundClips(res);
    // Addresses are compared, not paths: a replacement clip would have the same path and still
    // leave a manager with an old pointer.
    auto* before = res.Load<engine::AudioClip>("Sounds/coin");
    content::RegisterSoundClips(res);
    EXPECT_EQ(res.Load<engine::AudioClip>("Sounds/coin"), before);
}

// Two scenes that each hold the managers, as every scene of the game does.
class ServicesPersistentManagers : public ::testing::Test {
protected:
    void SetUp() override {
        content::RegisterSoundClips(w.world.Assets());
        w.world.AddScene({0, "First", content::AddPersistentManagers});
        // The extra object marks this scene, so finding it later proves that the second scene
        // really loaded.
        w.world.AddScene({1, "Second", [](engine::World& world) {
                              content::AddPersistentManagers(world);
                              world.CreateObject("SecondSceneOnly");
                          }});
        ASSERT_TRUE(w.world.LoadSceneNow(0));
        w.Step();
    }
    std::size_t CountNamed(const char* name) { return w.world.FindAllByName(name).size(); }

    ServicesWorld w;
};

TEST_F(ServicesPersistentManagers, SceneAuthorsEveryManagerReadyToUse) {
    ASSERT_NE(CoinManager::Instance, nullptr);
    ASSERT_NE(ShareManager::Instance, nullptr);
    ASSERT_NE(hop::CharacterManager::Instance, nullptr);
    SoundManager* sm = SoundManager::Instance;
    ASSERT_NE(sm, nullptr);
    ASSERT_NE(sm->AudioSource(), nullptr);
    for (const SoundManager::NamedSound& s : SoundManager::Sounds()) {
        // The field is a pointer to member, so this reads the manager's own sound for that
        // catalogue name.
        ASSERT_NE((sm->*s.field).clip, nullptr) << s.name;
        EXPECT_EQ((sm->*s.field).clip->Path(), "Sounds/" + std::string(s.name));
    }
    EXPECT_EQ(hop::CharacterManager::Instance->characters.size(), content::CharacterRoster().size());

    // Drops plays recorded so far, so the count of 1 below covers only the coin sound.
    w.world.Audio().TakePlays();
    sm->PlaySound(sm->coin);
    std::vector<engine::PlayRecord> plays = w.world.Audio().TakePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Sounds/coin");
    EXPECT_EQ(plays[0].source, "SoundManager");
}

TEST_F(ServicesPersistentManagers, LaterScenesKeepTheFirstManagersAndTheirState) {
    CoinManager* coins = CoinManager::Instance;
    SoundManager* sound = SoundManager::Instance;
    ShareManager* share = ShareManager::Instance;
    hop::CharacterManager* characters = hop::CharacterManager::Instance;
    coins->AddCoins(9);
    sound->PlaySound(sound->unlock);
    share->CreateScreenshot();
    const std::string shotPath = share->ScreenshotPath();

    w.world.LoadScene(1);
    // LoadScene is followed by a step before anything is checked, whereas LoadSceneNow further
    // down is checked at once.
    w.Step();
    ASSERT_EQ(CountNamed("SecondSceneOnly"), 1u);
    EXPECT_EQ(CoinManager::Instance, coins);
    EXPECT_EQ(SoundManager::Instance, sound);
    EXPECT_EQ(ShareManager::Instance, share);
    EXPECT_EQ(hop::CharacterManager::Instance, characters);
    // Equal Instance pointers would not reveal a duplicate object left in the scene, so objects
    // are counted by name too.
    for (const char* name : {"CoinManager", "SoundManager", "ShareManager", "CharacterManager"}) {
        EXPECT_EQ(CountNamed(name), 1u) << name;
    }
    EXPECT_EQ(coins->Coins(), 9);
    EXPECT_EQ(sound->unlock.simultaneousPlayCount, 1);
    EXPECT_EQ(share->ScreenshotPath(), shotPath);

    // Scene 0 authors the managers again, so returning to it must not double them either.
    ASSERT_TRUE(w.world.LoadSceneNow(0));
    EXPECT_EQ(CoinManager::Instance, coins);
    EXPECT_EQ(CountNamed("SoundManager"), 1u);
}

}  // namespace
}  // namespace hop::testing

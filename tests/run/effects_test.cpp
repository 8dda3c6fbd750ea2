/*
 * Checks what happens around the ball during a run: coins, floating score texts, fading copies of
 * landed tiles, obstacles, particle bursts, the scenery, and the pools that supply many of these.
 * A test loads the scene, places an object or calls the game manager, advances the world by whole
 * frames, then reads object state, stored settings and the manager's pool lists. Timed effects
 * take their first step inside the call that starts them, so their frame counts are one short of
 * the full duration. The last tests let a bot play and compare pool sizes with the number of
 * copies seen active.
 */
#include <climits>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/storage/stored_settings.h"
#include "run/coin_controller.h"
#include "run/fading_ground_controller.h"
#include "run/obstacle_controller.h"
#include "run/text_mesh_controller.h"
#include "tests/run/ball_fixture.h"

namespace hop::testing {
namespace {

using engine::Quat;
using engine::Vec3;

/// |dot| of two rotations: 1 when they are the same turn.
float Alignment(Quat a, Quat b) { return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w); }

// Holds the helpers for staging contacts. Probes are not removed by the tests that make them, so
// each is given a spot of its own within a scene.
class EffectsTest : public BallSceneTest {
protected:
    /// A small trigger volume with this tag, standing at `at`.
    engine::SceneObject* Probe(const std::string& tag, Vec3 at) {
        engine::SceneObject* o = world.CreateObject("Probe" + tag);
        o->SetTag(tag);
        o->GetTransform().SetPosition(at);
        // A body, as the ball has one: contacts need a body on one side.
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.5f, 0.5f, 0.5f};
        return o;
    }
    // Takes a coin from the manager's pool and moves it before activating it, so it is not active
    // at its previous place. Returns null when the pool gives none, which callers must check
    // before use.
    CoinController* CoinAt(Vec3 at) {
        CoinController* coin = Gm().GetCoinControl();
        if (!coin) return nullptr;
        coin->GetTransform().SetPosition(at);
        coin->Object().SetActive(true);
        return coin;
    }
};

// --- coins -----------------------------------------------------------------------------------

class EffectsCoin : public EffectsTest {};

// The run is started but not played, and the coin sits 0.3 above the ball, so a single step is
// enough for the contact.
TEST_F(EffectsCoin, TheBallTakesItOnceCreditingOneWithSoundAndBurst) {
    LoadAndStart();
    // Starting from 41 rather than nothing shows that the coin adds to the stored count: 42 can't
    // come from simply writing 1.
    world.Settings().SetInt("MARQUIL_COINS", 41);
    const Vec3 at = BallPos() + Vec3{0, 0.3f, 0};
    CoinController* coin = CoinAt(at);
    ASSERT_NE(coin, nullptr);
    // The result is dropped on purpose: sounds from loading must not mix with the coin's, since
    // the check below expects exactly one entry.
    TakeSounds();
    Step();
    EXPECT_EQ(world.Settings().GetInt("MARQUIL_COINS"), 42);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Sounds/coin"});
    EXPECT_FALSE(coin->Object().ActiveSelf());
    ASSERT_EQ(Gm().listCoinExplodeParticle.items.size(), 1u);
    engine::ParticleSystem* burst = Gm().listCoinExplodeParticle.items[0];
    EXPECT_TRUE(burst->Object().ActiveInHierarchy());
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_EQ(burst->GetTransform().Position(), at);
    // The ball has not moved away, so a coin that still reacted would push the count past 42
    // during these steps.
    Step(5);
    EXPECT_EQ(world.Settings().GetInt("MARQUIL_COINS"), 42) << "taken once";
}

// Adding one to INT_MAX would be signed overflow, which is undefined in C++, so the count has to
// be tested against its limit before it is raised.
TEST_F(EffectsCoin, TheStoredCountStopsAtItsLargestInsteadOfWrapping) {
    LoadAndStart();
    world.Settings().SetInt("MARQUIL_COINS", INT_MAX);
    ASSERT_NE(CoinAt(BallPos() + Vec3{0, 0.3f, 0}), nullptr);
    Step();
    EXPECT_EQ(world.Settings().GetInt("MARQUIL_COINS"), INT_MAX);
}

TEST_F(EffectsCoin, OnlySomethingTaggedPlayerTakesIt) {
    struct Case {
        const char* tag;
        bool taken;
    };
    const Case cases[] = {{"", false},     {"Finish", false}, {"Respawn", false},
                          {"Coin", false}, {"CenterPoint", false}, {"Player", true}};
    LoadAndStart();
    // Rejected coins stay active and probes stay in place, so each case moves 10 further along z,
    // from 30 to 80. With x at 20 they also stand well aside from the ball.
    float z = 30;
    for (const Case& c : cases) {
        world.Settings().SetInt("MARQUIL_COINS", 41);
        const Vec3 at{20, 0, z};
        z += 10;
        CoinController* coin = CoinAt(at);
        ASSERT_NE(coin, nullptr);
        TakeSounds();
        // The pool keeps its copies between cases, so growth is measured against this count rather
        // than against zero. Only the Player case, which comes last, may add one.
        const std::size_t bursts = Gm().listCoinExplodeParticle.items.size();
        Probe(c.tag, at);
        Step();
        SCOPED_TRACE(std::string("tag \"") + c.tag + "\"");
        EXPECT_EQ(coin->Object().ActiveSelf(), !c.taken);
        EXPECT_EQ(world.Settings().GetInt("MARQUIL_COINS"), c.taken ? 42 : 41);
        EXPECT_EQ(TakeSounds().size(), c.taken ? 1u : 0u);
        EXPECT_EQ(Gm().listCoinExplodeParticle.items.size(), bursts + (c.taken ? 1u : 0u));
    }
}

// Half a second at 200 degrees a second is a turn of 100 degrees, whatever the step. The coin
// starts tilted so that its own up axis differs from the world's, and a spin about the wrong one
// would show.
TEST_F(EffectsCoin, SpinsTwoHundredDegreesASecondAboutItsOwnUpWhateverTheFrameTime) {
    LoadAndStart();
    const Quat tilt = Quat::Euler(30, 0, 0);
    for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 20, 1.0f / 144}) {
        CoinController* coin = CoinAt({-20, 0, 40});
        ASSERT_NE(coin, nullptr);
        coin->GetTransform().SetRotation(tilt);
        // Gives 30, 15, 10 and 72 frames for the four step lengths. Rounding matters because the
        // float quotient can fall just below the whole number, and a plain cast would then lose a
        // frame.
        const int frames = static_cast<int>(std::lround(0.5f / dt));
        for (int i = 0; i < frames; ++i) world.Step(dt);
        // Multiplying the turn on the right of the tilt applies it in the coin's own frame; the
        // reverse order would describe a spin about the world's up. Comparing by absolute dot
        // accepts q and -q, which are the same rotation.
        const Quat now = coin->GetTransform().Rotation();
        EXPECT_GT(Alignment(now, tilt * Quat::AngleAxis(100, Vec3::Up())), 0.99999f) << "dt " << dt;
        coin->Object().SetActive(false);
    }
}

// --- the floating score ------------------------------------------------------------------------

class EffectsText : public EffectsTest {};

// The rise is always 5 units, so speed only sets the duration: at speed 10 it takes 0.5 s, or 30
// frames. Height and opacity are checked at the halfway point and at the end, then the text must
// be back in its pool.
TEST_F(EffectsText, RisesFiveUnitsAndFadesOutOverFiveDividedBySpeedThenIsFreeAndOpaque) {
    struct Case {
        float speed;
        int frames;  // 5 / speed seconds
    };
    const Case cases[] = {{5, 60}, {10, 30}, {2.5f, 120}};
    LoadAndStart();
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        // Has to be set before the text is created, because the text already makes its first step
        // inside that call.
        Gm().textMeshMovingUpSpeed = c.speed;
        const Vec3 start{1, 2, 3};
        Gm().CreateTextMesh(start, 4);
        ASSERT_EQ(Gm().listTextMeshControl.items.size(), 1u) << "the free text is reused";
        TextMeshController* text = Gm().listTextMeshControl.items[0];
        ASSERT_NE(text->textMesh, nullptr);
        EXPECT_EQ(text->textMesh->text, "+4");
        // Its first step ran at once: frames - 1 more reach the end of the rise.
        Step(c.frames / 2 - 1);
        // For speed 5, the step at creation plus 29 more make 30 of 60 frames: half of the rise,
        // 2.5 units, and half of the opacity. The frame counts are even so that this midpoint
        // falls on a whole frame.
        EXPECT_NEAR(text->GetTransform().Position().y, start.y + 2.5f, 1e-3f);
        EXPECT_NEAR(text->render->material.color.a, 0.5f, 1e-3f);
        Step(c.frames / 2);
        EXPECT_NEAR(text->GetTransform().Position().y, start.y + 5, 1e-3f);
        EXPECT_NEAR(text->GetTransform().Position().x, start.x, 1e-5f);
        EXPECT_NEAR(text->GetTransform().Position().z, start.z, 1e-5f);
        EXPECT_NEAR(text->render->material.color.a, 0, 1e-3f);
        // The end of the rise and the return to the pool are not the same frame, so the text gets
        // two more steps before it must be inactive.
        Step(2);
        EXPECT_FALSE(text->Object().ActiveSelf());
        EXPECT_EQ(text->render->material.color, engine::Color::White()) << "opaque again for its next use";
    }
    // The loop left the only text inactive, so item 0 is the copy reused here, and its old "+4"
    // must be replaced.
    Gm().CreateTextMesh({0, 0, 0}, 17);
    EXPECT_EQ(Gm().listTextMeshControl.items[0]->textMesh->text, "+17");
}

// --- the fading copy of a landing --------------------------------------------------------------

class EffectsFadingGround : public EffectsTest {
protected:
    // Returns the first active copy in pool order, or null if there is none. It identifies a
    // landing's copy only while a single one is active, so the test calls it right after the first
    // landing and keeps the pointer.
    FadingGroundController* ActiveCopy() {
        for (FadingGroundController* f : Gm().listFadingGroundControl.items) {
            if (f->Object().ActiveInHierarchy()) return f;
        }
        return nullptr;
    }
};

// A centre landing spreads the copy to 4 times its width and a plain one to 2 times, while the
// height shrinks to 0. Each case loads the scene afresh, so no copy from the earlier case is left
// over.
TEST_F(EffectsFadingGround, SpreadsFlatOnTheLandedTileThenLeavesItAfterItsTime) {
    struct Case {
        bool centre;
        float factor;
    };
    const Case cases[] = {{true, 4}, {false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre ? "centre landing" : "plain landing");
        LoadAndPlay();
        if (!c.centre) {
            Step(10);
            Drag(2, 3);  // off the centre point, still on the tile
            Release();
            // The 12 covers the 10 steps above and one frame each for the drag and the release, so
            // this branch ends on the same landing frame as the centre case.
            Step(kHopFrames - 12);
        } else {
            Step(kHopFrames);
        }
        PathController* tile = TileAt(5);
        ASSERT_NE(tile, nullptr);
        FadingGroundController* copy = ActiveCopy();
        ASSERT_NE(copy, nullptr);
        engine::Transform& tr = copy->GetTransform();
        EXPECT_EQ(tr.Parent(), tile->GetTransform().GetChild(0)) << "rides on the tile's first child";
        const Vec3 surface =
            c.centre ? tile->centerPoint->GetTransform().Position() : tile->GetTransform().Position();
        EXPECT_NEAR(Distance(tr.Position(), surface), 0, 1e-4f);
        Step(kHopFrames - 2);  // the ball's next landing comes after this
        // The two calls add up to 59 steps whatever kHopFrames is. With the step made at creation
        // that is 60 frames, the full second of the spread. The next landing falls within this
        // stretch and adds its own copy, so the checks use the pointer held from before.
        Step(59 - (kHopFrames - 2));
        EXPECT_NEAR(tr.LocalScale().x, c.factor, 1e-3f);
        EXPECT_NEAR(tr.LocalScale().y, 0, 1e-3f);
        EXPECT_NEAR(tr.LocalScale().z, c.factor, 1e-3f);
        EXPECT_TRUE(copy->Object().ActiveSelf());
        Step(2);
        EXPECT_FALSE(copy->Object().ActiveSelf());
        EXPECT_EQ(tr.Parent(), nullptr);
    }
}

// With a time of zero the copy must be created, detached and deactivated within the one call, as
// no step runs before the checks.
TEST_F(EffectsFadingGround, NoTimeLeavesAtOnceAndAReusedCopyStartsFromUnitScale) {
    LoadAndStart();
    PathController* tile = TileAt(5);
    ASSERT_NE(tile, nullptr);
    Gm().objectFadingTime = 0;
    // A deep parent still puts the copy on the tile's first child.
    engine::Transform* deep = tile->centerPoint ? &tile->centerPoint->GetTransform() : nullptr;
    ASSERT_NE(deep, nullptr);
    Gm().CreateFadingGround(tile->GetTransform().Position(), true, deep);
    ASSERT_EQ(Gm().listFadingGroundControl.items.size(), 1u);
    FadingGroundController* copy = Gm().listFadingGroundControl.items[0];
    EXPECT_FALSE(copy->Object().ActiveSelf());
    EXPECT_EQ(copy->GetTransform().Parent(), nullptr);

    // Leaves a scale behind that the next use must reset. Starting from 7 instead of 1, the first
    // step towards 2 would give about 6.92 rather than the 1.0167 expected below.
    copy->GetTransform().SetLocalScale({7, 7, 7});
    Gm().objectFadingTime = 1;
    Gm().CreateFadingGround(tile->GetTransform().Position(), false, deep);
    ASSERT_EQ(Gm().listFadingGroundControl.items.size(), 1u);
    EXPECT_EQ(copy->GetTransform().Parent(), tile->GetTransform().GetChild(0));
    // One step of 1/60 s from (1, 1, 1) towards (2, 0, 2).
    EXPECT_NEAR(copy->GetTransform().LocalScale().x, 1 + 1.0f / 60, 1e-4f);
    EXPECT_NEAR(copy->GetTransform().LocalScale().y, 1 - 1.0f / 60, 1e-4f);
}

// --- obstacles, bursts and the surroundings ----------------------------------------------------

class EffectsRecycler : public EffectsTest {};

// The obstacle is released by the recycler itself, not by just any trigger it touches. A coin in
// the same place has to remain active.
TEST_F(EffectsRecycler, AnObstacleLeavesOnlyAtTheRecyclerAndACoinStaysForItsTile) {
    LoadAndStart();
    engine::SceneObject* recycler = world.FindPath("Main Camera/Recycler");
    ASSERT_NE(recycler, nullptr);
    const Vec3 r = recycler->GetTransform().Position();

    struct Case {
        const char* tag;  // null: the real recycler
        bool leaves;
    };
    const Case cases[] = {{nullptr, true}, {"", false}, {"Player", false}, {"Finish", false}};
    float x = -15;
    for (const Case& c : cases) {
        engine::SceneObject* obstacle = Gm().GetObstacle();
        ASSERT_NE(obstacle, nullptr);
        // Tagged probes stand 30 beyond the recycler and 5 apart in x, so that each obstacle meets
        // its own probe and neither the recycler nor an earlier probe.
        Vec3 at = c.tag ? Vec3{x, r.y, r.z + 30} : r;
        x += 5;
        obstacle->GetTransform().SetPosition(at);
        obstacle->SetActive(true);
        if (c.tag) Probe(c.tag, at);
        Step();
        EXPECT_EQ(obstacle->ActiveSelf(), !c.leaves) << (c.tag ? c.tag : "recycler");
        // An obstacle that stayed is switched off by hand, which keeps it out of the later cases.
        if (!c.leaves) obstacle->SetActive(false);
    }
    CoinController* coin = CoinAt(r);
    ASSERT_NE(coin, nullptr);
    Step();
    EXPECT_TRUE(coin->Object().ActiveSelf());
}

class EffectsParticles : public EffectsTest {};

// Both kinds share one life cycle and differ in pool and orientation: the splash is turned 270
// degrees about x, the coin burst is not turned.
TEST_F(EffectsParticles, PlayWhereAskedAndReturnToTheirPoolAfterTheirStartLifetime) {
    struct Case {
        bool splash;
        Quat rotation;
    };
    const Case cases[] = {{true, Quat::Euler(270, 0, 0)}, {false, Quat::Identity()}};
    LoadAndStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splash ? "colour splash" : "coin burst");
        const Vec3 at{0.5f, -0.4f, 15};
        if (c.splash) {
            Gm().PlayColorSplash(at);
        } else {
            Gm().PlayCoinExplode(at);
        }
        // Bound by reference, so the size read at the end includes the copies added after this
        // line.
        auto& pool = c.splash ? Gm().listColorSplashParticle : Gm().listCoinExplodeParticle;
        ASSERT_EQ(pool.items.size(), 1u);
        engine::ParticleSystem* par = pool.items[0];
        EXPECT_TRUE(par->Object().ActiveSelf());
        EXPECT_TRUE(par->IsPlaying());
        EXPECT_EQ(par->GetTransform().Position(), at);
        EXPECT_GT(Alignment(par->GetTransform().Rotation(), c.rotation), 0.99999f);
        // A start lifetime of 0.8 s gives 48 frames: the copy must still be active after 47 steps
        // and inactive after 49. Rounding absorbs the float error in the product.
        const int frames = static_cast<int>(std::lround(par->main.startLifetime * 60));
        Step(frames - 1);
        EXPECT_TRUE(par->Object().ActiveSelf());
        Step(2);
        EXPECT_FALSE(par->Object().ActiveSelf());

        // Free again: the next one reuses it; one asked for while it plays is a new copy.
        if (c.splash) {
            Gm().PlayColorSplash(at);
            Gm().PlayColorSplash(at);
        } else {
            Gm().PlayCoinExplode(at);
            Gm().PlayCoinExplode(at);
        }
        // Of the two requests, the first takes the free copy and the second finds it playing, so
        // the pool goes from 1 to 2 and not to 3.
        EXPECT_EQ(pool.items.size(), 2u);
    }
}

class EffectsSurroundings : public EffectsTest {};

TEST_F(EffectsSurroundings, TheBallBringsTheNextPieceAndTheSweeperRemovesWhatItMeets) {
    LoadAndStart();
    engine::SceneObject* gate = world.FindPath("EnvPatch/PatchGate");
    // Looked up before another piece appears, because afterwards two objects are named EnvPatch
    // and the path would no longer single one out.
    engine::SceneObject* next = world.FindPath("EnvPatch/NextPatchPoint");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(next, nullptr);
    const Vec3 at = gate->GetTransform().Position();
    const std::size_t pieces = world.FindAllByName("EnvPatch").size();

    Probe("Finish", at + Vec3{3, 0, 0});
    Step();
    EXPECT_EQ(world.FindAllByName("EnvPatch").size(), pieces) << "only the ball brings a piece";
    // Placed on the other side of the gate from the first probe, 6 units away, so the two probes
    // do not touch each other.
    Probe("Player", at + Vec3{-3, 0, 0});
    Step();
    std::vector<engine::SceneObject*> now = world.FindAllByName("EnvPatch");
    ASSERT_EQ(now.size(), pieces + 1);
    // Relies on the search listing the newest object last. The new piece must stand on the marker
    // carried by the piece before it.
    EXPECT_EQ(now.back()->GetTransform().Position(), next->GetTransform().Position());
    EXPECT_GT(Alignment(now.back()->GetTransform().Rotation(), Quat::Identity()), 0.99999f);

    engine::SceneObject* sweeper = world.FindPath("Main Camera/Sweeper");
    ASSERT_NE(sweeper, nullptr);
    // Renamed so that the lookup below can refer only to this object and not to the probes made
    // above.
    Probe("", sweeper->GetTransform().Position())->SetName("Litter");
    Step();
    EXPECT_EQ(world.FindPath("Litter"), nullptr);
}

// --- pools in steady play ----------------------------------------------------------------------

class EffectsPools : public EffectsTest {
protected:
    // Serves both for pool sizes and for peaks of active copies; the defaulted comparison lets a
    // test match all four numbers at once.
    struct Counts {
        std::size_t fading = 0, texts = 0, coinBursts = 0, splashes = 0;
        bool operator==(const Counts&) const = default;
    };
    template <class T>
    static std::size_t Active(const Pool<T>& pool) {
        std::size_t n = 0;
        for (const T* item : pool.items) {
            if (item->Object().ActiveInHierarchy()) ++n;
        }
        return n;
    }
    Counts Sizes() {
        // Filled by position, so the order must follow the fields of Counts. All four are the same
        // type, and a swapped pair would still compile.
        return {Gm().listFadingGroundControl.items.size(), Gm().listTextMeshControl.items.size(),
                Gm().listCoinExplodeParticle.items.size(), Gm().listColorSplashParticle.items.size()};
    }
    // Must run after each step: a peak reached in a frame that is not sampled would make the pool
    // look larger than its use.
    void NotePeaks() {
        peak.fading = std::max(peak.fading, Active(Gm().listFadingGroundControl));
        peak.texts = std::max(peak.texts, Active(Gm().listTextMeshControl));
        peak.coinBursts = std::max(peak.coinBursts, Active(Gm().listCoinExplodeParticle));
        peak.splashes = std::max(peak.splashes, Active(Gm().listColorSplashParticle));
    }
    /// Autoplay, continuing after every death.
    void Play(app::AutoplayBot& bot, int frames) {
        for (int i = 0; i < frames; ++i) {
            bot.BeforeStep(world);
            Step();
            NotePeaks();
            // A granted continue takes 36 frames to resume play, so 37 steps get past it. They are
            // not counted in the frames argument and the bot gives no input during them, but peaks
            // are still noted.
            if (Gm().GameState() == GameState::Revive) {
                Gm().SetContinueGame();
                for (int k = 0; k < 37; ++k) {
                    Step();
                    NotePeaks();
                }
            }
        }
    }
    Counts peak;
};

TEST_F(EffectsPools, HoldNoMoreCopiesThanWereEverAliveAtOnce) {
    LoadAndPlay();
    app::AutoplayBot bot(5);
    Play(bot, 600);
    const int scoreWarm = Scores().Score();
    Play(bot, 600);
    // Without progress in the second half, the size checks would be comparing pools that nothing
    // was drawing from.
    EXPECT_GT(Scores().Score(), scoreWarm) << "the bot kept scoring";
    // A pool grows only when every copy is in use: its size is the most ever alive at once.
    EXPECT_EQ(Sizes(), peak);
    // A copy lives 1 s, a splash 0.8 s, and a landing comes at most every 21 frames.
    EXPECT_LE(peak.fading, 3u);
    // With landings 21 frames apart, those at frames 0, 21 and 42 overlap within a 60-frame life,
    // while a fourth at 63 finds the first copy free again. The same count holds for a 48-frame
    // splash.
    EXPECT_LE(peak.texts, 3u);
    EXPECT_LE(peak.splashes, 3u);
    // The lower bounds keep the test from passing on pools that were hardly used, where equal
    // sizes would prove little.
    EXPECT_GE(peak.fading, 2u);
    EXPECT_GE(peak.splashes, 1u);
}

TEST_F(EffectsPools, StopGrowingAtASteadyPace) {
    LoadAndStart();
    // Pin the pace: every hop lasts 41 frames, whatever the score.
    Ball().scoreToDecreaseMovingPoint = 0;
    Gm().PlayGame();
    app::AutoplayBot bot(9);
    // At 41 frames a hop this warm-up spans more than nine hops, enough for the overlap of copies
    // to reach its steady level. The 900 frames that follow may then add none.
    Play(bot, 400);
    const Counts warm = Sizes();
    Play(bot, 900);
    const Counts later = Sizes();
    // Coin bursts are not compared here, so this test makes no statement about their pool.
    EXPECT_EQ(later.fading, warm.fading);
    EXPECT_EQ(later.texts, warm.texts);
    EXPECT_EQ(later.splashes, warm.splashes);
    // Confirms that the pace really stayed pinned: 40 moving points correspond to the 41-frame hop
    // on which the count of two copies below depends.
    EXPECT_EQ(Ball().movingPoints, 40);
    // A fading copy (1 s) outlives one hop (41 frames) but not two.
    EXPECT_EQ(later.fading, 2u);
}

}  // namespace
}  // namespace hop::testing

#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/camera.h"
#include "run/camera_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/score_manager.h"
#include "tests/run/game_fixture.h"
#include "tests/services/services_fixture.h"

namespace hop::testing {

/// The game scene in a world that writes its screenshots into a folder of the test's own,
/// with the pointer driven in world units through the main camera.
class BallSceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    /// Frames of one hop at the start of a run: 40 points plus the start.
    static constexpr int kHopFrames = 41;

    BallSceneTest() : folder("ball"), world(Services(folder.Path())) {
        engine::InstallPlatform(world, headless);
        // A phone's aspect at a small size: screenshots stay cheap to write.
        world.Screen().width = 108;
        world.Screen().height = 192;
    }

    void SetUp() override {
        GameManager::isRestart = false;
        world.Audio().SetRecording(true);
        content::Install(world);
    }

    void Load() { ASSERT_TRUE(world.LoadSceneNow(content::kGameScene)); }
    /// Loads the game scene and runs its first frame: the run waits in Prepare.
    void LoadAndStart() {
        Load();
        Step();
    }
    /// The run announces Playing between frames: the first point of the hop is taken at once.
    void LoadAndPlay() {
        LoadAndStart();
        Gm().PlayGame();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }

    GameManager& Gm() { return *GameManager::Instance; }
    MarquilGames::ScoreManager& Scores() { return *MarquilGames::ScoreManager::Instance; }
    PlayerController& Ball() { return *PlayerController::Instance; }
    engine::Vec3 BallPos() { return Ball().GetTransform().Position(); }
    CameraController& Cam() { return *Gm().camControl; }
    engine::Vec3 CamPos() { return Cam().GetTransform().Position(); }

    /// Active tiles in pool order.
    std::vector<PathController*> ActiveTiles() {
        std::vector<PathController*> tiles;
        for (PathController* t : Gm().listPathControl.items) {
            if (t->Object().ActiveInHierarchy()) tiles.push_back(t);
        }
        return tiles;
    }
    /// The active tile standing at this z, or null.
    PathController* TileAt(float z) {
        for (PathController* t : ActiveTiles()) {
            if (std::fabs(t->GetTransform().Position().z - z) < 1e-3f) return t;
        }
        return nullptr;
    }

    // --- the pointer, in world x at the ball's depth -------------------------------------
    float ScreenXFor(float worldX) {
        const engine::Camera* camera = world.MainCamera();
        const engine::ScreenSize& s = world.Screen();
        engine::Vec3 p = camera->ScreenToWorldPoint({static_cast<float>(s.width) * 0.5f, PointerY(), 10});
        p.x = worldX;
        return camera->WorldToScreenPoint(p).x;
    }
    float PointerY() { return static_cast<float>(world.Screen().height) * 0.5f; }
    void PressAt(float worldX) { world.GetInput().QueuePointerDown(ScreenXFor(worldX), PointerY()); }
    void MoveTo(float worldX) { world.GetInput().QueuePointerMove(ScreenXFor(worldX), PointerY()); }
    void Release() { world.GetInput().QueuePointerUp(); }
    /// A press at `from` in one frame and a move to `to` in the next.
    void Drag(float from, float to) {
        PressAt(from);
        Step();
        MoveTo(to);
        Step();
    }

    /// The clips of the sound effects played since the last call.
    std::vector<std::string> TakeSounds() {
        std::vector<std::string> clips;
        for (const engine::PlayRecord& r : world.Audio().TakePlays()) {
            if (r.clip.rfind("Sounds/", 0) == 0) clips.push_back(r.clip);
        }
        return clips;
    }
    static bool Has(const std::vector<std::string>& clips, const std::string& clip) {
        return std::find(clips.begin(), clips.end(), clip) != clips.end();
    }

    std::filesystem::path Screenshot() const { return folder.Path() / "screenshot.png"; }

    TempFolder folder;
    engine::HeadlessPlatform headless;
    engine::World world;

private:
    static engine::WorldServices Services(const std::filesystem::path& dataFolder) {
        engine::WorldServices s;
        s.dataFolder = dataFolder;
        return s;
    }
};

/// Degrees about the vertical axis that the object's forward direction points to.
inline float Yaw(const engine::Transform& t) {
    engine::Vec3 f = t.Rotation() * engine::Vec3::Forward();
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

/// The signed change between two yaws, in (-180, 180].
inline float YawDelta(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace hop::testing

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/beat_tracker.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "run/beat_grid.h"
#include "run/game_state.h"
#include "run/moving_platform_config.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "run/camera_controller.h"
#include "run/coin_controller.h"
#include "run/fading_ground_controller.h"
#include "run/path_controller.h"
#include "run/pool.h"
#include "run/text_mesh_controller.h"

namespace engine {
class AudioClip;
class AudioSource;
}

namespace hop {

/// What the GameManager writes to the debug log.
namespace run_log {
inline constexpr engine::LogCode kNoSong{"run.song.missing", engine::Severity::Warning};
inline constexpr engine::LogCode kNoScreenshot{"run.screenshot.none", engine::Severity::Info};
inline constexpr engine::LogCode kScreenshotNotCaptured{"run.screenshot.notCaptured", engine::Severity::Warning};
inline constexpr engine::LogCode kNoBeats{"run.beats.missing", engine::Severity::Warning};
}  // namespace run_log

/// Owns one run of the game scene: its state with the announcement of every change, the
/// start-up (song, score, seeded track), the track generator with its pools, and the
/// delayed scene loads.
class GameManager final : public engine::Component {
    HOP_COMPONENT(GameManager)
public:
    static inline GameManager* Instance = nullptr;
    /// Raised with the new state after every change of the run state.
    static inline engine::Event<hop::GameState> GameStateChanged;
    /// True from the end of a run until the next start-up: tells a replay from a first entry.
    static inline bool isRestart = false;

    // Tuning, authored with the scene.
    hop::GameState gameState = hop::GameState::GameOver;
    int reviveWaitTime = 3;
    float groundLargeScale = 4;
    float objectFadingTime = 1;
    engine::SceneObject* firstGround = nullptr;
    int pathSpace = 5;
    int groundNumber = 10;
    float currentZPos = 0;
    engine::Template groundPrefab;
    std::vector<MovingPlatformConfig> movingPlatformConfig;
    engine::Template coinPrefab;
    engine::Template obstaclePrefab;
    // Landing effects.
    float groundNormalScale = 2;
    float textMeshMovingUpSpeed = 5;
    engine::Template fadingGroundPrefab;
    engine::Template coinExplodePrefab;
    engine::Template textMeshPrefab;
    engine::Template colorSplashPrefab;
    // The continue.
    float pathMovingTime = 0.5f;
    CameraController* camControl = nullptr;
    // Beat mode: where a song's beats fall (its tempo, or the beats found in it).
    engine::BeatAnalysis (*songBeats)(int song) = nullptr;

    // Pools.
    Pool<PathController> listPathControl;
    Pool<CoinController> listCoinControl;
    Pool<engine::SceneObject> listObstacle;
    Pool<FadingGroundController> listFadingGroundControl;
    Pool<TextMeshController> listTextMeshControl;
    Pool<engine::ParticleSystem> listCoinExplodeParticle;
    Pool<engine::ParticleSystem> listColorSplashParticle;

    hop::GameState GameState() const { return gameState; }
    float GroundBottomPosition() const { return groundBottomPosition_; }
    float GroundLargeScale() const { return groundLargeScale_; }
    float ObjectFadingTime() const { return objectFadingTime_; }
    int ReviveWaitTime() const { return reviveWaitTime_; }
    bool IsRevived() const { return isRevived_; }
    /// Whether this run hops on the song's beats: the stored switch as the run started, and
    /// a song with beats to hop on.
    bool BeatMode() const { return beatMode_ && !beats_.Empty(); }
    /// The beats of the run's song, on the song's clock.
    const BeatGrid& Beats() const { return beats_; }
    /// How far the song has played, counting on through its repetitions: what the sound
    /// device reports (the game's clock where there is none).
    double SongSeconds() const;

    /// The start-up of a run: song, score reset, Prepare, seeded track.
    void ChangeMyOwnGameState();
    /// A free tile from the pool, inactive.
    PathController* GetPathControl();
    CoinController* GetCoinControl();
    engine::SceneObject* GetObstacle();
    /// Adds one tile at the far end of the track, chosen by the difficulty band of the score.
    void CreatePath();

    /// A fading copy of the landing surface at `pos`, riding on the landed tile.
    void CreateFadingGround(engine::Vec3 pos, bool isHitCenter, engine::Transform* parent);
    /// A rising "+N" at `pos`.
    void CreateTextMesh(engine::Vec3 pos, int bonusScore);
    void PlayCoinExplode(engine::Vec3 pos);
    void PlayColorSplash(engine::Vec3 pos);

    /// The continue after a death: pickups cleared, tiles and camera back to the centre,
    /// then play again.
    void SetContinueGame();
    /// The active tiles, nearest (smallest z) first.
    std::vector<PathController*> ArrangedList();
    /// The last screenshot as a picture, as it was captured (not read back from its file,
    /// which may not have been written); null, with a log line, when there is none.
    std::shared_ptr<const engine::Texture> LoadedScrenshot();

    void PlayGame();
    void Revive();
    void ChangeReviveBool();
    void GameOver();
    /// Loads `sceneName` after `delay` seconds; nothing cancels it.
    void LoadScene(std::string sceneName, float delay);

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetGameState(hop::GameState state);
    void playSong();
    void PlayOnBeats(int song, engine::AudioClip& clip, engine::AudioSource& source);
    engine::Routine LoadingScene(std::string sceneName, float delay);
    engine::Routine PlayParticle(engine::ParticleSystem* par);
    engine::Routine MoveAllPathsToCenter();
    /// The first band, in order, holding `score`; null when none does.
    const MovingPlatformConfig* BandFor(int score) const;
    void PlaceOnSpot(engine::SceneObject& item, engine::Transform& spot, PathController& tile);

    float groundBottomPosition_ = 0;
    float groundLargeScale_ = 4;
    float objectFadingTime_ = 1;
    int reviveWaitTime_ = 3;
    bool isRevived_ = false;
    bool beatMode_ = false;
    BeatGrid beats_;
    engine::AudioSource* song_ = nullptr;
};

}  // namespace hop

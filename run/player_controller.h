#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "run/beat_grid.h"
#include "run/game_state.h"
#include "run/player_state.h"

namespace engine {
class UiSystem;
}

namespace hop {

class GameManager;

/// The ball: it dresses in the selected character, hops along a fixed arc from tile to
/// tile once the run is played, is steered sideways by a drag, scores its landings and
/// dies on a miss or an obstacle.
class PlayerController final : public engine::Component {
    HOP_COMPONENT(PlayerController)
public:
    static inline PlayerController* Instance = nullptr;
    static inline engine::Event<hop::PlayerState> PlayerStateChanged;

    hop::PlayerState playerState = hop::PlayerState::Die;
    int bouncingHeight = 8;
    float speed = 1.5f;
    int maxMovingPoints = 40;
    int minMovingPoint = 20;
    int movingPointDecreaseAmount = 2;
    int scoreToDecreaseMovingPoint = 50;
    float thresholdSpeed = 30;
    engine::ParticleSystem* playerExplodeParticle = nullptr;
    engine::MeshRenderer* meshRender = nullptr;
    engine::Rigidbody* rigid = nullptr;
    engine::SphereCollider* sphereCollider = nullptr;
    float firstX = 1.5f;
    float lastZPos = 0;
    int bonusScore = 1;
    int movingPoints = 0;

    hop::PlayerState PlayerState() const { return playerState; }
    void SetPlayerState(hop::PlayerState state);

    void GameManager_GameStateChanged(GameState obj);
    void PlayerPrepare();
    void PlayerLiving();

    static engine::Vec3 CalculateQuadraticBezierPoint(float t, engine::Vec3 from, engine::Vec3 middle,
                                                      engine::Vec3 to);
    /// The points of the hop under way, one a frame, and the index of the one reached last.
    const std::vector<engine::Vec3>& HopPoints() const { return listPositions_; }
    int HopPoint() const { return hopPoint_; }
    /// Frames still to run before the frame whose landing ray ends this hop (0: the next one).
    int FramesToLanding() const { return static_cast<int>(listPositions_.size()) - 1 - hopPoint_; }
    /// The world x under the pointer at a depth of 10 units in front of the main camera.
    float PointerWorldX() const;

    // Beat mode: a hop runs from one beat of the song to a later one, timed by the song's clock.
    /// How many beats a hop spans while a beat lasts `beatSeconds`: two while the hop at the
    /// ball's own pace would last a beat or longer, one from the score where it would first be
    /// shorter. The ball's own hop runs movingPoints + 1 frames at 60 a second (0.68 s down to
    /// 0.35 s); the songs' beats last 0.39 s (152 bpm) to 0.6 s (100 bpm). So every song
    /// starts at two beats a hop (0.79 s to 1.2 s: never quicker than the ball's own first
    /// hop) and turns to one beat a hop as the score climbs (at a score of 150 at 100 bpm,
    /// 450 at 152 bpm), and the hop is never quicker than the ball's own hop at that score:
    /// a beat, the quickest landing the grid offers, is longer than the ball's quickest hop.
    int BeatsPerHop(double beatSeconds) const;
    /// The song's clock as the hop under way reads it, the beat it comes down on, and when on
    /// that clock it started and comes down.
    double SongNow() const { return songClock_.Now(); }
    long LandingBeat() const { return landingBeat_; }
    double HopStartTime() const { return hopStart_; }
    double HopEndTime() const { return hopEnd_; }
    /// The song's clock in the frame of the last landing, and the beat time it came down on.
    double LastLandingClock() const { return lastLandingClock_; }
    double LastLandingBeatTime() const { return lastLandingBeat_; }

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine MovingForward();
    /// The song's clock this frame.
    double FollowSong();
    /// The beat the hop from s over c to e comes down on, and when it takes off and lands.
    void PlanBeatHop(const GameManager& gm, engine::Vec3 s, engine::Vec3 c, engine::Vec3 e);
    /// Puts the ball where the song's clock has it on the hop; its progress, 1 at the beat.
    float PlaceOnBeatHop();
    engine::Routine DecreaseMovingPoint();
    engine::Routine SetGamestate(float delay);
    engine::Routine DisablePlayerMesh(float delay);
    engine::Routine PlayParticle();
    bool IsSpecialSongLook() const;
    void Land(const engine::RaycastHit& hit, bool centre);
    void Miss();

    engine::UiSystem* ui_ = nullptr;  // a tap on a button is not a drag of the ball
    // Planned once per hop into the same storage: a hop allocates nothing.
    std::vector<engine::Vec3> listPositions_;
    int hopPoint_ = 0;
    // The hop routine of the life being played. An obstacle lets the hop under way finish, and
    // a continue granted before it does must not leave two routines landing the ball.
    engine::RoutineHandle hopping_;
    // Beat mode.
    SongClock songClock_;
    long landingBeat_ = -1;
    double hopStart_ = 0;
    double hopEnd_ = 0;
    double hopFraction_ = 0;
    double lastLandingClock_ = -1;
    double lastLandingBeat_ = -1;
    engine::Vec3 hopFrom_, hopTop_, hopTo_;
    double hopPlannedAt_ = 0;
    double hopPlanStep_ = 1.0 / 60;
};

}  // namespace hop

#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "run/game_state.h"
#include "run/player_state.h"

namespace engine {
class UiSystem;
}

namespace hop {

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
};

}  // namespace hop

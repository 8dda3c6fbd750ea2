#include "content/game_scene.h"

#include <climits>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "run/coin_controller.h"
#include "run/game_manager.h"
#include "run/obstacle_controller.h"
#include "run/path_controller.h"
#include "run/score_manager.h"
#include "run/startgame.h"

namespace hop::content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using engine::World;

namespace {

// Tile geometry: the top face sits just under the ball's lowest point when the ball rests
// at y = 0 with radius 0.5, so the landing ray (0.5 above the ball, 2 long) finds it.
constexpr float kTileY = -0.6f;
constexpr Vec3 kTileSize{1.57f, 0.2f, 1.5f};
constexpr float kSpotOffset = 0.45f;
constexpr float kSpotHeight = 0.45f;

const Color kGroundColor{0.96f, 0.36f, 0.52f, 1};
const Color kCenterPointColor{1.0f, 0.93f, 0.55f, 1};

engine::MeshRenderer* AddRenderer(SceneObject& o, const char* material, Color color) {
    auto* r = o.AddComponent<engine::MeshRenderer>();
    r->material.name = material;
    r->material.color = color;
    o.AddComponent<engine::MeshFilter>();
    return r;
}

}  // namespace

SceneObject* BuildTile(World& world, const char* name) {
    SceneObject* tile = world.CreateObject(name);
    auto* path = tile->AddComponent<PathController>();
    AddRenderer(*tile, "Ground", kGroundColor);
    auto* trigger = tile->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = kTileSize;

    // First child: the landing animation's holder; its first child is the body CreatePath resizes.
    SceneObject* bounce = world.CreateObject("Bounce", tile);
    SceneObject* body = world.CreateObject("Body", bounce);
    body->GetTransform().SetLocalScale({1.57f, 0.9f, 1.5f});

    // The centre point: two levels below the root, as the landing ray expects.
    SceneObject* center = world.CreateObject("CenterPoint", bounce);
    center->SetTag("CenterPoint");
    center->GetTransform().SetLocalPosition({0, kTileSize.y * 0.5f + 0.01f, 0});
    AddRenderer(*center, "CenterPoint", kCenterPointColor);
    auto* centerCollider = center->AddComponent<engine::BoxCollider>();
    centerCollider->isTrigger = true;
    centerCollider->size = {0.5f, 0.05f, 0.5f};

    SceneObject* left = world.CreateObject("LeftPoint", tile);
    left->GetTransform().SetLocalPosition({-kSpotOffset, kSpotHeight, 0});
    SceneObject* right = world.CreateObject("RightPoint", tile);
    right->GetTransform().SetLocalPosition({kSpotOffset, kSpotHeight, 0});

    path->centerPoint = center;
    path->leftPoint = &left->GetTransform();
    path->rightPoint = &right->GetTransform();
    return tile;
}

engine::Template TileTemplate() {
    return {"Ground", [](World& w) { return BuildTile(w, "Ground"); }};
}

engine::Template CoinTemplate() {
    return {"Coin", [](World& w) {
                SceneObject* coin = w.CreateObject("Coin");
                coin->SetTag("Coin");
                coin->AddComponent<CoinController>();
                AddRenderer(*coin, "Coin", {1.0f, 0.82f, 0.2f, 1});
                auto* c = coin->AddComponent<engine::SphereCollider>();
                c->isTrigger = true;
                c->radius = 0.3f;
                coin->GetTransform().SetLocalScale({0.6f, 0.6f, 0.12f});
                return coin;
            }};
}

engine::Template ObstacleTemplate() {
    return {"Obstacle", [](World& w) {
                SceneObject* obstacle = w.CreateObject("Obstacle");
                obstacle->SetTag("Finish");
                obstacle->AddComponent<ObstacleController>();
                AddRenderer(*obstacle, "Obstacle", {0.2f, 0.2f, 0.28f, 1});
                auto* c = obstacle->AddComponent<engine::BoxCollider>();
                c->isTrigger = true;
                c->size = {0.5f, 0.7f, 0.5f};
                return obstacle;
            }};
}

std::vector<MovingPlatformConfig> DifficultyBands() {
    using L = LerpType;
    // Early tiles stand still and carry coins; obstacles, slides and speed come with the score.
    return {
        {0, 10, 0.30f, 0.00f, 0.00f, 0.6f, 2.4f, 1.0f, 1.0f, {L::Liner}},
        {10, 30, 0.35f, 0.12f, 0.15f, 1.0f, 2.0f, 1.5f, 2.5f, {L::Liner, L::EaseInOutQuad}},
        {30, 80, 0.40f, 0.22f, 0.30f, 1.0f, 2.2f, 2.0f, 3.5f, {L::Liner, L::EaseInOutQuad, L::EaseInOutCubic}},
        {80, 200, 0.45f, 0.32f, 0.45f, 1.2f, 2.4f, 2.5f, 4.5f,
         {L::EaseInOutQuad, L::EaseInOutCubic, L::EaseInOutQuart, L::EaseOutQuad}},
        {200, INT_MAX, 0.50f, 0.42f, 0.60f, 1.2f, 2.5f, 3.0f, 5.5f,
         {L::EaseInOutQuad, L::EaseInOutCubic, L::EaseInOutQuart, L::EaseInOutQuint, L::EaseOutCubic}},
    };
}

void BuildGameScene(World& world) {
    SceneObject* camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition({1.56f, 7.5f, -7.0f});
    camera->GetTransform().SetEulerAngles({38, 0, 0});
    camera->AddComponent<engine::Camera>();

    SceneObject* scores = world.CreateObject("ScoreManager");
    scores->AddComponent<MarquilGames::ScoreManager>();

    SceneObject* start = BuildTile(world, "FirstGround");
    start->GetTransform().SetPositionAndRotation({1.5f, kTileY, 0}, engine::Quat::Euler(-11, 0, 0));

    SceneObject* manager = world.CreateObject("GameManager");
    manager->AddComponent<engine::AudioSource>();
    auto* gm = manager->AddComponent<GameManager>();
    gm->firstGround = start;
    gm->groundPrefab = TileTemplate();
    gm->coinPrefab = CoinTemplate();
    gm->obstaclePrefab = ObstacleTemplate();
    gm->movingPlatformConfig = DifficultyBands();

    // Passed tiles meet this volume and return to their pool.
    SceneObject* recycler = world.CreateObject("Recycler");
    recycler->SetTag("Respawn");
    recycler->GetTransform().SetPosition({0, kTileY, -8});
    auto* wall = recycler->AddComponent<engine::BoxCollider>();
    wall->isTrigger = true;
    wall->size = {40, 20, 1};

    SceneObject* startup = world.CreateObject("Startgame");
    startup->AddComponent<Startgame>();
}

}  // namespace hop::content

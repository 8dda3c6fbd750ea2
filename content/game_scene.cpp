#include "content/game_scene.h"

#include <climits>

#include "content/art/art_assets.h"
#include "content/art/game_meshes.h"
#include "content/art/surroundings.h"
#include "content/background_art.h"
#include "content/game_screens.h"
#include "content/my_songs_content.h"
#include "content/services.h"
#include "content/song_beats.h"
#include "content/themes_content.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/tween.h"
#include "run/camera_controller.h"
#include "run/coin_controller.h"
#include "run/fading_ground_controller.h"
#include "run/game_manager.h"
#include "run/obstacle_controller.h"
#include "run/patch_script.h"
#include "run/path_controller.h"
#include "run/player_controller.h"
#include "run/score_manager.h"
#include "run/startgame.h"
#include "run/text_mesh_controller.h"
#include "run/utility_script.h"

namespace hop::content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using engine::World;

namespace {

// Tile geometry: the top face sits just under the ball's lowest point when the ball rests
// at y = 0 with radius 0.5, so the landing ray (0.5 above the ball, 2 long) finds it.
constexpr float kTileY = -0.6f;
constexpr Vec3 kTileSize = art::kTileMeshSize;
// The side spots sit far enough out that a ball landing on the centre point (radius
// kBallRadius) clears an obstacle on either spot, and a ball on a coin's spot clears an
// obstacle on the other one.
constexpr float kSpotOffset = 0.75f;
constexpr float kSpotHeight = 0.35f;
// The landing ray starts 0.5 above the ball's centre: on its surface, so the ray leaves the
// ball's own volume out.
constexpr float kBallRadius = 0.5f;
// The camera stands this far behind the ball; passed tiles are recycled a little behind it.
constexpr Vec3 kCameraStart{1.56f, 7.5f, -7.0f};
constexpr float kRecyclerBehindCamera = 4;
// The surroundings come in pieces this long, streamed ahead as the ball passes.
constexpr float kPatchLength = 60;

const Color kGroundColor{0.96f, 0.36f, 0.52f, 1};
const Color kCenterPointColor{1.0f, 0.93f, 0.55f, 1};

engine::MeshRenderer* AddRenderer(SceneObject& o, const char* material, Color color, const char* mesh) {
    auto* r = o.AddComponent<engine::MeshRenderer>();
    r->material.name = material;
    r->material.color = color;
    o.AddComponent<engine::MeshFilter>()->mesh = art::LoadMesh(o.GetWorld(), mesh);
    return r;
}

}  // namespace

SceneObject* BuildTile(World& world, const char* name) {
    SceneObject* tile = world.CreateObject(name);
    auto* path = tile->AddComponent<PathController>();
    AddRenderer(*tile, "Ground", kGroundColor, "Tile");
    auto* trigger = tile->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = kTileSize;

    // First child: the landing animation's holder; its first child is the body CreatePath resizes.
    SceneObject* bounce = world.CreateObject("Bounce", tile);
    auto* landing = bounce->AddComponent<engine::Tween>();
    landing->property = engine::Tween::Property::LocalPosition;
    landing->curve = engine::Tween::Curve::Punch;
    landing->from = Vec3::Zero();
    landing->to = {0, -0.18f, 0};
    landing->duration = 0.22f;
    SceneObject* body = world.CreateObject("Body", bounce);
    body->GetTransform().SetLocalScale({1.57f, 0.9f, 1.5f});

    // The centre point: two levels below the root, as the landing ray expects.
    SceneObject* center = world.CreateObject("CenterPoint", bounce);
    center->SetTag("CenterPoint");
    center->GetTransform().SetLocalPosition({0, kTileSize.y * 0.5f + 0.01f, 0});
    AddRenderer(*center, "CenterPoint", kCenterPointColor, "CenterPoint");
    auto* centerCollider = center->AddComponent<engine::BoxCollider>();
    centerCollider->isTrigger = true;
    centerCollider->size = {0.5f, 0.05f, 0.5f};
    AddTileTop(world, *bounce, *tile);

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
                AddRenderer(*coin, "Coin", art::kCoinMaterial, "Coin");
                auto* c = coin->AddComponent<engine::SphereCollider>();
                c->isTrigger = true;
                c->radius = 0.5f;
                coin->GetTransform().SetLocalScale({0.4f, 0.4f, 0.4f});
                return coin;
            }};
}

engine::Template ObstacleTemplate() {
    return {"Obstacle", [](World& w) {
                SceneObject* obstacle = w.CreateObject("Obstacle");
                obstacle->SetTag("Finish");
                obstacle->AddComponent<ObstacleController>();
                // White: its warning colours are in the mesh itself.
                AddRenderer(*obstacle, "Obstacle", {1, 1, 1, 1}, "Obstacle");
                auto* c = obstacle->AddComponent<engine::BoxCollider>();
                c->isTrigger = true;
                c->size = {0.2f, 0.6f, 0.2f};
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

engine::Template FadingGroundTemplate() {
    return {"FadingGround", [](World& w) {
                SceneObject* copy = w.CreateObject("FadingGround");
                copy->AddComponent<FadingGroundController>();
                AddRenderer(*copy, "FadingGround", {1, 1, 1, 0.45f}, "Tile");
                return copy;
            }};
}

engine::Template TextMeshTemplate() {
    return {"TextMesh", [](World& w) {
                SceneObject* text = w.CreateObject("TextMesh");
                text->AddComponent<engine::TextMesh>();
                text->AddComponent<TextMeshController>();
                auto* r = text->AddComponent<engine::MeshRenderer>();
                r->material = {"ScoreText", {1, 1, 1, 1}};
                return text;
            }};
}

namespace {
engine::Template Burst(const char* name, Color color, float lifetime, int count) {
    return {name, [name, color, lifetime, count](World& w) {
                SceneObject* o = w.CreateObject(name);
                auto* p = o->AddComponent<engine::ParticleSystem>();
                p->main.startLifetime = lifetime;
                p->main.duration = 0.1f;
                p->main.startColor = color;
                p->burstCount = count;
                return o;
            }};
}

/// A stretch of the surroundings; its volume at the far end brings the next stretch when
/// the ball gets there.
engine::Template EnvironmentPatch();

engine::SceneObject* BuildEnvironmentPatch(World& w) {
    SceneObject* patch = w.CreateObject("EnvPatch");
    // What the sweeper behind the camera meets: the whole stretch goes with it.
    auto* body = patch->AddComponent<engine::BoxCollider>();
    body->isTrigger = true;
    body->size = {1, 1, 1};
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 4; ++i) {
            SceneObject* pillar = w.CreateObject(side < 0 ? "PillarLeft" : "PillarRight", patch);
            pillar->GetTransform().SetLocalPosition({static_cast<float>(side) * 9.0f, -3.0f, 7.5f + 15.0f * static_cast<float>(i)});
            pillar->GetTransform().SetLocalScale({1.2f, 6.0f + 1.5f * static_cast<float>(i % 3), 1.2f});
            AddRenderer(*pillar, "Environment", {0.28f, 0.22f, 0.45f, 1}, "EnvPillar");
        }
    }
    art::DressEnvironmentPatch(w, *patch, kPatchLength);
    SceneObject* next = w.CreateObject("NextPatchPoint", patch);
    next->GetTransform().SetLocalPosition({0, 0, kPatchLength});
    // The gate stands halfway between two tiles: a ball put back on a tile after a continue
    // is never inside it, so it cannot pass the same gate twice.
    SceneObject* gate = w.CreateObject("PatchGate", patch);
    gate->GetTransform().SetLocalPosition({0, 0, kPatchLength * 0.5f + 2.5f});
    auto* volume = gate->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {30, 30, 0.5f};
    auto* streamer = gate->AddComponent<PatchScript>();
    streamer->InstPoint = next;
    streamer->Env_Patch = EnvironmentPatch();
    return patch;
}

engine::Template EnvironmentPatch() { return {"EnvPatch", BuildEnvironmentPatch}; }

SceneObject* BuildBall(World& world) {
    SceneObject* ball = world.CreateObject("Player");
    ball->SetTag("Player");
    ball->GetTransform().SetPosition({1.5f, 0, 0});
    ball->AddComponent<engine::MeshFilter>()->mesh = art::LoadMesh(world, "Ball");
    auto* look = ball->AddComponent<engine::MeshRenderer>();
    look->material = {"Ball", {1, 1, 1, 1}};
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = kBallRadius;

    // The alternative look of the special song, hidden until a run asks for it.
    SceneObject* alternative = world.CreateObject("AlternativeModel", ball);
    AddRenderer(*alternative, "AlternativeBall", art::kAlternativeBallMaterial, "AlternativeBall");
    alternative->SetActive(false);

    auto* player = ball->AddComponent<PlayerController>();
    player->speed = 1;  // one tile a hop: the track adds one tile per landing
    SceneObject* explosion = world.CreateObject("PlayerExplode");
    auto* burst = explosion->AddComponent<engine::ParticleSystem>();
    burst->main.startLifetime = 1.2f;
    burst->main.startColor = {1, 0.45f, 0.3f, 1};
    burst->burstCount = 48;
    explosion->SetActive(false);
    player->playerExplodeParticle = burst;
    return ball;
}
}  // namespace

void BuildGameScene(World& world) {
    AddPersistentManagers(world);
    world.App().barColor = ThemeBarColor(ThemeLookOf(world.Settings().GetInt("lastSelectedSong", 0)));
    BuildRunScreens(world);  // first after the managers: taps on buttons are read before the ball steers

    SceneObject* scores = world.CreateObject("ScoreManager");
    scores->AddComponent<MarquilGames::ScoreManager>();

    BuildBall(world);

    SceneObject* camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition(kCameraStart);
    camera->GetTransform().SetEulerAngles({38, 0, 0});
    camera->AddComponent<engine::Camera>();
    auto* follow = camera->AddComponent<CameraController>();

    // Passed tiles meet this volume and return to their pool; it rides with the camera.
    SceneObject* recycler = world.CreateObject("Recycler");
    recycler->SetTag("Respawn");
    recycler->GetTransform().SetPosition({kCameraStart.x, kTileY, kCameraStart.z - kRecyclerBehindCamera - 3});
    recycler->AddComponent<engine::Rigidbody>()->isKinematic = true;  // it meets still tiles
    auto* wall = recycler->AddComponent<engine::BoxCollider>();
    wall->isTrigger = true;
    // Deep, so a long frame that moves the camera far still meets every passed tile.
    wall->size = {40, 20, 6};
    recycler->GetTransform().SetParent(&camera->GetTransform(), true);

    // Old surroundings behind the camera are removed as they pass this volume.
    SceneObject* sweeper = world.CreateObject("Sweeper");
    sweeper->GetTransform().SetPosition({kCameraStart.x, 0, kCameraStart.z - kPatchLength});
    sweeper->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* sweep = sweeper->AddComponent<engine::BoxCollider>();
    sweep->isTrigger = true;
    sweep->size = {60, 60, 1};
    sweeper->AddComponent<utilityScript>();
    sweeper->GetTransform().SetParent(&camera->GetTransform(), true);

    SceneObject* start = BuildTile(world, "FirstGround");
    start->GetTransform().SetPositionAndRotation({1.5f, kTileY, 0}, engine::Quat::Euler(-11, 0, 0));

    SceneObject* firstPatch = world.Instantiate(EnvironmentPatch(), {0, 0, -10}, engine::Quat::Identity());
    firstPatch->SetName("EnvPatch");

    SceneObject* manager = world.CreateObject("GameManager");
    manager->AddComponent<engine::AudioSource>();
    auto* gm = manager->AddComponent<GameManager>();
    gm->firstGround = start;
    gm->groundPrefab = TileTemplate();
    gm->coinPrefab = CoinTemplate();
    gm->obstaclePrefab = ObstacleTemplate();
    gm->movingPlatformConfig = DifficultyBands();
    gm->fadingGroundPrefab = FadingGroundTemplate();
    gm->textMeshPrefab = TextMeshTemplate();
    gm->coinExplodePrefab = Burst("CoinExplode", {1, 0.85f, 0.25f, 1}, 0.6f, 16);
    gm->colorSplashPrefab = Burst("ColorSplash", {0.55f, 0.9f, 1, 1}, 0.8f, 32);
    gm->camControl = follow;
    gm->songBeats = SongBeats;

    // Before the themes: its first frame lays the seeded track, whose tiles the theme
    // driver's first frame then finds registered.
    SceneObject* startup = world.CreateObject("Startgame");
    startup->AddComponent<Startgame>();

    BuildThemes(world, *camera, start);
}

}  // namespace hop::content

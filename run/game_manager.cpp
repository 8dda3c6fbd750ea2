/*
 * Runs a round of the game: its state, the song, the track built from pooled tiles, coins and
 * obstacles, and the landing effects. ChangeMyOwnGameState has to come before CreatePath, because
 * it sets the ground height and currentZPos, the z of the last tile laid, from which the track
 * grows. A pooled copy counts as free while it is inactive, so a placed one has to be switched on,
 * and switching it off gives it back. A continue goes through SetContinueGame, which refills and
 * clears the track, sends the tiles to the centre and then sets Playing again.
 */
#include "run/game_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/small_sort.h"
#include "run/beat_mode.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"
#include "services/share_manager.h"
#include "engine/storage/stored_settings.h"
#include "run/score_manager.h"

namespace hop {

using engine::Quat;
using engine::Vec3;
using MarquilGames::ScoreManager;

namespace {
// Tiles lean back a little towards the camera.
constexpr float kTileTiltDegrees = -11;
// Where CreatePath resizes the body of a tile it places.
constexpr Vec3 kPlacedTileBodyScale{1.57f, 0.9f, 1.5f};
}  // namespace

void GameManager::Awake() { engine::TakeOverInstance(Instance, *this); }

void GameManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

void GameManager::SetGameState(hop::GameState state) {
    // Setting the current state again raises nothing. The field changes before the event, so a
    // listener that reads the state sees the new one.
    if (state == gameState) return;
    gameState = state;
    GameStateChanged.Raise(state);
}

// --- the song ------------------------------------------------------------------------------

void GameManager::playSong() {
    // Read at each call, so off the beat a newly chosen song comes in when the current one has
    // played out.
    int song = Settings().GetInt("lastSelectedSong", 0);
    std::string path = "Songs/" + std::to_string(song);
    auto* clip = GetWorld().Assets().Load<engine::AudioClip>(path);
    auto* source = Object().GetComponent<engine::AudioSource>();
    // A clip of zero length is refused as well: off the beat playSong would call itself again with
    // no time between, and on it there would be no pass to lay beats in.
    if (!clip || !source || clip->Length() <= 0) {
        // The run goes on in silence rather than stopping; the log says why.
        Log(run_log::kNoSong, "No song to play at " + path + "; the run stays silent");
        return;
    }
    if (beatMode_) {
        PlayOnBeats(song, *clip, *source);
        return;
    }
    source->PlayOneShot(clip, 1);
    Invoke(&GameManager::playSong, clip->Length());
}

void GameManager::PlayOnBeats(int song, engine::AudioClip& clip, engine::AudioSource& source) {
    // The song loops on the device, so its clock runs on through the repetitions without a
    // seam for the beats to slip on (a song chosen meanwhile plays from the next run).
    beats_ = BeatGrid::Of(songBeats ? songBeats(song) : engine::BeatAnalysis{}, clip.Length());
    if (beats_.Empty()) Log(run_log::kNoBeats, "No beats known for the run's song; the ball hops at its own pace");
    source.clip = &clip;
    source.loop = true;
    source.Play();
    // From here on SongSeconds reads this source; before a song has been started this way it gives
    // 0.
    song_ = &source;
}

double GameManager::SongSeconds() const { return song_ ? song_->PlayedSeconds() : 0; }

// --- the run -------------------------------------------------------------------------------

void GameManager::ChangeMyOwnGameState() {
    // Has to be read before playSong, which chooses by it between the looped song and the one
    // scheduled again after each play.
    beatMode_ = Settings().GetInt(kBeatModeKey, 0) == 1;
    playSong();
    if (ScoreManager::Instance) ScoreManager::Instance->Reset();
    SetGameState(hop::GameState::Prepare);

    const Vec3 start = firstGround ? firstGround->GetTransform().Position() : Vec3{};
    groundBottomPosition_ = start.y;
    // These members keep the values from the start of the run; CreateFadingGround reads the public
    // fields, so a change to those during a run shows in its effects but not here.
    groundLargeScale_ = groundLargeScale;
    objectFadingTime_ = objectFadingTime;
    reviveWaitTime_ = reviveWaitTime;
    currentZPos = start.z;
    isRevived_ = false;

    if (firstGround) {
        if (auto* tile = firstGround->GetComponent<PathController>()) listPathControl.items.push_back(tile);
    }
    // With the first tile at z = 0, pathSpace 5 and groundNumber 3, the tiles land at 5, 10 and
    // 15, and currentZPos ends at 15 for CreatePath to go on from. No coins, obstacles or motion
    // are drawn for these tiles.
    for (int i = 0; i < groundNumber; ++i) {
        PathController* tile = GetPathControl();
        if (!tile) break;
        engine::Transform& tr = tile->GetTransform();
        tr.SetPosition({1.5f, groundBottomPosition_, currentZPos + static_cast<float>(pathSpace)});
        tile->Object().SetActive(true);
        currentZPos = tr.Position().z;
    }
    isRestart = false;
    if (firstGround) firstGround->SetActive(true);
}

void GameManager::PlayGame() { SetGameState(hop::GameState::Playing); }
void GameManager::Revive() { SetGameState(hop::GameState::Revive); }
void GameManager::ChangeReviveBool() { isRevived_ = false; }

void GameManager::GameOver() {
    SetGameState(hop::GameState::GameOver);
    isRestart = true;
}

void GameManager::LoadScene(std::string sceneName, float delay) { StartRoutine(LoadingScene(std::move(sceneName), delay)); }

// The name is taken by value, so the routine's frame owns it through the wait; a reference could
// be left without its string once the caller has returned.
engine::Routine GameManager::LoadingScene(std::string sceneName, float delay) {
    co_await engine::Seconds{delay};
    GetWorld().LoadScene(sceneName);
}

// --- pools ---------------------------------------------------------------------------------

PathController* GameManager::GetPathControl() {
    return listPathControl.Take(GetWorld(), groundPrefab, Quat::Euler(kTileTiltDegrees, 0, 0));
}

CoinController* GameManager::GetCoinControl() { return listCoinControl.Take(GetWorld(), coinPrefab, Quat::Identity()); }

engine::SceneObject* GameManager::GetObstacle() { return listObstacle.Take(GetWorld(), obstaclePrefab, Quat::Identity()); }

// --- track generation ----------------------------------------------------------------------

const MovingPlatformConfig* GameManager::BandFor(int score) const {
    for (const MovingPlatformConfig& band : movingPlatformConfig) {
        // The lower bound belongs to the band and the upper does not: with bands 0 to 10 and 10 to
        // 20, a score of 10 falls in the second. Where bands overlap the first listed wins, and a
        // score outside them all gives null.
        if (band.MinScore <= score && score < band.MaxScore) return &band;
    }
    return nullptr;
}

void GameManager::PlaceOnSpot(engine::SceneObject& item, engine::Transform& spot, PathController& tile) {
    // Placed in the world first, then hung on the tile, so the item rides along when the tile
    // slides. Switching it on takes it out of the free copies.
    item.GetTransform().SetPosition(spot.Position());
    item.GetTransform().SetParent(&tile.GetTransform(), true);
    item.SetActive(true);
}

void GameManager::CreatePath() {
    // The early returns before the tile is placed leave currentZPos as it was; SetContinueGame
    // takes an unchanged value as the sign that no tile was laid.
    if (movingPlatformConfig.empty()) return;
    const int score = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
    const MovingPlatformConfig* band = BandFor(score);
    if (!band) return;

    engine::Random& rng = Rng();
    // The draws share one generator, so adding, dropping or moving one changes the track that
    // follows from the same generator state.
    const float amount = rng.Range(band->MinMovingAmount, band->MaxMovingAmount);
    PathController* tile = GetPathControl();
    if (!tile) return;
    engine::Transform& tr = tile->GetTransform();
    tr.SetPosition({amount, groundBottomPosition_, currentZPos + static_cast<float>(pathSpace)});
    if (engine::Transform* holder = tr.GetChild(0)) {
        if (engine::Transform* body = holder->GetChild(0)) body->SetLocalScale(kPlacedTileBodyScale);
    }
    currentZPos = tr.Position().z;
    // The tile goes live before its pickups: a pickup on a tile that is still inactive
    // would count as free, and the second obstacle of a blocked tile would take the first.
    tile->Object().SetActive(true);

    const float c = rng.Value();
    const float o = rng.Value();
    // Coin and obstacle are drawn separately: with frequencies 0.3 and 0.4, draws of 0.25 and 0.5
    // give a coin and no obstacle.
    const bool coin = c <= band->CoinFrequency;
    const bool obstacle = o <= band->ObstacleFrequency;
    engine::Transform& left = tile->leftPoint ? *tile->leftPoint : tr;
    engine::Transform& right = tile->rightPoint ? *tile->rightPoint : tr;
    auto placeCoin = [&](engine::Transform& spot) {
        if (CoinController* cc = GetCoinControl()) PlaceOnSpot(cc->Object(), spot, *tile);
    };
    auto placeObstacle = [&](engine::Transform& spot) {
        if (engine::SceneObject* ob = GetObstacle()) PlaceOnSpot(*ob, spot, *tile);
    };
    if (coin && obstacle) {
        // One draw settles both sides, so the two take opposite spots: 0.7 puts the coin right and
        // the obstacle left.
        const float r = rng.Value();
        placeCoin(r <= 0.5f ? left : right);
        placeObstacle(r <= 0.5f ? right : left);
    } else if (coin) {
        placeCoin(rng.Value() <= 0.5f ? left : right);
    } else if (obstacle) {
        // Half of the time both spots are blocked; a lone obstacle always stands on the right.
        if (rng.Value() <= 0.5f) {
            placeObstacle(left);
            placeObstacle(right);
        } else {
            placeObstacle(right);
        }
    }

    const float m = rng.Value();
    if (m > band->MovingFrequency) return;  // it stands still at x = amount
    Vec3 p = tr.Position();
    // A sliding tile begins at x = 0 and hands amount to Move, whereas a still one keeps amount as
    // its x. Height and z stay as placed, so the spacing along the track holds.
    tr.SetPosition({0, p.y, p.z});
    const float speed = rng.Range(band->MinMovingSpeed, band->MaxMovingSpeed);
    const int k = rng.Range(0, static_cast<int>(band->LerpType.size()));
    // The index relies on Range leaving out its upper end: three curves give k of 0, 1 or 2. An
    // empty list never uses k and passes Liner.
    tile->Move(amount, speed, band->LerpType.empty() ? LerpType::Liner : band->LerpType[static_cast<std::size_t>(k)]);
}

// --- landing effects -----------------------------------------------------------------------

void GameManager::CreateFadingGround(Vec3 pos, bool isHitCenter, engine::Transform* parent) {
    FadingGroundController* copy =
        listFadingGroundControl.Take(GetWorld(), fadingGroundPrefab, Quat::Euler(kTileTiltDegrees, 0, 0));
    if (!copy) return;
    copy->Object().SetActive(true);
    engine::Transform& tr = copy->GetTransform();
    tr.SetPosition(pos);
    // Ride on the landed tile's first child, so a sliding tile carries its copy along.
    if (parent) {
        if (engine::Transform* holder = parent->Root().GetChild(0)) tr.SetParent(holder, true);
    }
    // Comes after the parenting because FadingGround sets the local scale back to one, which by
    // then counts relative to the tile's child. A centre hit takes the large scale.
    copy->FadingGround(isHitCenter ? groundLargeScale : groundNormalScale, objectFadingTime);
}

void GameManager::CreateTextMesh(Vec3 pos, int bonusScore) {
    TextMeshController* text = listTextMeshControl.Take(GetWorld(), textMeshPrefab, Quat::Identity());
    if (!text) return;
    text->GetTransform().SetPosition(pos);
    text->Object().SetActive(true);
    text->SetScoreAndMoveUp(bonusScore, textMeshMovingUpSpeed);
}

void GameManager::PlayCoinExplode(Vec3 pos) {
    engine::ParticleSystem* par = listCoinExplodeParticle.Take(GetWorld(), coinExplodePrefab, Quat::Identity());
    if (!par) return;
    par->GetTransform().SetPosition(pos);
    par->Object().SetActive(true);
    StartRoutine(PlayParticle(par));
}

void GameManager::PlayColorSplash(Vec3 pos) {
    engine::ParticleSystem* par = listColorSplashParticle.Take(GetWorld(), colorSplashPrefab, Quat::Identity());
    if (!par) return;
    par->GetTransform().SetPosition(pos);
    par->GetTransform().SetRotation(Quat::Euler(270, 0, 0));
    par->Object().SetActive(true);
    StartRoutine(PlayParticle(par));
}

engine::Routine GameManager::PlayParticle(engine::ParticleSystem* par) {
    par->Play();
    // One particle lifetime after the start the system is switched off, which frees it for a later
    // Take. The routine keeps a plain pointer through the wait, so the copy has to stay alive
    // until then.
    co_await engine::Seconds{par->main.startLifetime};
    par->Object().SetActive(false);
}

// --- the continue --------------------------------------------------------------------------

void GameManager::SetContinueGame() {
    // Stays true until ChangeReviveBool or the start of the next run clears it.
    isRevived_ = true;
    // Every miss leaves the track one tile shorter ahead of the ball, which comes back where
    // it fell; after enough continues nothing would be left to land on. Top the track up to
    // the length a run starts with, before the clearing below so the new tiles come clean.
    if (const PlayerController* ball = PlayerController::Instance) {
        // With lastZPos 100, groundNumber 10 and pathSpace 5 the track should reach 150; from
        // currentZPos 130 that takes four tiles, at 135, 140, 145 and 150.
        const float wanted = ball->lastZPos + static_cast<float>(groundNumber * pathSpace);
        while (currentZPos < wanted) {
            const float before = currentZPos;
            CreatePath();
            if (currentZPos == before) break;  // no band for this score: nothing more to add
        }
    }
    // Everything standing on the track goes; the copies stay on their tiles, free again.
    for (CoinController* coin : listCoinControl.items) {
        if (coin->Object().ActiveInHierarchy()) coin->Object().SetActive(false);
    }
    for (engine::SceneObject* obstacle : listObstacle.items) {
        if (obstacle->ActiveInHierarchy()) obstacle->SetActive(false);
    }
    // The camera is given the same time as the tiles, and play resumes 0.1 seconds after that time
    // is up.
    if (camControl) camControl->MoveToCenter(pathMovingTime);
    StartRoutine(MoveAllPathsToCenter());
}

// Searches the scene instead of listPathControl and takes the tiles that are active and whose
// component is enabled: tiles found at z 15, 5 and 10 come back as 5, 10, 15.
std::vector<PathController*> GameManager::ArrangedList() {
    std::vector<PathController*> remaining;
    GetWorld().ForEachObject([&](engine::SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (auto* tile = o.GetComponent<PathController>(); tile && tile->IsActiveAndEnabled()) remaining.push_back(tile);
    });
    // Nearest first; among equal z the one found first keeps its place.
    engine::StableSmallSort(remaining.begin(), remaining.end(), [](PathController* a, PathController* b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    return remaining;
}

engine::Routine GameManager::MoveAllPathsToCenter() {
    for (PathController* tile : ArrangedList()) tile->MoveToCenter(pathMovingTime);
    // The extra 0.1 seconds leaves the slides room to finish before the state goes back to
    // Playing, which also lets the camera follow the ball again.
    co_await engine::Seconds{pathMovingTime + 0.1f};
    PlayGame();
}

// --- the screenshot ------------------------------------------------------------------------

std::shared_ptr<const engine::Texture> GameManager::LoadedScrenshot() {
    MarquilGames::ShareManager* share = MarquilGames::ShareManager::Instance;
    // Both failures give null with a log entry of their own, so callers have to test the result.
    if (!share || share->ScreenshotPath().empty()) {
        Log(run_log::kNoScreenshot, "No screenshot has been taken yet");
        return nullptr;
    }
    std::shared_ptr<const engine::Texture> picture = GetWorld().CapturedPicture(share->ScreenshotPath());
    if (!picture) Log(run_log::kScreenshotNotCaptured, "The screenshot " + share->ScreenshotPath() + " was not captured");
    return picture;
}

// --- tools ---------------------------------------------------------------------------------

void GameManager::Inspect(engine::FieldWriter& w) const {
    w.Field("gameState", ToString(gameState));
    w.Field("reviveWaitTime", reviveWaitTime);
    w.Field("groundLargeScale", groundLargeScale);
    w.Field("objectFadingTime", objectFadingTime);
    w.Field("firstGround", firstGround);
    w.Field("pathSpace", pathSpace);
    w.Field("groundNumber", groundNumber);
    w.Field("currentZPos", currentZPos);
    w.Field("groundPrefab", groundPrefab.name);
    w.BeginList("movingPlatformConfig");
    for (const MovingPlatformConfig& band : movingPlatformConfig) {
        w.BeginRecord("");
        w.Field("MinScore", band.MinScore);
        w.Field("MaxScore", band.MaxScore);
        w.Field("CoinFrequency", band.CoinFrequency);
        w.Field("ObstacleFrequency", band.ObstacleFrequency);
        w.Field("MovingFrequency", band.MovingFrequency);
        w.Field("MinMovingAmount", band.MinMovingAmount);
        w.Field("MaxMovingAmount", band.MaxMovingAmount);
        w.Field("MinMovingSpeed", band.MinMovingSpeed);
        w.Field("MaxMovingSpeed", band.MaxMovingSpeed);
        w.BeginList("LerpType");
        for (LerpType l : band.LerpType) w.Field("", ToString(l));
        w.EndList();
        w.EndRecord();
    }
    w.EndList();
    w.Field("coinPrefab", coinPrefab.name);
    w.Field("obstaclePrefab", obstaclePrefab.name);
    w.Field("listPathControl", static_cast<int>(listPathControl.items.size()));
    w.Field("listCoinControl", static_cast<int>(listCoinControl.items.size()));
    w.Field("listObstacle", static_cast<int>(listObstacle.items.size()));
    w.Field("groundNormalScale", groundNormalScale);
    w.Field("textMeshMovingUpSpeed", textMeshMovingUpSpeed);
    w.Field("fadingGroundPrefab", fadingGroundPrefab.name);
    w.Field("coinExplodePrefab", coinExplodePrefab.name);
    w.Field("textMeshPrefab", textMeshPrefab.name);
    w.Field("colorSplashPrefab", colorSplashPrefab.name);
    w.Field("listFadingGroundControl", static_cast<int>(listFadingGroundControl.items.size()));
    w.Field("listTextMeshControl", static_cast<int>(listTextMeshControl.items.size()));
    w.Field("listCoinExplodeParticle", static_cast<int>(listCoinExplodeParticle.items.size()));
    w.Field("listColorSplashParticle", static_cast<int>(listColorSplashParticle.items.size()));
    w.Field("pathMovingTime", pathMovingTime);
    w.Field("camControl", static_cast<const engine::Component*>(camControl));
    w.Field("GameState", ToString(gameState));
    // This and the next three come from the start of the run, so they can differ from the public
    // fields above once those are changed.
    w.Field("GroundBottomPosition", groundBottomPosition_);
    w.Field("GroundLargeScale", groundLargeScale_);
    w.Field("ObjectFadingTime", objectFadingTime_);
    w.Field("ReviveWaitTime", reviveWaitTime_);
    w.Field("IsRevived", isRevived_);
    w.Field("isRestart", isRestart);
    if (BeatMode()) {  // a run off the beat shows what it always showed
        w.Field("BeatMode", true);
        w.Field("BeatsPerPass", static_cast<int>(beats_.BeatsPerPass()));
        w.Field("SongSeconds", SongSeconds());
    }
}

bool GameManager::Call(std::string_view method, const engine::CallArgs& args) {
    // Handled apart because it takes two arguments, a name and a delay; the operations in the
    // table take none.
    if (method == "LoadScene") {
        args.Expect(2);
        LoadScene(args.String(0), args.Float(1));
        return true;
    }
    static const engine::NamedOperation<GameManager> kOperations[] = {
        {"ChangeMyOwnGameState", &GameManager::ChangeMyOwnGameState},
        {"CreatePath", &GameManager::CreatePath},
        {"PlayGame", &GameManager::PlayGame},
        {"Revive", &GameManager::Revive},
        {"ChangeReviveBool", &GameManager::ChangeReviveBool},
        {"GameOver", &GameManager::GameOver},
        {"SetContinueGame", &GameManager::SetContinueGame},
    };
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop

// The worst frame of a play-through, played as a player plays it, every frame drawn offscreen
// and waited for: the start-up scene, the menu, a run with a continue (the rewarded video
// watched) and a declined one (the interstitial closed), the game over screen, and a replay
// that ends in a third death. Each frame belongs to a phase: "play" is the first run's play,
// "replay" the second run from its scene load to its death. Beside the worst, measured in the
// same run: the median frame of steady play and a frame that only clears the same target, the
// floors a frame cannot go under.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay_bot.h"
#include "bench/gl_target.h"
#include "bench/gl_upload_counter.h"
#include "content/art_ahead.h"
#include "content/scenes.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/platform/disk_files.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/platform_services.h"
#include "engine/platform/house/house_ads.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "run/game_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
using hop::GameState;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// --- the platform --------------------------------------------------------------------------

/// The headless platform's services, but with the desktop's file store: the death's picture
/// is encoded and written on the store's own thread, as the desktop game does it.
class BackgroundWriteServices final : public engine::PlatformServices {
    HOP_TYPE_ID(BackgroundWriteServices, engine::PlatformServices)
    explicit BackgroundWriteServices(engine::World& world) : recorded_(world) {}

    engine::UrlOpener& Urls() override { return recorded_.Urls(); }
    engine::NativeSharePlugin& NativeShare() override { return recorded_.NativeShare(); }
    engine::TextSharePlugin& TextShare() override { return recorded_.TextShare(); }
    engine::ShareIntentLauncher& Intents() override { return recorded_.Intents(); }
    engine::Analytics& GetAnalytics() override { return recorded_.GetAnalytics(); }
    engine::DisplayMetricsSource& Display() override { return recorded_.Display(); }
    engine::WallClock& Clock() override { return recorded_.Clock(); }
    engine::FileStore& Files() override { return files_; }

private:
    engine::HeadlessPlatformServices recorded_;
    engine::DiskFileStore files_{engine::DiskFileStore::Writes::InBackground};
};

/// The game as the desktop runs it, drawn offscreen: every frame is drawn at the world's
/// screen size and waited for (glFinish), so a frame's time is the one the player waits.
class OffscreenPlatform final : public engine::HeadlessPlatform {
public:
    /// Null, saying why in `error`, without a GL ES 3 context.
    static std::unique_ptr<OffscreenPlatform> Create(const std::filesystem::path& dataFolder, std::string& error) {
        std::unique_ptr<OffscreenPlatform> p(new OffscreenPlatform(dataFolder));
        p->context_ = engine::OffscreenGlContext::Create(error);
        if (!p->context_) return nullptr;
        p->renderer_ = std::make_unique<engine::GlRenderer>();
        if (!p->renderer_->Init()) {
            error = "the renderer could not start: " + p->renderer_->Error();
            return nullptr;
        }
        return p;
    }
    ~OffscreenPlatform() override {
        if (context_) context_->MakeCurrent();  // GL objects go while their context is current
        renderer_.reset();
    }

    std::unique_ptr<engine::PlatformServices> MakeServices(engine::World& world) override {
        return std::make_unique<BackgroundWriteServices>(world);
    }
    void Draw(engine::World& world) override {
        const auto start = Clock::now();
        const engine::ScreenSize& screen = world.Screen();
        if (!context_->BindTarget(screen.width, screen.height, targetError_)) return;
        renderer_->Render(world, screen.width, screen.height);
        glFinish();
        drawMs_ += MsSince(start);
        ++draws_;
    }
    std::optional<engine::Texture> CaptureScreen(engine::World& world) override {
        ++captures_;
        return renderer_->Capture(world);
    }

    /// A frame that only clears the same target and waits for it: the floor under any frame.
    double ClearFrameMs(const engine::ScreenSize& screen) {
        const auto start = Clock::now();
        if (!context_->BindTarget(screen.width, screen.height, targetError_)) return 0;
        glClearColor(0.1f, 0.1f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        return MsSince(start);
    }

    const engine::RenderStats& Stats() const { return renderer_->Stats(); }
    const std::string& TargetError() const { return targetError_; }
    /// Time spent drawing, draws and screen captures so far.
    double DrawMs() const { return drawMs_; }
    int Draws() const { return draws_; }
    int Captures() const { return captures_; }

private:
    explicit OffscreenPlatform(const std::filesystem::path& dataFolder) : HeadlessPlatform(dataFolder) {}

    std::unique_ptr<engine::OffscreenGlContext> context_;
    std::unique_ptr<engine::GlRenderer> renderer_;
    std::string targetError_;
    double drawMs_ = 0;
    int draws_ = 0;
    int captures_ = 0;
};

// --- what is measured ----------------------------------------------------------------------

enum class Phase { Startup, EnteringMenu, Menu, EnteringRun, Play, Death, Continue, GameOver, Replay, kCount };

constexpr std::array<const char*, static_cast<std::size_t>(Phase::kCount)> kPhaseNames{
    "startup", "entering_menu", "menu", "entering_run", "play", "death", "continue", "game_over", "replay"};

const char* NameOf(Phase phase) { return kPhaseNames[static_cast<std::size_t>(phase)]; }

/// One displayed frame: everything the player waits for between two pictures.
struct FrameRecord {
    int index = 0;
    Phase phase = Phase::Startup;
    double ms = 0;      ///< the whole frame: the step, the draw, the wait for the driver
    double drawMs = 0;  ///< of which the draw and the wait
    double cpuMs = 0;   ///< this thread's CPU time in the frame: a long frame with little is a wait
    int drawCalls = 0;
    int textureUploads = 0;
    std::int64_t textureBytes = 0;  ///< pixels sent to the GL; RenderStats will say it itself one day
    std::int64_t bufferBytes = 0;   ///< vertices, indices and instances sent to the GL
    bool captured = false;          ///< the death's picture was read back in this frame
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

/// The worst, the median and the per-frame counts of a set of frames.
struct Summary {
    int frames = 0;
    const FrameRecord* worst = nullptr;
    double medianMs = 0;
    /// The most CPU time this thread spent in one frame (maybe another frame than the worst):
    /// the game's and the driver's own work, which a busy machine does not inflate.
    double cpuMaxMs = 0;
    int drawCallsMax = 0;
    double drawCallsMean = 0;
    int uploadsMax = 0;
    double uploadsMean = 0;
    std::int64_t textureBytesMax = 0;
    std::int64_t bufferBytesMax = 0;
    std::int64_t uploadBytesTotal = 0;  ///< textures and buffers
};

Summary Summarise(const std::vector<FrameRecord>& frames, const std::function<bool(const FrameRecord&)>& keep) {
    Summary s;
    std::vector<double> ms;
    double drawCalls = 0, uploads = 0;
    for (const FrameRecord& f : frames) {
        if (!keep(f)) continue;
        ++s.frames;
        ms.push_back(f.ms);
        if (!s.worst || f.ms > s.worst->ms) s.worst = &f;
        s.cpuMaxMs = std::max(s.cpuMaxMs, f.cpuMs);
        s.drawCallsMax = std::max(s.drawCallsMax, f.drawCalls);
        s.uploadsMax = std::max(s.uploadsMax, f.textureUploads);
        s.textureBytesMax = std::max(s.textureBytesMax, f.textureBytes);
        s.bufferBytesMax = std::max(s.bufferBytesMax, f.bufferBytes);
        s.uploadBytesTotal += f.textureBytes + f.bufferBytes;
        drawCalls += f.drawCalls;
        uploads += f.textureUploads;
    }
    if (s.frames == 0) return s;
    s.medianMs = Median(std::move(ms));
    s.drawCallsMean = drawCalls / s.frames;
    s.uploadsMean = uploads / s.frames;
    return s;
}

// --- the player ----------------------------------------------------------------------------

/// Put into each scene as it loads: it goes with the scene, so its going marks the frame that
/// loaded the next one (a replay loads the same scene again, so the scene's name cannot tell).
/// The flag is shared: the world may outlive the player that watches it.
class SceneLoadWatch final : public engine::Component {
    HOP_COMPONENT(SceneLoadWatch)
public:
    std::shared_ptr<bool> unloaded;

protected:
    void OnDestroy() override {
        if (unloaded) *unloaded = true;
    }
};

/// Why the play-through stopped short of where it was going.
struct Stuck {
    std::string why;
};

/// Plays the game frame by frame as the desktop runs it (the platform's frame with one fixed
/// step, the last one drawn), through taps, drags and the bot, noting every frame.
class Player {
public:
    Player(engine::World& world, OffscreenPlatform& platform) : world_(world), platform_(platform), driver_(world) {
        driver_.beforeStep = [this](engine::World& w) {
            if (steering_) bot_.BeforeStep(w);
        };
    }

    /// Loads the start-up scene and draws its first frame: the app's start, as the player
    /// waits for its first picture (the scene's build counts in that frame).
    void Start() {
        const double cpuStart = hop::bench::ThreadCpuMs();
        const auto start = Clock::now();
        if (!world_.LoadSceneNow(hop::content::kStartupScene)) throw Stuck{"there is no start-up scene"};
        WatchScene();
        Frame(MsSince(start), hop::bench::ThreadCpuMs() - cpuStart);
        ExpectScene("Startup");
    }

    /// One displayed frame in the current phase. A frame that loads a scene starts the
    /// phase of entering it; a frame that sees the ball die starts the death's.
    void Frame(double alreadyWaitedMs = 0, double alreadySpentCpuMs = 0) {
        const double drawBefore = platform_.DrawMs();
        const int drawsBefore = platform_.Draws();
        const int capturesBefore = platform_.Captures();
        const hop::bench::GlUploadBytes bytesBefore = hop::bench::GlUploadBytesSoFar();
        platform_.Advance(engine::FrameDriver::kStep);
        const double cpuStart = hop::bench::ThreadCpuMs();
        const auto start = Clock::now();
        engine::RunFrame(world_, platform_, driver_);
        ahead_.Paint(world_);  // as the desktop game's loop does, in the time the frame leaves over
        const double ms = MsSince(start) + alreadyWaitedMs;
        const double cpuMs = hop::bench::ThreadCpuMs() - cpuStart;
        if (platform_.Draws() == drawsBefore) {
            throw Stuck{"frame " + std::to_string(frames_.size()) + " was not drawn: " + platform_.TargetError()};
        }
        const hop::bench::GlUploadBytes bytes = hop::bench::GlUploadBytesSoFar();
        FrameRecord f;
        f.index = static_cast<int>(frames_.size());
        f.ms = ms;
        f.drawMs = platform_.DrawMs() - drawBefore;
        f.cpuMs = cpuMs + alreadySpentCpuMs;
        const engine::RenderStats& stats = platform_.Stats();
        f.drawCalls = stats.drawCalls;
        f.textureUploads = stats.textureUploads;
        // Counted at the GL's entry points, a check on what RenderStats says it sent.
        f.textureBytes = bytes.texture - bytesBefore.texture;
        f.bufferBytes = bytes.buffer - bytesBefore.buffer;
        f.captured = platform_.Captures() != capturesBefore;
        if (sceneUnloaded_ && *sceneUnloaded_) {
            WatchScene();
            phase_ = enteringPhase_;
            enteringFramesLeft_ = enteringFrames_ < 0 ? -1 : enteringFrames_ + 1;  // the load's own frame too
        }
        // The death's picture is taken in the frame the ball dies; the run leaves play after it.
        if (alive_ && (f.captured || State() != GameState::Playing)) {
            alive_ = false;
            phase_ = Phase::Death;
        }
        f.phase = phase_;
        frames_.push_back(f);
        if (phase_ == enteringPhase_ && enteringFramesLeft_ > 0 && --enteringFramesLeft_ == 0) phase_ = afterEntering_;
    }

    /// Frames until `done` holds, at most `most`; stuck, saying `what` was awaited, if it never does.
    void FramesUntil(int most, const char* what, const std::function<bool()>& done) {
        for (int i = 0; i < most; ++i) {
            if (done()) return;
            Frame();
        }
        if (!done()) throw Stuck{std::string(what) + " did not come within " + std::to_string(most) + " frames"};
    }
    /// The player looks for `frames` frames before doing anything.
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }

    /// A tap on a button at the point a player would press it.
    void Tap(const std::string& path) {
        engine::SceneObject* object = world_.FindPath(path);
        if (!object) throw Stuck{"no " + path + " to tap"};
        const engine::TapPoint tap = engine::FindTapPoint(*object);
        if (!tap) throw Stuck{"cannot tap " + path + ": " + tap.error};
        world_.GetInput().QueuePointerDown(tap.point.x, tap.point.y);
        world_.GetInput().QueuePointerUp();
        Frame();
    }

    /// A tap on the ad card's close button, once it shows one.
    void TapAdClose() {
        engine::SceneObject* close = world_.FindPath("AdsManager/AdCard/Shade/Panel/Close");
        if (!close || !close->ActiveInHierarchy()) throw Stuck{"the ad card shows no close button"};
        const engine::Vec2 at = close->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        world_.GetInput().QueuePointerDown(at.x, at.y);
        world_.GetInput().QueuePointerUp();
        Frame();
    }

    /// The run is under way: the bot plays `frames` frames, or until the ball dies on its own.
    void Play(int frames) {
        if (State() != GameState::Playing) throw Stuck{std::string("no play: the run is in ") + hop::ToString(State())};
        phase_ = phase_ == Phase::Replay ? Phase::Replay : Phase::Play;
        alive_ = true;
        steering_ = true;
        for (int i = 0; i < frames && alive_; ++i) Frame();
        steering_ = false;
        bot_.Release(world_);
    }

    /// The ball dies: dragged off the track unless it already fell, then the frames until
    /// the revive screen is up. The death's frames are their own phase from the frame that
    /// took the death's picture (or left play) on.
    void Die() {
        const engine::ScreenSize& screen = world_.Screen();
        const float y = 0.5f * static_cast<float>(screen.height);
        for (int i = 0; i < 3 && alive_; ++i) {
            world_.GetInput().QueuePointerDown(0.93f * static_cast<float>(screen.width), y);
            Frame();
            world_.GetInput().QueuePointerMove(0.18f * static_cast<float>(screen.width), y);
            Frame();
            world_.GetInput().QueuePointerUp();
        }
        FramesUntil(120, "a death", [this] { return !alive_; });
        FramesUntil(90, "the revive screen after a death", [this] { return Active("Canvas/Revive"); });
        ++deaths_;
    }

    void SetPhase(Phase phase) { phase_ = phase; }
    /// From the next scene load on: the load's frame and `frames` after it are `entering`, then
    /// `after`; without `after`, every frame is `entering` until the next SetPhase.
    void ExpectSceneLoad(Phase entering, std::optional<std::pair<int, Phase>> after = std::nullopt) {
        enteringPhase_ = entering;
        enteringFrames_ = after ? after->first : -1;
        afterEntering_ = after ? after->second : entering;
    }
    void ExpectScene(const char* name) {
        const engine::SceneEntry* scene = world_.ActiveScene();
        if (!scene || scene->name != name) {
            throw Stuck{std::string("the ") + name + " scene is not up (" + (scene ? scene->name : "none") + " is)"};
        }
    }
    bool InScene(const char* name) const { return world_.ActiveScene() && world_.ActiveScene()->name == name; }
    bool Active(const std::string& path) const {
        const engine::SceneObject* o = world_.FindPath(path);
        return o && o->ActiveInHierarchy();
    }
    /// The run is in `state` (false without a run).
    bool InState(GameState state) const {
        return hop::GameManager::Instance && hop::GameManager::Instance->GameState() == state;
    }
    GameState State() const {
        if (!hop::GameManager::Instance) throw Stuck{"no run: the game scene is not up"};
        return hop::GameManager::Instance->GameState();
    }
    /// The full-screen ad on screen, if any.
    std::optional<engine::AdCard> AdOnScreen() const {
        const engine::SceneObject* ads = world_.FindPath("AdsManager");
        const engine::HouseAds* house = ads ? ads->GetComponent<engine::HouseAds>() : nullptr;
        if (!house || !house->network) throw Stuck{"no house ad network: the ads manager is missing"};
        return house->network->OnScreen();
    }
    bool Revived() const { return hop::GameManager::Instance && hop::GameManager::Instance->IsRevived(); }

    const std::vector<FrameRecord>& Recorded() const { return frames_; }
    int Deaths() const { return deaths_; }

private:
    void WatchScene() {
        sceneUnloaded_ = std::make_shared<bool>(false);
        world_.CreateObject("SceneLoadWatch")->AddComponent<SceneLoadWatch>()->unloaded = sceneUnloaded_;
    }

    engine::World& world_;
    OffscreenPlatform& platform_;
    engine::FrameDriver driver_;
    hop::content::ArtAhead ahead_;
    hop::app::AutoplayBot bot_{7, hop::app::BotLevel::Expert};
    bool steering_ = false;
    bool alive_ = false;  // a life is under way: its death is still to come
    std::shared_ptr<bool> sceneUnloaded_;
    int deaths_ = 0;
    Phase phase_ = Phase::Startup;
    Phase enteringPhase_ = Phase::Startup;
    Phase afterEntering_ = Phase::Startup;
    int enteringFrames_ = -1;     // -1: until told otherwise
    int enteringFramesLeft_ = -1;
    std::vector<FrameRecord> frames_;
};

// How long the player looks before tapping, and how long the bot plays each life.
constexpr int kLookFrames = 30;
constexpr int kLifeFrames = 120;
// The new scene's first frames, where its first draws, uploads and start-ups fall.
constexpr int kEnteringFrames = 10;

/// Start-up, menu, a run with a continue and a decline, game over, a replay to a third death.
void PlayThrough(Player& p) {
    p.Start();
    // The start-up scene goes on to the menu by itself.
    p.ExpectSceneLoad(Phase::EnteringMenu, {{kEnteringFrames, Phase::Menu}});
    p.FramesUntil(9 * 60, "the menu after the start-up scene", [&] { return !p.InScene("Startup"); });
    p.ExpectScene("MainMenu");
    if (!p.Active("Canvas/MainMenuPanel/PlayBtn")) throw Stuck{"the menu shows no play button"};
    p.Idle(kLookFrames);

    p.ExpectSceneLoad(Phase::EnteringRun);  // until the tap on play
    p.Tap("Canvas/MainMenuPanel/PlayBtn");
    p.FramesUntil(5 * 60, "the game scene after the menu's play", [&] { return p.InScene("Game"); });
    p.FramesUntil(30, "the run waiting for the player to start", [&] { return p.InState(GameState::Prepare); });
    p.Idle(kLookFrames / 2);
    p.Tap("Canvas/PlayBtn");
    if (p.State() != GameState::Playing) throw Stuck{"the tap on play did not start the run"};

    // The first death: the player watches the video and goes on.
    p.Play(kLifeFrames);
    p.Die();
    p.Idle(kLookFrames / 2);
    p.SetPhase(Phase::Continue);
    p.Tap("Canvas/Revive/WatchVideoBtn");
    const std::optional<engine::AdCard> video = p.AdOnScreen();
    if (!video || video->kind != engine::AdKind::Rewarded) throw Stuck{"the revive screen showed no rewarded video"};
    p.FramesUntil(10 * 60, "the end of the rewarded video", [&] { return !p.AdOnScreen(); });
    p.FramesUntil(3 * 60, "play again after the video", [&] { return p.State() == GameState::Playing; });
    if (!p.Revived()) throw Stuck{"the run went on without the continue"};

    // The second death: no thanks, the interstitial closed, the game over screen.
    p.Play(kLifeFrames);
    p.Die();
    p.Idle(kLookFrames / 2);
    p.SetPhase(Phase::GameOver);
    p.Tap("Canvas/Revive/NoThanksBtn");
    const std::optional<engine::AdCard> interstitial = p.AdOnScreen();
    if (!interstitial || interstitial->kind != engine::AdKind::Interstitial) {
        throw Stuck{"declining the continue showed no interstitial"};
    }
    p.FramesUntil(5 * 60, "the interstitial's close button", [&] { return p.Active("AdsManager/AdCard/Shade/Panel/Close"); });
    p.Idle(kLookFrames / 4);
    p.TapAdClose();
    if (p.AdOnScreen()) throw Stuck{"the tap on the close button left the interstitial up"};
    p.FramesUntil(60, "the game over screen", [&] { return p.Active("Canvas/GameOver/RestartBtn"); });
    if (!p.Active("Canvas/GameOver/Screenshot")) throw Stuck{"the game over screen shows no picture of the death"};
    p.Idle(kLookFrames);

    // The replay: the scene loads again and the second run ends in the third death.
    p.ExpectSceneLoad(Phase::Replay);
    p.Tap("Canvas/GameOver/RestartBtn");
    p.FramesUntil(3 * 60, "the replay's scene load", [&] { return p.Recorded().back().phase == Phase::Replay; });
    p.FramesUntil(30, "the replay waiting for the player to start", [&] { return p.InState(GameState::Prepare); });
    p.Idle(kLookFrames / 2);
    p.Tap("Canvas/PlayBtn");
    if (p.State() != GameState::Playing) throw Stuck{"the tap on play did not start the replay"};
    p.Play(kLifeFrames);
    p.Die();
    p.Idle(kLookFrames / 2);
    p.SetPhase(Phase::GameOver);
    p.Tap("Canvas/Revive/SkipBtn");
    p.FramesUntil(60, "the game over screen after the replay", [&] { return p.Active("Canvas/GameOver/RestartBtn"); });
    p.Idle(kLookFrames / 2);
}

double Kb(std::int64_t bytes) { return static_cast<double>(bytes) / 1024.0; }

void PrintHeader() {
    std::printf("  %-14s %6s %9s %6s %8s %7s %9s %11s %6s %6s %8s %9s %9s\n", "phase", "frames", "worst_ms", "frame",
                "draw_ms", "cpu_ms", "median_ms", "max_cpu_ms", "draws", "mean", "uploads", "tex_kb", "buf_kb");
}

/// A phase's row: its worst frame (where it was, how much of it the draw and how much CPU),
/// its median, and the most CPU, draw calls, texture uploads and bytes sent in any of its frames.
void PrintRow(const char* name, const Summary& s) {
    const FrameRecord& w = *s.worst;
    std::printf("  %-14s %6d %9.2f %6d %8.2f %7.2f %9.2f %11.2f %6d %6.1f %8d %9.1f %9.1f\n", name, s.frames, w.ms,
                w.index, w.drawMs, w.cpuMs, s.medianMs, s.cpuMaxMs, s.drawCallsMax, s.drawCallsMean, s.uploadsMax, Kb(s.textureBytesMax),
                Kb(s.bufferBytesMax));
}

void PrintFrame(const FrameRecord& f) {
    std::printf("    frame %5d %-14s %8.2f ms (draw %7.2f ms, cpu %7.2f ms)  %2d draws  %d uploads  tex %8.1f KB  buf %7.1f KB%s\n",
                f.index, NameOf(f.phase), f.ms, f.drawMs, f.cpuMs, f.drawCalls, f.textureUploads, Kb(f.textureBytes),
                Kb(f.bufferBytes), f.captured ? "  (the death's picture)" : "");
}

void BM_PlaythroughWorstFrame(benchmark::State& state) {
    char folderTemplate[] = "/tmp/hop-playthrough-bench-XXXXXX";
    if (!::mkdtemp(folderTemplate)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path folder = folderTemplate;
    std::string error;
    std::unique_ptr<OffscreenPlatform> platform = OffscreenPlatform::Create(folder, error);
    if (!platform) {
        std::filesystem::remove_all(folder);
        state.SkipWithError(("no GL ES 3 context: " + error).c_str());
        return;
    }
    std::vector<FrameRecord> frames;
    std::vector<double> clears;
    std::string stuck;
    int deaths = 0;
    for (auto _ : state) {
        engine::World world(engine::WorldServicesOf(*platform));
        world.Log().SetKeeping(false);
        engine::InstallPlatform(world, *platform);
        world.Rng().Seed(7);
        hop::content::Install(world);
        Player player(world, *platform);
        try {
            PlayThrough(player);
        } catch (const Stuck& s) {
            stuck = s.why + " (frame " + std::to_string(player.Recorded().size()) + ")";
        }
        frames = player.Recorded();
        deaths = player.Deaths();
        // The same target, only cleared: what any frame costs at the least.
        for (int i = 0; i < 120; ++i) clears.push_back(platform->ClearFrameMs(world.Screen()));
        if (engine::PlatformServices* services = engine::FindPlatformServices(world)) services->Files().Finish();
    }
    platform.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!stuck.empty()) {
        state.SkipWithError(("the play-through did not reach its end: " + stuck).c_str());
        return;
    }

    const Summary all = Summarise(frames, [](const FrameRecord&) { return true; });
    std::printf("Play-through: %d frames, %d deaths. Per phase: the worst frame, the median, the most CPU, draw calls"
                " (and their mean), texture uploads and KB sent to the GL (textures, buffers) in one frame:\n",
                all.frames, deaths);
    PrintHeader();
    for (std::size_t i = 0; i < kPhaseNames.size(); ++i) {
        const Phase phase = static_cast<Phase>(i);
        const Summary s = Summarise(frames, [phase](const FrameRecord& f) { return f.phase == phase; });
        if (!s.worst) {
            state.SkipWithError((std::string("the play-through never reached the phase ") + NameOf(phase)).c_str());
            return;
        }
        PrintRow(NameOf(phase), s);
        state.counters[std::string(NameOf(phase)) + "_worst_ms"] = s.worst->ms;
    }
    PrintRow("all", all);
    std::vector<const FrameRecord*> worst;
    for (const FrameRecord& f : frames) worst.push_back(&f);
    const std::size_t shown = std::min<std::size_t>(8, worst.size());
    std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(shown), worst.end(),
                      [](const FrameRecord* a, const FrameRecord* b) { return a->ms > b->ms; });
    std::printf("  the %zu worst frames:\n", shown);
    for (std::size_t i = 0; i < shown; ++i) PrintFrame(*worst[i]);
    std::printf("  the deaths' frames (each reads back the frame for the game over screen):\n");
    for (const FrameRecord& f : frames) {
        if (f.captured) PrintFrame(f);
    }
    const double playMedian = Summarise(frames, [](const FrameRecord& f) { return f.phase == Phase::Play; }).medianMs;
    const double clearMedian = Median(clears);
    std::printf("  worst frame %.2f ms: frame %d (%s). Floors: steady play's median %.2f ms; a frame that only clears"
                " the same target %.2f ms\n",
                all.worst->ms, all.worst->index, NameOf(all.worst->phase), playMedian, clearMedian);
    std::fflush(stdout);

    state.counters["worst_ms"] = all.worst->ms;
    state.counters["worst_frame"] = all.worst->index;
    state.counters["worst_phase"] = static_cast<double>(all.worst->phase);
    state.counters["worst_cpu_ms"] = all.cpuMaxMs;
    state.counters["median_ms"] = all.medianMs;
    state.counters["play_median_ms"] = playMedian;
    state.counters["clear_frame_ms"] = clearMedian;
    state.counters["draw_calls_max"] = all.drawCallsMax;
    state.counters["draw_calls_mean"] = all.drawCallsMean;
    state.counters["uploads_max"] = all.uploadsMax;
    state.counters["uploads_mean"] = all.uploadsMean;
    state.counters["texture_kb_max"] = Kb(all.textureBytesMax);
    state.counters["buffer_kb_max"] = Kb(all.bufferBytesMax);
    state.counters["upload_kb_mean"] = Kb(all.uploadBytesTotal) / all.frames;
    state.counters["frames"] = all.frames;
    state.counters["deaths"] = deaths;
}
BENCHMARK(BM_PlaythroughWorstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

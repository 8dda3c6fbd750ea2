#include "engine/platform/headless/platform_services.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <unordered_map>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/json_text.h"
#include "engine/core/world.h"

extern char** environ;

namespace engine {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

// The world's services live on a persistent object so they go with the world; the map only
// makes the lookup cheap (the daily reward reads the clock every frame). World.h stays as it
// is: the host adds itself on creation and removes itself when it goes.
class PlatformHost;
std::unordered_map<const World*, PlatformHost*>& Hosts() {
    static std::unordered_map<const World*, PlatformHost*> hosts;
    return hosts;
}

class PlatformHost final : public Component {
    HOP_COMPONENT(PlatformHost)
public:
    explicit PlatformHost(const World& world) : world_(&world) { Hosts()[world_] = this; }
    ~PlatformHost() override { Forget(); }

    std::unique_ptr<PlatformServices> services;

protected:
    void OnDestroy() override { Forget(); }

private:
    void Forget() {
        auto it = Hosts().find(world_);
        if (it != Hosts().end() && it->second == this) Hosts().erase(it);
    }
    const World* world_;
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// --- clocks ----------------------------------------------------------------------------------

std::int64_t SystemLocalOffsetTicks(std::int64_t utcTicks) {
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;  // outside the C library's range: call it UTC
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t SystemWallClock::UtcNowTicks() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<TimeSpan>(sinceEpoch).count();
}

// --- the world's services --------------------------------------------------------------------

PlatformServices& AttachPlatformServices(World& world, std::unique_ptr<PlatformServices> services) {
    PlatformServices& attached = *services;
    auto it = Hosts().find(&world);
    if (it != Hosts().end()) {
        it->second->services = std::move(services);
        return attached;
    }
    SceneObject* object = world.CreateObject("Platform");
    world.DontDestroyOnLoad(object);
    object->AddComponent<PlatformHost>(world)->services = std::move(services);
    return attached;
}

PlatformServices* FindPlatformServices(const World& world) {
    auto it = Hosts().find(&world);
    return it == Hosts().end() ? nullptr : it->second->services.get();
}

WallClock& ClockOf(const World& world) {
    static SystemWallClock system;
    PlatformServices* services = FindPlatformServices(world);
    return services ? services->Clock() : system;
}

void OpenURL(World& world, std::string_view url) {
    PlatformServices* services = FindPlatformServices(world);
    if (!services) {
        world.Log().Write("Platform: no URL opener; not opened: " + std::string(url));
        return;
    }
    services->Urls().OpenURL(url);
}

// --- headless --------------------------------------------------------------------------------

HeadlessPlatformServices::HeadlessPlatformServices(World& world) : world_(world) {}

PlatformCalls HeadlessPlatformServices::TakeCalls() { return std::exchange(pending_, {}); }

void HeadlessPlatformServices::OpenURL(std::string_view url) { pending_.opened.emplace_back(url); }

void HeadlessPlatformServices::Share(const ShareRequest& request) { pending_.shared.push_back(request); }

void HeadlessPlatformServices::ShareText(std::string_view title, std::string_view address) {
    ShareRequest request;
    request.text = std::string(title) + "\n" + std::string(address);
    pending_.shared.push_back(std::move(request));
}

void HeadlessPlatformServices::StartActivity(const ShareIntent& intent) { pending_.intents.push_back(intent); }

void HeadlessPlatformServices::CustomEvent(std::string_view name) {
    pending_.analytics.emplace_back(name);
    const std::filesystem::path file = world_.DataFolder() / kAnalyticsFile;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << "{\"event\":\"" << JsonEscape(name) << "\",\"utcTicks\":" << Clock().UtcNowTicks()
        << ",\"frame\":" << world_.Time().frameCount << "}\n";
    out.flush();
    if (!out) world_.Log().Write("Analytics: could not append to " + file.string() + "; the event is only kept in memory");
}

DisplayMetrics HeadlessPlatformServices::Metrics() const {
    const ScreenSize& s = world_.Screen();
    return {s.width, s.height, s.dpi, s.dpi};
}

HeadlessPlatformServices& AttachHeadlessPlatformServices(World& world) {
    // Asking twice gives the same services: a second set would drop the calls recorded so far.
    if (auto* existing = dynamic_cast<HeadlessPlatformServices*>(FindPlatformServices(world))) return *existing;
    auto services = std::make_unique<HeadlessPlatformServices>(world);
    HeadlessPlatformServices& headless = *services;
    AttachPlatformServices(world, std::move(services));
    return headless;
}

// --- desktop ---------------------------------------------------------------------------------

SystemUrlOpener::SystemUrlOpener(LogSink log, std::string program) : log_(std::move(log)), program_(std::move(program)) {}

SystemUrlOpener::~SystemUrlOpener() { Reap(); }

bool SystemUrlOpener::Openable(std::string_view url) {
    const bool known = url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
    if (!known) return false;
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

void SystemUrlOpener::Reap() {
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void SystemUrlOpener::WaitForChildren() {
    for (pid_t pid : children_) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}

void SystemUrlOpener::OpenURL(std::string_view url) {
    Reap();
    if (!Openable(url)) {
        // A link that is not http(s) or mailto could name a file or an option of the opener.
        if (log_) log_("UrlOpener: refused to open a link that is not http, https or mailto: " + std::string(url));
        return;
    }
    std::string program = program_;
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        if (log_) log_("UrlOpener: could not start " + program_ + ": " + std::strerror(error));
        return;
    }
    children_.push_back(pid);
}

ClipboardShare::ClipboardShare(LogSink log, std::string program) : log_(std::move(log)), program_(std::move(program)) {}

bool ClipboardShare::CopyToClipboard(std::string_view text) {
    int fds[2];
    // A socket rather than a pipe: a send to a vanished reader fails instead of raising SIGPIPE.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string program = program_;
    std::string selection = "-selection";
    std::string clipboard = "clipboard";
    char* argv[] = {program.data(), selection.data(), clipboard.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    bool sent = error == 0;
    for (std::size_t done = 0; sent && done < text.size();) {
        const ssize_t n = ::send(fds[1], text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) sent = false;
        else done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    if (error != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ClipboardShare::Share(const ShareRequest& request) {
    std::string text = request.subject.empty() ? request.text : request.subject + "\n" + request.text;
    std::string files;
    for (const std::string& f : request.files) files += (files.empty() ? "" : ", ") + f;
    const bool copied = CopyToClipboard(text);
    if (!log_) return;
    log_(std::string(copied ? "Share: copied to the clipboard: " : "Share: no clipboard; copy this: ") + text +
         (files.empty() ? "" : " (files: " + files + ")"));
}

void ClipboardShare::ShareText(std::string_view title, std::string_view address) {
    ShareRequest request;
    request.text = std::string(title) + "\n" + std::string(address);
    Share(request);
}

}  // namespace engine

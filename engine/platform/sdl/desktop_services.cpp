/*
 * Hands links, shares and analytics events to the desktop and reads the display's measurements
 * through SDL. A link is checked, then passed to a spawned opener that runs on by itself; its pid
 * is kept so that later calls can collect it. Shared text takes a blocking path instead: it is
 * streamed into a clipboard program, whose exit status decides which log line is written. Share
 * intents and plain text shares are both turned into a ShareRequest and follow that same path.
 */
#include "engine/platform/sdl/desktop_services.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/headless/platform_services.h"

extern char** environ;

namespace engine {

SystemUrlOpener::SystemUrlOpener(LogSink log, std::string program) : log_(std::move(log)), program_(std::move(program)) {}

// Collects only openers that have already exited, so one still running does not hold up shutdown;
// call WaitForChildren first to wait for them.
SystemUrlOpener::~SystemUrlOpener() { Reap(); }

bool SystemUrlOpener::Openable(std::string_view url) {
    const bool known = url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
    if (!known) return false;
    for (char ch : url) {
        // Without the cast, a signed char would make UTF-8 bytes negative, and they would be
        // refused as control bytes.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

void SystemUrlOpener::Reap() {
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once it has exited and -1 when
    // there is nothing to wait for; the last two both drop the entry.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void SystemUrlOpener::WaitForChildren() {
    for (pid_t pid : children_) {
        // A signal can interrupt the wait, so EINTR tries again; any other error moves on to the
        // next child.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}

void SystemUrlOpener::OpenURL(std::string_view url) {
    // Collecting on every call keeps finished openers from piling up as zombies during a long
    // session.
    Reap();
    if (!Openable(url)) {
        // A link that is not http(s) or mailto could name a file or an option of the opener.
        if (log_) log_(platform_log::kUrlRefused, "UrlOpener: refused to open a link that is not http, https or mailto: " + std::string(url));
        return;
    }
    // Spawning needs writable, null-terminated strings, which a string_view does not promise,
    // hence the copies.
    std::string program = program_;
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is returned rather than left in errno, so strerror takes it directly.
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        if (log_) log_(platform_log::kUrlOpenerFailed, "UrlOpener: could not start " + program_ + ": " + std::strerror(error));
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
    // The child must not keep the writing end, or it would never see the end of its own input.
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
    // A send may take only part of the text, so `done` moves on by what was accepted: 10 bytes
    // with 4 taken leaves 6 from offset 4. Empty text skips the loop and still counts as sent.
    for (std::size_t done = 0; sent && done < text.size();) {
        const ssize_t n = ::send(fds[1], text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) sent = false;
        else done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    if (error != 0) return false;
    int status = 0;
    // Reached only after the writing end is closed, since the child reads until end of input and
    // waiting earlier could block both sides.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ClipboardShare::Share(const ShareRequest& request) {
    // Subject "Hi" with text "42" becomes "Hi" and "42" on two lines; an empty subject adds no
    // blank line.
    std::string text = request.subject.empty() ? request.text : request.subject + "\n" + request.text;
    std::string files;
    for (const std::string& f : request.files) files += (files.empty() ? "" : ", ") + f;
    const bool copied = CopyToClipboard(text);
    if (!log_) return;
    log_(copied ? platform_log::kShareCopied : platform_log::kShareNoClipboard,
         std::string(copied ? "Share: copied to the clipboard: " : "Share: no clipboard; copy this: ") + text +
         (files.empty() ? "" : " (files: " + files + ")"));
}

void ClipboardShare::ShareText(std::string_view title, std::string_view address) {
    ShareRequest request;
    request.text = std::string(title) + "\n" + std::string(address);
    Share(request);
}

// --- the desktop's services ------------------------------------------------------------

DesktopPlatformServices::DesktopPlatformServices(World& world, SDL_Window* window)
    : world_(world), window_(window), urls_(world.Log().Sink()), share_(world.Log().Sink()) {}

void DesktopPlatformServices::StartActivity(const ShareIntent& intent) {
    ShareRequest request;
    request.text = intent.extraText;
    share_.Share(request);
}

void DesktopPlatformServices::CustomEvent(std::string_view name) { AppendAnalyticsEvent(world_, clock_, name); }

DisplayMetrics DesktopPlatformServices::Metrics() const {
    DisplayMetrics metrics;
    // Without a window, or when SDL cannot tell which display holds it (a negative index), display
    // 0 is measured.
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
        metrics.widthPixels = mode.w;
        metrics.heightPixels = mode.h;
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, &hdpi, &vdpi) == 0) {
        metrics.xdpi = hdpi;
        metrics.ydpi = vdpi;
    } else {
        metrics.xdpi = metrics.ydpi = 96;  // what desktop systems assume without a reading
    }
    return metrics;
}

}  // namespace engine

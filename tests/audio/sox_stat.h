#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace hop::testing {

/// What `sox FILE -n stat` reports about a sound file.
struct SoxStat {
    bool ok = false;
    double length = 0, maxAmp = 0, minAmp = 0, rms = 0, maxDelta = 0;
};

/// Runs sox on `wav` (started directly, no shell between) and reads its statistics; with
/// `trimLength` > 0, only of the part from `trimStart` seconds on.
inline SoxStat RunSoxStat(const std::string& wav, double trimStart = 0, double trimLength = 0) {
    SoxStat st;
    int fds[2];
    if (pipe(fds) != 0) return st;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);  // stat reports on stderr
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<std::string> args = {"sox", wav, "-n"};
    if (trimLength > 0) {
        args.insert(args.end(), {"trim", std::to_string(trimStart), std::to_string(trimLength)});
    }
    args.push_back("stat");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sox", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string text;
    char chunk[512];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    close(fds[0]);
    if (spawned != 0) return st;
    int status = 0;
    waitpid(pid, &status, 0);
    int found = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = line.substr(0, colon);
        const double v = std::atof(line.c_str() + colon + 1);
        if (name.rfind("Length (seconds)", 0) == 0) st.length = v, ++found;
        if (name.rfind("Maximum amplitude", 0) == 0) st.maxAmp = v, ++found;
        if (name.rfind("Minimum amplitude", 0) == 0) st.minAmp = v, ++found;
        if (name.rfind("RMS     amplitude", 0) == 0) st.rms = v, ++found;
        if (name.rfind("Maximum delta", 0) == 0) st.maxDelta = v;
    }
    st.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && found == 4;
    return st;
}

}  // namespace hop::testing

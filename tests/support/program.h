#pragma once
// Tests start the tools they check the game with (sox, pngcheck, the game itself) directly,
// never through a shell, and read what they print.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace hop::testing {

struct ProgramResult {
    bool started = false;
    int status = -1;     ///< the exit status; -1 when it did not exit normally
    std::string output;  ///< standard output and standard error together
};

/// Runs `args[0]` (looked up on PATH) with the rest as its arguments and waits for it.
/// `environment` entries ("NAME=value") are added to this process's, replacing any of the
/// same name.
inline ProgramResult RunProgram(std::vector<std::string> args, const std::vector<std::string>& environment = {}) {
    ProgramResult result;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& mine : environment) replaced |= std::string_view(mine).substr(0, mine.find('=')) == name;
        if (!replaced) env.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char chunk[512];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(chunk, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (error != 0) return result;
    result.started = true;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace hop::testing

#pragma once
// A helper program run in a child process by the storage tests, reporting over a pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace hop::testing {

/// What the helpers send: one tag byte and a number, as a native int32.
struct Record {
    char tag;
    std::int32_t counter;
};

// The helper's descriptors in the child, out of the way of anything it opens itself.
constexpr int kChildStatusFd = 100;
constexpr int kChildHoldFd = 101;

/// One helper process, given its status pipe as descriptor kChildStatusFd and the read end of a
/// hold pipe as kChildHoldFd; the test keeps the hold pipe's write end and never writes to it,
/// so a helper that reads it blocks until it is killed.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> args) {
        int status[2];
        int hold[2];
        if (::pipe2(status, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
            error_ = std::string("pipe2: ") + std::strerror(errno);
            return;
        }
        for (int fd : {status[0], status[1], hold[0], hold[1]}) {
            if (fd >= kChildStatusFd) error_ = "descriptors collide with the child's fixed numbers";
        }
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (error_.empty()) pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec. dup2 clears close-on-exec.
            if (::dup2(status[1], kChildStatusFd) < 0 || ::dup2(hold[0], kChildHoldFd) < 0) ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (pid_ < 0) error_ = std::string("fork: ") + std::strerror(errno);
        ::close(status[1]);
        ::close(hold[0]);
        statusFd_ = status[0];
        holdFd_ = hold[1];
    }

    ~ChildProcess() {
        KillAndReap();
        if (statusFd_ >= 0) ::close(statusFd_);
        if (holdFd_ >= 0) ::close(holdFd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    const std::string& Error() const { return error_; }

    /// The next record, or nullopt once the child has closed the pipe (it exited or died).
    std::optional<Record> Next() {
        char bytes[5];
        std::size_t got = 0;
        while (got < sizeof bytes) {
            ssize_t n = ::read(statusFd_, bytes + got, sizeof bytes - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        Record record{bytes[0], 0};
        std::memcpy(&record.counter, bytes + 1, sizeof record.counter);
        return record;
    }

    /// Whether a record (or the end of the pipe) is waiting: Next() would not block.
    bool Ready() const {
        pollfd p{statusFd_, POLLIN, 0};
        int n = 0;
        do {
            n = ::poll(&p, 1, 0);
        } while (n < 0 && errno == EINTR);
        return n > 0;
    }

    /// The wait status; 0 when there is no child (never started, or reaped already). The
    /// check matters: kill(-1) would signal every process this user may signal.
    int KillAndReap() {
        if (pid_ <= 0) return 0;
        ::kill(pid_, SIGKILL);
        return Reap();
    }

    /// Waits for the child to end by itself: the wait status.
    int Reap() {
        if (pid_ <= 0) return 0;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int statusFd_ = -1;
    int holdFd_ = -1;
    std::string error_;
};

inline std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace hop::testing

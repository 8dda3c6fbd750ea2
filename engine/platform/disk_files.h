#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/services.h"

namespace engine {

/// The app's files as files on disk: pictures are written whole or not at all.
class DiskFileStore final : public FileStore {
public:
    enum class Writes {
        Immediate,    ///< in the call: a tool that reads the file right after finds it there
        InBackground  ///< on a thread of the store's own, so that the frame that asked goes on
    };
    explicit DiskFileStore(Writes writes = Writes::Immediate);
    /// Finishes the picture under way and any one still waiting.
    ~DiskFileStore() override;
    DiskFileStore(const DiskFileStore&) = delete;
    DiskFileStore& operator=(const DiskFileStore&) = delete;

    /// Waits for a picture still being written to `path` first.
    bool IsFile(const std::string& path) override;
    /// In the background: true once the picture is taken in; a failure is logged by the
    /// ReportFinished that follows it. A picture for a path that still waits replaces it.
    bool WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) override;
    void ReportFinished() override;
    void Finish() override;

private:
    struct Job {
        std::string path;
        std::shared_ptr<const Texture> picture;
        LogSink log;
    };
    struct Failure {
        LogSink log;
        LogCode code;
        std::string text;
    };
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;      // a job waits, or the store is closing
    std::condition_variable finished_;  // the worker has nothing left
    std::vector<Job> waiting_;  // oldest first, one a path
    bool writing_ = false;
    bool closing_ = false;
    std::vector<Failure> failures_;  // written by the worker, logged on the main thread
    std::thread worker_;
};

}  // namespace engine

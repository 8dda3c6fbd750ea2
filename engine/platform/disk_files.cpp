/*
 * Writes pictures as PNG files, either inside the call or on one worker thread, depending on the
 * mode the constructor gets. In the background mode WritePicture puts a job in a queue, Work takes
 * jobs from its front, and failures go into a list that ReportFinished logs later. The queue, the
 * failure list and both flags are shared between the threads and guarded by one mutex, which is
 * released while a picture is encoded and written.
 */
#include "engine/platform/disk_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/render/image_codec.h"

namespace engine {

DiskFileStore::DiskFileStore(Writes writes) {
    if (writes == Writes::InBackground) worker_ = std::thread([this] { Work(); });
}

DiskFileStore::~DiskFileStore() {
    if (!worker_.joinable()) return;
    {
        // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
        // through the wake-up.
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

bool DiskFileStore::IsFile(const std::string& path) {
    Finish();  // a share asks right after a death: the picture may still be on its way
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool DiskFileStore::WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) {
    if (!picture) {
        log(image_log::kWriteFailed, "Couldn't write " + path + ": there is no picture");
        return false;
    }
    if (!worker_.joinable()) return WritePngAtomically(*picture, path, log);
    if (!picture->Valid()) {  // as the encoder would find it, but at once
        log(image_log::kWriteFailed, "Couldn't write " + path + ": the image is empty or malformed");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // A picture replacing a waiting one keeps its place in the queue. A job the worker has
        // already taken is no longer in the list, so a newer picture for its path is queued and
        // written after it.
        Job job{path, std::move(picture), std::move(log)};
        auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.path == path; });
        if (same != waiting_.end()) {
            *same = std::move(job);
        } else {
            waiting_.push_back(std::move(job));
        }
    }
    wake_.notify_one();
    return true;
}

void DiskFileStore::ReportFinished() {
    std::vector<Failure> failures;
    {
        std::lock_guard lock(mutex_);
        if (failures_.empty()) return;
        // Swapped out so the log sinks run without the mutex held.
        failures.swap(failures_);
    }
    for (const Failure& f : failures) f.log(f.code, f.text);
}

void DiskFileStore::Finish() {
    if (!worker_.joinable()) return;
    std::unique_lock lock(mutex_);
    // Work removes a job from the queue before writing it, so an empty queue alone would end the
    // wait too early.
    finished_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void DiskFileStore::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // closing, with nothing left to write
        Job job = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        writing_ = true;
        lock.unlock();
        // The log belongs to the main thread: what goes wrong here waits for ReportFinished.
        std::vector<Failure> failed;
        WritePngAtomically(*job.picture, job.path, [&failed, &job](LogCode code, std::string_view text) {
            failed.push_back({job.log, code, std::string(text)});
        });
        lock.lock();
        writing_ = false;
        // Stored before the waiters are notified, so a ReportFinished right after Finish sees
        // these failures.
        for (Failure& f : failed) failures_.push_back(std::move(f));
        if (waiting_.empty()) finished_.notify_all();
    }
}

}  // namespace engine

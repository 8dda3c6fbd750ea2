/*
 * Keeps settings in memory and saves them to a file that is replaced as a whole. StoredSettings
 * reads and changes a map, tracks the size it would have when encoded and marks itself dirty; Save
 * encodes the map and hands the bytes to its backend, and Tick calls Save after a delay.
 * FileSettingsBackend writes and syncs a temp file, renames it over the real one and syncs the
 * folder. A file that can't be read or decoded is moved aside. Load replaces whatever is in
 * memory, so it belongs before the first change.
 */
#include "engine/storage/stored_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine {

// ---- FileOps -------------------------------------------------------------------------------

int FileOps::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileOps::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
ssize_t FileOps::Read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t FileOps::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }

int FileOps::SyncDir(const char* dir) {
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // close may change errno, and Write looks at it to tell EINVAL from real failures.
    int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

FileOps& FileOps::Posix() {
    static FileOps posix;
    return posix;
}

// ---- FileSettingsBackend ---------------------------------------------------------------------

namespace {

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Appends to the file name itself; operator/ would make the suffix a new path component.
std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

}  // namespace

namespace {

constexpr std::string_view kTempSuffix = ".tmp";
// Tells backends of one process apart in their temp names; atomic, so two made at once on
// different threads still differ.
std::atomic<unsigned> backendsMade{0};

/// The process that wrote a temp file named FILE.tmp.PID.N; 0 for the old shared name.
/// Nullopt when the name is no temp file of ours.
std::optional<long> TempFileWriter(std::string_view name, std::string_view settingsName) {
    // With settings name "s.dat", the name "s.dat.tmp.4711.0" shrinks to ".tmp.4711.0", then to
    // ".4711.0", and gives 4711.
    if (!name.starts_with(settingsName)) return std::nullopt;
    name.remove_prefix(settingsName.size());
    if (!name.starts_with(kTempSuffix)) return std::nullopt;
    name.remove_prefix(kTempSuffix.size());
    if (name.empty()) return 0;
    if (name.front() != '.') return std::nullopt;
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), pid);
    // The number must be followed by a dot, so "s.dat.tmp.4711" is not taken for ours. It must
    // also be above zero: 0 already stands for the old shared name, and kill reads zero and
    // negative numbers as process groups.
    if (ec != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '.') return std::nullopt;
    return pid;
}

}  // namespace

// tempFile_ is built from file_, not from the parameter, which has been moved from by then. This
// relies on file_ being declared before tempFile_ in the class.
FileSettingsBackend::FileSettingsBackend(std::filesystem::path file, LogSink log, FileOps* ops)
    : file_(std::move(file)),
      log_(std::move(log)),
      ops_(ops ? ops : &FileOps::Posix()),
      // A temp name of this store's own: copies of the game saving at once never write
      // into each other's file.
      tempFile_(WithSuffix(file_, std::string(kTempSuffix) + "." + std::to_string(::getpid()) + "." +
                                      std::to_string(backendsMade++))) {}

std::filesystem::path FileSettingsBackend::TempFile() const { return tempFile_; }

void FileSettingsBackend::RemoveDeadSaves() {
    // A temp file is only ever a save that never reached its rename; the real file is whole.
    // One of a process still alive is another copy's save under way, and is left to it.
    const std::filesystem::path folder = file_.parent_path().empty() ? "." : file_.parent_path();
    const std::string settingsName = file_.filename().string();
    std::error_code ec;
    // If the folder can't be opened, say because nothing was ever saved, the iterator starts at
    // its end and the loop does nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::optional<long> writer = TempFileWriter(name, settingsName);
        if (!writer) continue;
        // Signal 0 delivers nothing and only checks that the process exists. Just ESRCH counts as
        // dead: EPERM means it is alive under another user, so its file stays.
        const bool dead = *writer == 0 || (::kill(static_cast<pid_t>(*writer), 0) != 0 && errno == ESRCH);
        if (dead) ops_->Unlink(entry.path().c_str());
    }
}

void FileSettingsBackend::Log(LogCode code, const std::string& line) const {
    if (log_) log_(code, line);
}

std::optional<std::string> FileSettingsBackend::Read() {
    RemoveDeadSaves();

    // Without blocking: opening a FIFO for reading would wait for a writer for ever.
    int fd = -1;
    // A signal can interrupt the call before it has done anything, so EINTR means try again, here
    // and in the loops below.
    do {
        fd = ops_->Open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENOTDIR: part of the path is a plain file, so no settings can be there either.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        SetAside("could not open it: " + ErrorText(errno));
        return std::nullopt;
    }
    // Only a regular file holds settings: a FIFO, a device or a folder is no settings file.
    struct stat info {};
    const bool looked = ops_->Fstat(fd, &info) == 0;
    // Kept before Close, which may overwrite errno.
    const int error = errno;
    if (!looked || !S_ISREG(info.st_mode)) {
        ops_->Close(fd);
        SetAside(looked ? std::string("it is not a regular file") : "could not look at it: " + ErrorText(error));
        return std::nullopt;
    }

    std::string bytes;
    int readError = 0;
    constexpr std::size_t kChunk = 64 * 1024;
    // One byte past the limit is enough for the parser to refuse it.
    while (bytes.size() <= settings_file::kMaxBytes) {
        std::size_t used = bytes.size();
        // Grows by a whole chunk, then shrinks to what was really read, so the string never ends
        // in filler bytes; a failed read shrinks it back to where it was.
        bytes.resize(used + kChunk);
        ssize_t got = ops_->Read(fd, bytes.data() + used, kChunk);
        if (got < 0) {
            bytes.resize(used);
            if (errno == EINTR) continue;
            readError = errno;
            break;
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    ops_->Close(fd);  // read-only: nothing to lose if this fails
    // The part read so far is thrown away: half a file would only fail its checksum and hide the
    // real cause.
    if (readError != 0) {
        SetAside("could not read it: " + ErrorText(readError));
        return std::nullopt;
    }
    return bytes;
}

std::string FileSettingsBackend::TakeNotice() { return std::exchange(notice_, {}); }

// On success `aside` holds the new name, or is empty when the file had already gone. On failure
// `error` is set and `aside` is the last name tried.
bool FileSettingsBackend::MoveAside(std::filesystem::path& aside, int& error) {
    // Never overwrite an earlier set-aside copy: each may be someone's only progress.
    for (int n = 0;; ++n) {
        // Tries .corrupt, then .corrupt.1, .corrupt.2 and so on, until a name is free.
        aside = WithSuffix(file_, n == 0 ? ".corrupt" : ".corrupt." + std::to_string(n));
        struct stat info {};
        // lstat, not stat, so that a symlink pointing nowhere still counts as a name in use.
        if (::lstat(aside.c_str(), &info) == 0) continue;
        // Errors other than "no such file" would likely repeat for each name, so going on could
        // loop for ever.
        if (errno != ENOENT) {
            error = errno;
            return false;
        }
        break;
    }
    if (ops_->Rename(file_.c_str(), aside.c_str()) != 0) {
        error = errno;
        if (error != ENOENT) return false;
        aside.clear();  // already gone: nothing left to keep or to overwrite
    }
    return true;
}

// Reached from Read when the file can't be opened or read, and from StoredSettings::Load when its
// bytes don't decode. Either way the store goes on empty.
void FileSettingsBackend::SetAside(std::string_view reason) {
    std::filesystem::path aside;
    int error = 0;
    std::string what = "Settings file " + file_.string() + " is unreadable (" + std::string(reason) + ")";
    if (MoveAside(aside, error)) {
        keepOutOfWay_ = false;
        // If the file vanished in the meantime there is no copy to point the player to, so only
        // the log hears of it.
        if (!aside.empty()) {
            notice_ = "Your saved progress could not be read. It is kept as " + aside.string() + "; the game starts afresh.";
        }
        Log(settings_log::kUnreadableMovedAside,
            what + (aside.empty() ? "; it has gone since" : "; moved it aside to " + aside.string()) +
                " and starting from defaults");
    } else {
        // Makes Write try the move again first, and fail as long as it doesn't succeed.
        keepOutOfWay_ = true;
        notice_ = "Your saved progress could not be read and is left as it is in " + file_.string() +
                  "; the game starts afresh.";
        Log(settings_log::kUnreadableKept, what + " and could not be moved aside to " + aside.string() + " (" +
                                               ErrorText(error) + "); starting from defaults and leaving it in place");
    }
}

// Sets `error` and `step` only on failure, and leaves removing the temp file to Write.
bool FileSettingsBackend::WriteTemp(std::string_view bytes, int& error, const char*& step) {
    std::filesystem::path temp = TempFile();
    int fd = -1;
    do {
        // O_TRUNC clears what an earlier save left under this name; O_NOFOLLOW makes a symlink
        // there an error instead of writing through it.
        fd = ops_->Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        step = "creating the temp file";
        return false;
    }
    std::size_t done = 0;
    // write may take less than it was given: if 60 of 100 bytes go in, the next call starts at 60
    // and offers 40.
    while (done < bytes.size()) {
        ssize_t wrote = ops_->Write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : EIO;  // a regular file that takes nothing is a failing disk
            step = "writing the temp file";
            ops_->Close(fd);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Must come before the rename in Write. Otherwise a power cut could leave the real name on a
    // file whose contents never reached the disk.
    int synced = 0;
    do {
        synced = ops_->Fsync(fd);
    } while (synced != 0 && errno == EINTR);
    if (synced != 0) {
        error = errno;
        step = "syncing the temp file";
        ops_->Close(fd);
        return false;
    }
    // The descriptor is gone whatever close returns, so it is never retried.
    if (ops_->Close(fd) != 0) {
        error = errno;
        step = "closing the temp file";
        return false;
    }
    return true;
}

bool FileSettingsBackend::Write(std::string_view bytes) {
    // Logs every failure but tells the player once. If another notice is still waiting it isn't
    // overwritten, and the flag stays unset so that a later failure can tell instead. Returns
    // false for the caller to pass on.
    auto fail = [this](int error, const char* step) {
        Log(settings_log::kSaveFailed,
            "Could not save settings to " + file_.string() + ": " + ErrorText(error) + " (" + step + ")");
        if (!toldSavesFail_ && notice_.empty()) {
            notice_ = "Progress is not being saved: " + ErrorText(error) + " in " + file_.parent_path().string() + ".";
            toldSavesFail_ = true;
        }
        return false;
    };

    // The rename further down would replace the unreadable file, so it has to be out of the way
    // before anything is written.
    if (keepOutOfWay_) {
        std::filesystem::path aside;
        int error = 0;
        if (!MoveAside(aside, error)) return fail(error, "an unreadable earlier file is in the way");
        keepOutOfWay_ = false;
        if (!aside.empty()) {
            Log(settings_log::kMovedAsideOnSave,
                "Moved the unreadable settings file " + file_.string() + " aside to " + aside.string());
        }
    }

    std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        // An existing folder is no error, so this can run on each save.
        std::filesystem::create_directories(folder, ec);
        if (ec) return fail(ec.value(), "creating the folder");
    }

    std::filesystem::path temp = TempFile();
    int error = 0;
    const char* step = "";
    if (!WriteTemp(bytes, error, step)) {
        ops_->Unlink(temp.c_str());
        return fail(error, step);
    }
    // On POSIX this swaps the name in one step: whoever opens the file gets the old contents or
    // the new, never a mix.
    if (ops_->Rename(temp.c_str(), file_.c_str()) != 0) {
        error = errno;
        ops_->Unlink(temp.c_str());
        return fail(error, "replacing the old file");
    }
    // Until the folder is synced the rename may not survive a power cut. Some file systems
    // cannot sync a folder at all (EINVAL); there the rename is as durable as it gets.
    if (ops_->SyncDir(folder.empty() ? "." : folder.c_str()) != 0 && errno != EINVAL) {
        return fail(errno, "syncing the folder");
    }
    return true;
}

// ---- StoredSettings --------------------------------------------------------------------------

StoredSettings::StoredSettings(std::unique_ptr<SettingsBackend> backend, LogSink log)
    : backend_(std::move(backend)), log_(std::move(log)) {}

// Everything is reset first, so that each early return leaves an empty, unchanged store with a
// matching size. Unsaved changes are lost.
void StoredSettings::Load() {
    entries_.clear();
    encodedBytes_ = settings_file::FrameBytes();
    dirty_ = false;
    saveDueAt_.reset();
    std::optional<std::string> bytes = backend_->Read();
    if (!bytes) return;
    std::string error;
    std::optional<SettingsMap> decoded = settings_file::Decode(*bytes, error);
    if (!decoded) {
        backend_->SetAside(error);
        return;
    }
    entries_ = std::move(*decoded);
    encodedBytes_ = settings_file::FrameBytes();
    // Rebuilds the running total that Fits and DeleteKey adjust from here on.
    for (const auto& [key, value] : entries_) encodedBytes_ += settings_file::EntryBytes(key, value);
}

// A true result has already changed encodedBytes_, so the caller must then store the entry, or the
// total drifts from the map.
bool StoredSettings::Fits(std::string_view key, std::size_t entryBytes, const SettingsValue* replaced) {
    const std::size_t before = replaced ? settings_file::EntryBytes(key, *replaced) : 0;
    // The old entry comes off before the new one goes on: a total of 100 with an 11-byte entry
    // replaced by a 13-byte one gives 102.
    const std::size_t after = encodedBytes_ - before + entryBytes;
    if (after <= settings_file::kMaxBytes) {
        encodedBytes_ = after;
        return true;
    }
    // Refused alone, so that every other save goes on: a store past the limit could not be
    // read back, and no save would be taken at all.
    if (log_) {
        log_(settings_log::kValueTooLarge, "Not stored: " + std::string(key) + " would take the settings to " +
                                               std::to_string(after) + " bytes, over the limit of " +
                                               std::to_string(settings_file::kMaxBytes));
    }
    if (!toldTooLarge_) {
        notice_ = "A setting too large to keep was not saved; the rest of your progress is.";
        toldTooLarge_ = true;
    }
    return false;
}

// The store's own notice goes first; one from the backend waits for a later call.
std::string StoredSettings::TakeNotice() {
    if (!notice_.empty()) return std::exchange(notice_, {});
    return backend_->TakeNotice();
}

bool StoredSettings::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

StoredSettings::ValueType StoredSettings::TypeOf(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return ValueType::None;
    return std::holds_alternative<int>(it->second) ? ValueType::Int : ValueType::String;
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    return std::string(GetStringView(key, defaultValue));
}

std::string_view StoredSettings::GetStringView(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return defaultValue;
}

bool StoredSettings::SetInt(std::string_view key, int value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (!Fits(key, settings_file::IntEntryBytes(key.size(), value), nullptr)) return false;
        entries_.emplace(std::string(key), value);
    } else {
        const int* current = std::get_if<int>(&it->second);
        // Setting the same value again doesn't mark the store dirty, so it causes no save.
        if (current && *current == value) return true;
        // The old entry may be a string; it is measured as it is, and the assignment below changes
        // the type.
        if (!Fits(key, settings_file::IntEntryBytes(key.size(), value), &it->second)) return false;
        it->second = value;
    }
    MarkChanged();
    return true;
}

bool StoredSettings::SetString(std::string_view key, std::string_view value) {
    auto it = entries_.find(key);
    const std::size_t bytes = settings_file::StringEntryBytes(key.size(), value.size());
    if (it == entries_.end()) {
        if (!Fits(key, bytes, nullptr)) return false;
        entries_.emplace(std::string(key), std::string(value));
    } else {
        const std::string* current = std::get_if<std::string>(&it->second);
        if (current && *current == value) return true;
        if (!Fits(key, bytes, &it->second)) return false;
        // The copy is made before the old value is released, so `value` may be a view into the
        // very string it replaces.
        it->second = std::string(value);
    }
    MarkChanged();
    return true;
}

void StoredSettings::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    // Has to come before the erase, which destroys the entry being measured.
    encodedBytes_ -= settings_file::EntryBytes(it->first, it->second);
    entries_.erase(it);
    MarkChanged();
}

void StoredSettings::DeleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    encodedBytes_ = settings_file::FrameBytes();
    MarkChanged();
}

// Leaves the due time alone, so a steady run of changes can't keep pushing the autosave back.
void StoredSettings::MarkChanged() { dirty_ = true; }

bool StoredSettings::Save() {
    if (!dirty_) return true;
    settings_file::EncodeInto(entries_, encoded_);
    const std::string& bytes = encoded_;
    // Fits already holds the total under this limit; here the bytes actually encoded are measured.
    if (bytes.size() > settings_file::kMaxBytes) {
        // Loading refuses files this big, so writing one would lose everything next start.
        if (log_) {
            log_(settings_log::kSaveTooLarge, "Could not save settings: " + std::to_string(bytes.size()) +
                                                  " bytes is over the limit of " +
                                                  std::to_string(settings_file::kMaxBytes));
        }
        return false;
    }
    // On failure dirty_ stays set, so the next Save or a later Tick tries again.
    if (!backend_->Write(bytes)) return false;
    dirty_ = false;
    saveDueAt_.reset();
    return true;
}

// A change first seen at 10.0 is due at 12.0, whatever else changes meanwhile, and is saved by the
// first call from then on. If that save fails at 12.0, the next try is due at 14.0 rather than on
// the next frame.
void StoredSettings::Tick(double now) {
    if (!dirty_) {
        saveDueAt_.reset();
        return;
    }
    if (!saveDueAt_) {
        saveDueAt_ = now + kAutosaveDelay;
        return;
    }
    if (now < *saveDueAt_) return;
    if (!Save()) saveDueAt_ = now + kAutosaveDelay;
}

}  // namespace engine

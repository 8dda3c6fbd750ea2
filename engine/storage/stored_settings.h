#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/storage/settings_file.h"

namespace engine {

/// Where the settings bytes live: a file on desktop and headless, localStorage in the browser.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    /// nullopt: nothing stored yet (or it was unreadable, and has been set aside and logged).
    virtual std::optional<std::string> Read() = 0;
    /// Replaces what is stored, all or nothing; false (and one log line) on failure.
    virtual bool Write(std::string_view bytes) = 0;
    /// Moves an unparseable store out of the way, never over an earlier one; logs where and why.
    virtual void SetAside(std::string_view reason) = 0;
    /// What the player must be told about their progress (a store set aside, saves that
    /// fail), once; empty when there is nothing new to tell.
    virtual std::string TakeNotice() { return {}; }
};

/// The system calls the file backend makes, each like its POSIX namesake; tests override one to fail it.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Fstat(int fd, struct stat* info);
    virtual ssize_t Read(int fd, void* buffer, size_t size);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    /// fsync of the folder itself, so a finished rename inside it survives a power cut.
    virtual int SyncDir(const char* dir);

    /// The shared instance that calls straight through to POSIX.
    static FileOps& Posix();
};

/// What the store and its file write to the debug log.
namespace settings_log {
/// An unreadable file was moved aside (or had gone); the store starts from defaults.
inline constexpr LogCode kUnreadableMovedAside{"settings.unreadable.movedAside", Severity::Warning};
/// An unreadable file could not be moved aside: it stays, and saves will not write over it.
inline constexpr LogCode kUnreadableKept{"settings.unreadable.kept", Severity::Error};
/// A save moved the unreadable file that was in its way aside first.
inline constexpr LogCode kMovedAsideOnSave{"settings.save.movedAside", Severity::Warning};
inline constexpr LogCode kSaveFailed{"settings.save.failed", Severity::Error};
inline constexpr LogCode kSaveTooLarge{"settings.save.tooLarge", Severity::Error};
inline constexpr LogCode kValueTooLarge{"settings.value.tooLarge", Severity::Error};
}  // namespace settings_log

/// One file, replaced atomically: a save cut short anywhere leaves the old file or the new, whole.
class FileSettingsBackend : public SettingsBackend {
public:
    /// `ops` must outlive the backend; nullptr means the real system calls.
    explicit FileSettingsBackend(std::filesystem::path file, LogSink log, FileOps* ops = nullptr);

    std::optional<std::string> Read() override;
    bool Write(std::string_view bytes) override;
    void SetAside(std::string_view reason) override;
    std::string TakeNotice() override;

    const std::filesystem::path& File() const { return file_; }
    /// Where a save writes before it renames over File(): a name of this store's own
    /// (FILE.tmp.PID.N), so that two copies of the game never write into one temp file.
    std::filesystem::path TempFile() const;

private:
    bool MoveAside(std::filesystem::path& aside, int& error);
    /// Removes the temp files of saves whose process has died (and the old shared name).
    void RemoveDeadSaves();
    bool WriteTemp(std::string_view bytes, int& error, const char*& step);
    void Log(LogCode code, const std::string& line) const;

    std::filesystem::path file_;
    LogSink log_;
    FileOps* ops_;
    std::filesystem::path tempFile_;
    // An unreadable file we failed to move aside: saving over it would destroy it.
    bool keepOutOfWay_ = false;
    std::string notice_;           // for the player, until taken
    bool toldSavesFail_ = false;   // a failing save is told once a run
};

/// The game's persistent key-value store of ints and strings.
class StoredSettings {
public:
    enum class ValueType { None, Int, String };
    /// Unscaled seconds between the first unsaved change and the autosave.
    static constexpr double kAutosaveDelay = 2.0;

    StoredSettings(std::unique_ptr<SettingsBackend> backend, LogSink log);

    /// Replaces the contents with the backend's; a corrupt store is set aside and defaults used.
    void Load();

    bool HasKey(std::string_view key) const;
    ValueType TypeOf(std::string_view key) const;
    /// `defaultValue` when the key is absent or holds a string.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// `defaultValue` when the key is absent or holds an int.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    /// The same without a copy, for what is read every frame: valid until the store changes
    /// (or, when it is `defaultValue`, as long as that is).
    std::string_view GetStringView(std::string_view key, std::string_view defaultValue = "") const;

    /// False, leaving the store as it was, when the value would take the store past the
    /// size a file may have (logged, and the player told once): one value is refused, not
    /// every later save.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes now if anything changed since the last good save; true once it is on disk.
    bool Save();
    /// Autosave, every frame with the unscaled clock (s): saves kAutosaveDelay after a change.
    void Tick(double now);
    /// Changed since the last good save.
    bool Dirty() const { return dirty_; }
    /// What the player must be told about their progress, once (a refused value, or what
    /// the backend has to say: see SettingsBackend).
    std::string TakeNotice();

private:
    void MarkChanged();
    /// Whether the store, with `key` holding an entry of `entryBytes` instead of `replaced`,
    /// stays within the file size limit; counts it in when it does.
    bool Fits(std::string_view key, std::size_t entryBytes, const SettingsValue* replaced);

    std::unique_ptr<SettingsBackend> backend_;
    LogSink log_;
    SettingsMap entries_;
    std::string encoded_;  // the last save's bytes; kept for its storage
    bool dirty_ = false;
    std::optional<double> saveDueAt_;
    std::size_t encodedBytes_ = settings_file::FrameBytes();  // what a save would write
    std::string notice_;
    bool toldTooLarge_ = false;
};

}  // namespace engine

#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/audio_file.h"
#include "engine/audio/beat_tracker.h"
#include "engine/audio/song_analysis.h"
#include "engine/core/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace hop {

/// What the library of the player's own songs writes to the debug log.
namespace my_songs_log {
inline constexpr engine::LogCode kImportStarted{"mySongs.import.started", engine::Severity::Info};
inline constexpr engine::LogCode kAdded{"mySongs.added", engine::Severity::Info};
inline constexpr engine::LogCode kAlreadyThere{"mySongs.duplicate", engine::Severity::Info};
/// Turned away: does not decode, silent, too short, too long (the text says which).
inline constexpr engine::LogCode kRefused{"mySongs.refused", engine::Severity::Warning};
inline constexpr engine::LogCode kCopyFailed{"mySongs.copy.failed", engine::Severity::Error};
inline constexpr engine::LogCode kListUnreadable{"mySongs.list.unreadable", engine::Severity::Warning};
inline constexpr engine::LogCode kEntrySkipped{"mySongs.entry.skipped", engine::Severity::Warning};
inline constexpr engine::LogCode kCopyMissing{"mySongs.copy.missing", engine::Severity::Warning};
inline constexpr engine::LogCode kListNotSaved{"mySongs.list.notSaved", engine::Severity::Error};
}  // namespace my_songs_log

/// One song of the player's own, as the library keeps it.
struct MySong {
    int number = 0;  ///< its song number in the menu, the run and the themes
    std::uint64_t hash = 0;  ///< of its decoded audio (AnalysedSong::hash)
    std::string file;    ///< the copy's name in the library's folder
    std::string title;   ///< from its tags, else its file's name
    std::string artist;  ///< from its tags; may be empty
    long frames = 0;
    int sampleRate = 0;
    int channels = 0;
    float rmsDb = 0;
    float peak = 0;
    int theme = 0;  ///< the built-in song whose backgrounds and colours it wears
    engine::BeatAnalysis beats;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

/// The list file: a first line naming it, then one song a line, tab-separated.
namespace song_list {
inline constexpr std::string_view kHeader = "hop my songs 1";
std::string Encode(const std::vector<MySong>& songs, const std::vector<std::string>& keptLines = {});
struct Parsed {
    bool headerOk = false;
    std::vector<MySong> songs;
    /// Lines that do not read as a song, as they were (kept in the file, never dropped).
    std::vector<std::string> badLines;
    /// Why each bad line was skipped, in the same order.
    std::vector<std::string> problems;
};
Parsed Parse(std::string_view text);
}  // namespace song_list

/// Where the library keeps its list and the copies of its songs: a folder on the desktop and
/// headless (MakeFolderShelf), the browser's own storage on the web.
class SongShelf {
public:
    virtual ~SongShelf() = default;
    /// Where they are kept, in a few words for the log.
    virtual std::string Where() const = 0;
    /// The list's text; nullopt when none is kept yet.
    virtual std::optional<std::string> ReadList() = 0;
    /// Keeps the list whole or not at all; false, with `error` saying why.
    virtual bool WriteList(std::string_view text, std::string& error) = 0;
    /// Moves a list that does not read out of the way, never over anything; says where to.
    virtual std::string SetListAside() = 0;
    virtual bool HasCopy(const std::string& file) = 0;
    /// Keeps a copy of `source` as `file`; false, with `error` saying why. On the import's
    /// worker where there is one.
    virtual bool KeepCopy(const std::string& source, const std::string& file, std::string& error) = 0;
    /// What to open to play copy `file`.
    virtual std::string PathOf(const std::string& file) const = 0;
};

/// The copies and the list as files in `folder`, each written whole or not at all.
std::shared_ptr<SongShelf> MakeFolderShelf(std::filesystem::path folder);

/// The stored key of an imported song's best score: ours, by the hash of its audio, so the
/// same song brought in again finds its best again.
std::string MySongBestScoreKey(std::uint64_t hash);
/// The hash as 16 lower-case hex digits.
std::string HashText(std::uint64_t hash);
/// A title fit for one line of the menu: control characters become spaces, at most 120 bytes.
std::string CleanTitle(std::string_view title);

/// The library of the player's own songs (the menu's "My songs"): it imports a file (decoded
/// and analysed on a worker, or stepped within frames), keeps a copy of it in the data folder
/// with a list that outlives the app, and gives each song its song number, look and best
/// score. One per world, on a persistent object; the platform attaches it where it can hand
/// over files (the desktop and headless).
class MySongs final : public engine::Component {
    HOP_COMPONENT(MySongs)
public:
    static inline MySongs* Instance = nullptr;
    /// Imported songs are numbered from here, after any built-in song there may ever be.
    static constexpr int kFirstNumber = 1000;
    static constexpr const char* kListFile = "songs.txt";

    struct Options {
        /// Where the copies and the list are kept.
        std::shared_ptr<SongShelf> shelf;
        engine::AudioFileOpener open;
        /// On a worker thread (the desktop); otherwise stepped in the frame, `framesPerStep`
        /// frames of audio a frame, so a scenario sees the same frames every time.
        bool worker = true;
        long framesPerStep = 441000;
        /// The theme a song wears, from its tempo and loudness.
        std::function<int(double bpm, float rmsDb)> pickTheme;
        /// Makes a song's clip and look known to the world's resources.
        std::function<void(engine::World&, const MySong&)> registerSong;
    };

    /// Attaches the library on a persistent object "MySongs" and reads its list; the songs
    /// in it join the resources at once.
    static MySongs& Attach(engine::World& world, Options options);

    /// Queues `file` for import: it is only read and copied.
    void Import(std::string file);
    const std::vector<MySong>& Songs() const { return songs_; }
    const MySong* Find(int number) const;
    /// The stored tempo and beats of song `number`; null for a song not of the library.
    const engine::BeatAnalysis* Analysis(int number) const;
    /// Bumped whenever a song joins: the menu's list follows it.
    std::uint64_t Version() const { return version_; }
    /// The song number of the latest import that joined, 0 before one.
    int LastAdded() const { return lastAdded_; }
    bool Importing() const { return job_ != nullptr; }
    /// How far the import under way has gone, 0 to 1.
    double Progress() const;
    /// Imports waiting behind the one under way.
    std::size_t Queued() const { return queue_.size(); }
    /// Waits for the import under way to finish, then takes in its outcome (tools and tests).
    void FinishImports();

    /// The best score's key for song `number`: an imported song's own, or `fallback`.
    std::string BestScoreKeyFor(int number, std::string_view fallback) const;

    const Options& GetOptions() const { return options_; }
    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Job;

    void LoadList();
    bool SaveList();
    void StartNext();
    void TakeFinished();
    void Tell(engine::LogCode code, const std::string& line, const std::string& shown);
    void BuildProgressView();
    void ShowProgress();

    Options options_;
    std::vector<MySong> songs_;
    std::vector<std::string> keptLines_;  // entries that did not load, written back as they were
    int nextNumber_ = kFirstNumber;
    std::vector<std::string> queue_;  // oldest first; a few at most
    std::unique_ptr<Job> job_;
    std::uint64_t version_ = 0;
    int lastAdded_ = 0;

    engine::SceneObject* view_ = nullptr;
    engine::Text* label_ = nullptr;
    engine::Text* percent_ = nullptr;
    engine::SceneObject* fill_ = nullptr;
};

}  // namespace hop

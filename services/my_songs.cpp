/*
 * Takes audio files, analyses them, keeps a copy of the accepted ones and lists them as extra
 * songs. Import only queues a name; Update, or FinishImports, starts one Job at a time, steps it
 * or lets its worker thread run, and hands the finished job to TakeFinished, which adds the song
 * or reports why not. A SongShelf holds the copies and the list, which song_list::Encode and Parse
 * turn into text and back. While a worker runs, the two threads share a job only through its
 * atomics and the fields set at construction; its results are read after the join.
 */
#include "services/my_songs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>
#include <type_traits>

#include "engine/core/file_io.h"
#include "engine/core/number_text.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"

namespace hop {

namespace fs = std::filesystem;

namespace {

// Over the game and its screens, under a full-screen ad and the toast.
constexpr int kProgressSortOrder = 30500;
// Width of the whole bar; ShowProgress scales the fill against it.
constexpr float kBarWidth = 780;
constexpr float kShownSeconds = 5;
// The list is small (a few kB a song, for its beats); anything far larger is no list of ours.
constexpr std::size_t kLargestList = std::size_t{64} << 20;
// Counted in bytes, not characters.
constexpr std::size_t kLongestTitle = 120;

// --- the list file ---------------------------------------------------------------------------

std::vector<std::string_view> Split(std::string_view line, char separator) {
    // Empty parts are kept, so "a", two tabs and "b" give three parts and an empty line gives one;
    // ParseLine counts on this for fields left empty. The parts are views into the given line and
    // must not outlive its text.
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(separator, from);
        parts.push_back(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

/// Digits in `base` (10 or 16, either case) and nothing else, at most `limit`.
bool ReadDigits(std::string_view text, unsigned base, std::uint64_t limit, std::uint64_t& value) {
    // A character that is no digit is given the value base, so one test refuses it together with
    // digits too large for the base, such as 'a' in base 10. On failure value may hold the digits
    // read so far.
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        const unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                               : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                               : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                      : base;
        // Tested before multiplying, so the value cannot wrap. With limit 127 and 12 read so far,
        // a 7 passes because (127 - 7) / 10 = 12, while an 8 fails because (127 - 8) / 10 = 11.
        if (digit >= base || value > (limit - digit) / base) return false;
        value = value * base + digit;
    }
    return true;
}

/// A whole field as a number of type T: an optional '-' for a signed T, then digits; false for
/// anything else and for a number T cannot hold. One reader for every field keeps the page's
/// build from carrying a parser for each type.
template <class T>
bool ReadNumber(std::string_view text, T& value, unsigned base = 10) {
    const bool negative = std::is_signed_v<T> && !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto most = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    std::uint64_t magnitude = 0;
    // A negative number may reach one further than a positive one: an int holds -2147483648 but
    // only 2147483647. A lone "-" leaves no digits and fails, and value is untouched on any
    // failure.
    if (!ReadDigits(text, base, negative ? most + 1 : most, magnitude)) return false;
    // The subtraction is done unsigned, where it wraps by definition, so even the lowest value of
    // T is reached without signed overflow.
    value = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    return true;
}

/// A name inside the folder and nothing else: no separators, not "." or "..".
bool PlainFileName(std::string_view name) {
    // The name is joined to the shelf's folder, so it must not lead out of it. Names made by
    // Job::Copy fit easily: 16 hex digits, a dot and at most 8 characters are 25.
    if (name.empty() || name == "." || name == ".." || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

bool ParseLine(std::string_view line, MySong& song, std::string& problem) {
    // Reads the 14 fields in the order Encode writes them; a change to one needs the same change
    // in the other. On failure song may be half filled, so the caller must drop it and use only
    // problem.
    const std::vector<std::string_view> f = Split(line, '\t');
    if (f.size() != 14 || f[0] != "song") {
        problem = "it has " + std::to_string(f.size()) + " fields, not 14 starting with \"song\"";
        return false;
    }
    long long rms = 0, peak = 0, milliBpm = 0;
    if (!ReadNumber(f[1], song.number) || song.number < MySongs::kFirstNumber) {
        problem = "its song number is no number from " + std::to_string(MySongs::kFirstNumber);
        return false;
    }
    // The length is tested separately because ReadNumber would also take fewer digits, while
    // HashText writes all 16.
    if (f[2].size() != 16 || !ReadNumber(f[2], song.hash, 16)) {
        problem = "its hash is not 16 hex digits";
        return false;
    }
    if (!PlainFileName(f[3])) {
        problem = "its file name is not a plain name";
        return false;
    }
    song.file = f[3];
    if (!ReadNumber(f[4], song.frames) || song.frames <= 0 || !ReadNumber(f[5], song.sampleRate) ||
        song.sampleRate <= 0 || song.sampleRate > 1'000'000 || !ReadNumber(f[6], song.channels) || song.channels <= 0 ||
        song.channels > 64) {
        problem = "its length, rate or channels do not read";
        return false;
    }
    if (!ReadNumber(f[7], rms) || !ReadNumber(f[8], peak) || !ReadNumber(f[9], song.theme) || song.theme < 0 ||
        !ReadNumber(f[10], milliBpm) || milliBpm < 0) {
        problem = "its loudness, theme or tempo do not read";
        return false;
    }
    // Undoes the scaling of Encode: -1234 becomes -12.34, a peak of 9876 becomes 0.9876, and a
    // tempo of 120500 becomes 120.5.
    song.rmsDb = static_cast<float>(rms) / 100.0f;
    song.peak = static_cast<float>(peak) / 10000.0f;
    song.beats.bpm = static_cast<double>(milliBpm) / 1000.0;
    song.title = CleanTitle(f[11]);
    song.artist = CleanTitle(f[12]);
    song.beats.beats.clear();
    if (!f[13].empty()) {
        // Starting below zero lets a first beat at 0 through. "0,500000,1000000" gives 0, 0.5 and
        // 1 seconds, while a repeated or falling time refuses the whole line.
        double last = -1;
        for (std::string_view beat : Split(f[13], ',')) {
            long long micros = 0;
            if (!ReadNumber(beat, micros) || micros < 0 || static_cast<double>(micros) / 1e6 <= last) {
                problem = "its beats are not rising times";
                return false;
            }
            last = static_cast<double>(micros) / 1e6;
            song.beats.beats.push_back(last);
        }
    }
    if (song.title.empty()) song.title = "My song";
    return true;
}

// --- the copy --------------------------------------------------------------------------------

// A source is named as the player's platform handed it over: a path with '/' between its
// parts, or a name alone. Its name and extension are read off the text, which keeps the
// browser's build free of the file system library.

/// The last part of `path` ("Run.mp3").
std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// Where the name's extension starts, at its last dot; npos for none (".bashrc" has none).
std::size_t ExtensionAt(std::string_view name) {
    // A missing dot comes back as npos by itself. In ".." the last dot is at 1, not 0, so that
    // name needs its own test.
    const std::size_t dot = name.rfind('.');
    return dot == 0 || name == ".." ? std::string_view::npos : dot;
}

/// The source's extension, lower case, letters and digits only ("mp3"); "audio" without one.
std::string CopyExtension(std::string_view source) {
    const std::string_view name = FileNameOf(source);
    const std::size_t dot = ExtensionAt(name);
    std::string ext;
    // Characters other than letters and digits are dropped, not refused: "Take.M4A~" gives "m4a".
    // What comes out therefore passes PlainFileName when the list is read again.
    for (char c : dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1)) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ext += c;
    }
    if (ext.empty() || ext.size() > 8) ext = "audio";
    return ext;
}

/// Makes what was written to `file` durable; false, with `error` saying why.
bool SyncFile(const fs::path& file, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // errno is read before close, which may overwrite it.
    if (!synced) error = std::generic_category().message(errno);
    if (fd >= 0) ::close(fd);
    return synced;
}

/// Writes `bytes` to `file` whole or not at all: a temporary file, flushed, renamed over it.
bool WriteAtomically(const fs::path& file, std::string_view bytes, std::string& error) {
    // The temporary file lies beside the target, so the rename stays within one file system and
    // can replace the old file in one step. The process id keeps two running processes from
    // writing the same temporary file.
    const fs::path temp = file.string() + ".tmp." + std::to_string(::getpid());
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        error = std::generic_category().message(errno);
        return false;
    }
    // The order matters: fflush hands the buffered bytes to the system, and only then can fsync
    // bring them to the disc.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0 &&
                         ::fsync(::fileno(out)) == 0;
    if (!written) error = std::generic_category().message(errno);
    if (std::fclose(out) != 0 && written) error = std::generic_category().message(errno);
    std::error_code ec;
    // A failed close is known only by its message, so error must be empty when the function is
    // called; text left in it would count as a failure.
    if (!written || !error.empty()) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, file, ec);
    if (ec) {
        error = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Keeps the list and the song copies side by side in one folder. Operations on the copies take
// bare file names, which are joined to that folder here.
class FolderShelf final : public SongShelf {
public:
    explicit FolderShelf(fs::path folder) : folder_(std::move(folder)) {}

    std::string Where() const override { return folder_.string(); }

    std::optional<std::string> ReadList() override {
        const fs::path file = folder_ / MySongs::kListFile;
        std::error_code ec;
        if (!fs::exists(file, ec)) return std::nullopt;
        const std::optional<std::vector<std::uint8_t>> bytes = engine::ReadWholeFile(file, kLargestList);
        // An existing file that cannot be read gives an empty text, not nullopt. Parse finds no
        // header in it, so LoadList sets the file aside instead of taking the list for absent and
        // writing over it later.
        if (!bytes) return std::string();
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }

    bool WriteList(std::string_view text, std::string& error) override {
        std::error_code ec;
        // The result is not looked at: if the folder could not be made, opening the temporary file
        // fails and gives the error.
        fs::create_directories(folder_, ec);
        return WriteAtomically(folder_ / MySongs::kListFile, text, error);
    }

    std::string SetListAside() override {
        // Kept aside, never written over: what it held may still be read by hand.
        const fs::path file = folder_ / MySongs::kListFile;
        std::error_code ec;
        fs::path aside = file;
        aside += ".unreadable";
        // Tries ".unreadable", then ".unreadable-2", ".unreadable-3" and so on, so lists set aside
        // earlier are not replaced.
        for (int n = 2; fs::exists(aside, ec); ++n) aside = file.string() + ".unreadable-" + std::to_string(n);
        fs::rename(file, aside, ec);
        return aside.string();
    }

    bool HasCopy(const std::string& file) override {
        std::error_code ec;
        return fs::is_regular_file(folder_ / file, ec);
    }

    bool KeepCopy(const std::string& source, const std::string& file, std::string& error) override {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        // Written under another name first, so HasCopy cannot find the song's file until the copy
        // is complete.
        const fs::path part = folder_ / (file + ".part");
        fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec);
        if (ec) error = ec.message();
        // On disc before it takes its name: a crash never leaves a torn copy the list names.
        bool kept = !ec && SyncFile(part, error);
        if (kept) fs::rename(part, folder_ / file, ec);
        // ec may still hold the error of copy_file, already reported above; only with kept true
        // does it belong to the rename.
        if (kept && ec) {
            error = ec.message();
            kept = false;
        }
        if (!kept) fs::remove(part, ec);
        return kept;
    }

    std::string PathOf(const std::string& file) const override { return (folder_ / file).string(); }

private:
    fs::path folder_;
};

}  // namespace

// Shared because each Job holds the shelf too and may use it on its worker thread.
std::shared_ptr<SongShelf> MakeFolderShelf(fs::path folder) { return std::make_shared<FolderShelf>(std::move(folder)); }

namespace song_list {

// Writes the header, one line per song with 14 tab-separated fields, then the kept lines
// unchanged. Kept lines are those LoadList could not use, so saving does not lose them; they move
// to the end of the list.
std::string Encode(const std::vector<MySong>& songs, const std::vector<std::string>& keptLines) {
    std::string out(kHeader);
    out += '\n';
    for (const MySong& s : songs) {
        out += "song\t";
        engine::AppendInt(out, s.number);
        out += '\t';
        out += HashText(s.hash);
        out += '\t';
        out += s.file;
        out += '\t';
        engine::AppendInt(out, s.frames);
        out += '\t';
        engine::AppendInt(out, s.sampleRate);
        out += '\t';
        engine::AppendInt(out, s.channels);
        out += '\t';
        // Rounded to the nearest step, not cut, so a value that floats hold slightly too low does
        // not sink by one each time the list is read and saved.
        engine::AppendInt(out, std::lround(s.rmsDb * 100.0f));
        out += '\t';
        engine::AppendInt(out, std::lround(s.peak * 10000.0f));
        out += '\t';
        engine::AppendInt(out, s.theme);
        out += '\t';
        engine::AppendInt(out, std::llround(s.beats.bpm * 1000.0));
        out += '\t';
        // Cleaning turns tabs and newlines into spaces; either would break the line into wrong
        // fields when it is read.
        out += CleanTitle(s.title);
        out += '\t';
        out += CleanTitle(s.artist);
        out += '\t';
        // Whole microseconds, rising: the beat mode's grid to well under a sample's worth.
        long long last = -1;
        bool first = true;
        for (double beat : s.beats.beats) {
            const long long micros = std::llround(beat * 1e6);
            // Two beats that round to the same microsecond would make ParseLine refuse the whole
            // song, so the second is dropped. Beats of 0.5000001 and 0.5000004 s both become
            // 500000, and one is written.
            if (micros <= last) continue;
            if (!first) out += ',';
            engine::AppendInt(out, micros);
            last = micros;
            first = false;
        }
        out += '\n';
    }
    for (const std::string& line : keptLines) {
        out += line;
        out += '\n';
    }
    return out;
}

Parsed Parse(std::string_view text) {
    Parsed parsed;
    std::vector<std::string_view> lines = Split(text, '\n');
    // Encode ends the text with a newline, which Split turns into one empty last part.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Without the exact header nothing is parsed and headerOk stays false, which LoadList takes as
    // a file that is not a song list.
    if (lines.empty() || lines.front() != kHeader) return parsed;
    parsed.headerOk = true;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        MySong song;
        std::string problem;
        if (ParseLine(lines[i], song, problem)) {
            parsed.songs.push_back(std::move(song));
        } else {
            // Each bad line gets exactly one entry in problems, at the same index; LoadList pairs
            // them by it.
            parsed.badLines.emplace_back(lines[i]);
            parsed.problems.push_back("line " + std::to_string(i + 1) + ": " + problem);
        }
    }
    return parsed;
}

}  // namespace song_list

// Writes 16 lower-case hex digits with leading zeros, filled from the lowest four bits at the end:
// 0x2f gives "000000000000002f". The fixed length is what ParseLine demands.
std::string HashText(std::uint64_t hash) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[hash & 0xFu];
        hash >>= 4;
    }
    return text;
}

// Keyed by the song's hash and not its number, so a best score stays with the audio even if the
// song is listed under another number.
std::string MySongBestScoreKey(std::uint64_t hash) { return "hop.mySongBest." + HashText(hash); }

std::string CleanTitle(std::string_view title) {
    std::string clean;
    for (char c : title) {
        if (clean.size() >= kLongestTitle) break;
        const auto u = static_cast<unsigned char>(c);
        // Replaces control characters, among them the tab and newline that separate fields and
        // lines in the list file.
        clean += (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    // A cut must not leave half of a UTF-8 character behind.
    while (!clean.empty() && (static_cast<unsigned char>(clean.back()) & 0xC0u) == 0x80u) clean.pop_back();
    if (!clean.empty() && (static_cast<unsigned char>(clean.back()) & 0x80u) != 0) clean.pop_back();
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    std::size_t start = clean.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : clean.substr(start);
}

// --- an import under way -----------------------------------------------------------------------

struct MySongs::Job {
    std::string source;
    std::shared_ptr<SongShelf> shelf;
    std::string name;  // the file's name, as the player knows it
    // The hashes listed when the job started, copied so that the worker does not read songs_ while
    // the main thread may change it.
    std::vector<std::uint64_t> known;
    engine::AudioFileOpener open;
    // Opened by the first step, where the work is done: opening a long MP3 may scan it.
    std::optional<engine::SongAnalysis> analysis;
    // The outcome, once done.
    std::string copied;
    // Says why the shelf could not keep the file; read when copied is empty although the song was
    // accepted and is no duplicate.
    std::string copyError;
    bool duplicate = false;
    // These three are touched by both threads while a worker runs, hence atomic.
    std::atomic<double> progress{0};
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::thread worker;

    // The name is built from the member source, not from the argument, which has been moved from
    // by then; source must therefore stay declared before name.
    Job(std::string from, std::shared_ptr<SongShelf> to, std::vector<std::uint64_t> hashes,
        engine::AudioFileOpener opener)
        : source(std::move(from)), shelf(std::move(to)), name(CleanTitle(FileNameOf(source))),
          known(std::move(hashes)), open(std::move(opener)) {}
    ~Job() {
        // The order matters: the worker sees cancel between two steps, so the join waits for the
        // step under way, and for the copy if that step reaches it. Destroying a joinable
        // std::thread would end the program.
        cancel = true;
        if (worker.joinable()) worker.join();
    }

    /// One step of `frames`; false once everything is done, the copy included.
    bool Advance(long frames) {
        if (!analysis) {
            std::string error;
            std::unique_ptr<engine::AudioFileReader> reader = open ? open(source, error) : nullptr;
            if (!open) error = "this platform decodes no files";
            // The analysis is created even when opening failed, and given the error, since
            // TakeFinished takes a missing analysis for a job stopped before it began and says
            // nothing.
            analysis.emplace(std::move(reader), error);
        }
        if (analysis->Step(frames)) {
            // The copy takes the last few percent.
            progress = analysis->Progress() * 0.95;
            return true;
        }
        // A refused file has no copy made. A duplicate is not copied either, as the list already
        // has one.
        if (analysis->Problem() == engine::SongProblem::None) {
            const std::uint64_t hash = analysis->Result().hash;
            duplicate = std::find(known.begin(), known.end(), hash) != known.end();
            if (!duplicate) Copy(hash);
        }
        progress = 1;
        // Set after the outcome fields, so whoever sees done finds them complete.
        done = true;
        return false;
    }

    void Copy(std::uint64_t hash) {
        // Named by content, for example "000000000000002f.mp3", so names from the player's files
        // do not meet or clash in the folder.
        const std::string file = HashText(hash) + "." + CopyExtension(source);
        // copied stays empty unless the shelf has kept the file; TakeFinished tests that to tell
        // success from failure.
        if (shelf->KeepCopy(source, file, copyError)) copied = file;
    }

    void RunOnWorker() {
        // The thread holds this, so the Job must stay at its address; it lives behind a
        // unique_ptr, and moving that pointer does not move the Job.
        worker = std::thread([this] {
            constexpr long kFramesBetweenLooks = 65536;  // about 1.5 s of audio: a quick cancel
            while (!cancel && Advance(kFramesBetweenLooks)) {
            }
            // Advance sets this only when it finishes; a cancelled run leaves the loop without it.
            done = true;
        });
    }
};

// --- the library ---------------------------------------------------------------------------------

MySongs& MySongs::Attach(engine::World& world, Options options) {
    engine::SceneObject* o = world.CreateObject("MySongs");
    auto* songs = o->AddComponent<MySongs>();
    songs->options_ = std::move(options);
    // Called here and not in Awake because the list needs options_, which is filled in only after
    // the component exists. options_.shelf must not be null.
    songs->LoadList();
    return *songs;
}

void MySongs::Awake() { engine::ClaimPersistentInstance(Instance, *this); }

void MySongs::OnDestroy() {
    job_.reset();  // a worker still reading is told to stop, and waited for
    engine::ReleaseInstance(Instance, *this);
}

// The pointer leads into songs_, so adding a song may leave it dangling; callers should use it at
// once. The same holds for what Analysis returns.
const MySong* MySongs::Find(int number) const {
    for (const MySong& s : songs_) {
        if (s.number == number) return &s;
    }
    return nullptr;
}

const engine::BeatAnalysis* MySongs::Analysis(int number) const {
    const MySong* song = Find(number);
    return song ? &song->beats : nullptr;
}

// A number that is not in My songs gets the caller's own key back.
std::string MySongs::BestScoreKeyFor(int number, std::string_view fallback) const {
    const MySong* song = Find(number);
    return song ? MySongBestScoreKey(song->hash) : std::string(fallback);
}

// Only queues the name; StartNext opens it later, so errors in the file show up through
// TakeFinished and not here.
void MySongs::Import(std::string file) { queue_.push_back(std::move(file)); }

double MySongs::Progress() const { return job_ ? job_->progress.load() : 0; }

// Sends the detailed line to the log and a short one to the player's screen.
void MySongs::Tell(engine::LogCode code, const std::string& line, const std::string& shown) {
    Log(code, line);
    engine::Toast::Of(GetWorld()).Show(shown, kShownSeconds);
}

void MySongs::LoadList() {
    SongShelf& shelf = *options_.shelf;
    const std::string file = shelf.PathOf(kListFile);
    const std::optional<std::string> text = shelf.ReadList();
    // No list has been saved yet, so My songs starts empty without a word.
    if (!text) return;
    song_list::Parsed parsed = song_list::Parse(*text);
    if (!parsed.headerOk) {
        // Moved away before returning, so the next SaveList writes a new file instead of replacing
        // this one.
        const std::string aside = shelf.SetListAside();
        Log(my_songs_log::kListUnreadable, "My songs: " + file + " is no list of songs; kept as " + aside +
                                              ", and My songs starts empty");
        return;
    }
    for (std::size_t i = 0; i < parsed.badLines.size(); ++i) {
        Log(my_songs_log::kEntrySkipped, "My songs: " + file + ", " + parsed.problems[i] + "; that song is skipped");
        // Kept word for word and written back by SaveList, so a line that does not parse survives
        // in the file.
        keptLines_.push_back(parsed.badLines[i]);
    }
    for (MySong& song : parsed.songs) {
        // Raised before the checks below, so a song skipped there still reserves its number and a
        // new import cannot take it.
        nextNumber_ = std::max(nextNumber_, song.number + 1);
        // The first entry with a number or hash wins. A repeat is not added to keptLines_, so it
        // leaves the file at the next save.
        const bool repeated = Find(song.number) || std::any_of(songs_.begin(), songs_.end(), [&](const MySong& s) {
                                  return s.hash == song.hash;
                              });
        if (repeated) {
            Log(my_songs_log::kEntrySkipped, "My songs: song " + std::to_string(song.number) +
                                                 " repeats a number or a song already in the list; skipped");
            continue;
        }
        if (!shelf.HasCopy(song.file)) {
            Log(my_songs_log::kCopyMissing, "My songs: the copy of \"" + song.title + "\" (" +
                                                shelf.PathOf(song.file) + ") is missing; skipped");
            // Encode gives header, newline, song line, newline; the substr cuts the header with
            // its newline and the next line the last one. Kept this way, the song comes back once
            // its copy does.
            keptLines_.push_back(song_list::Encode({song}).substr(song_list::kHeader.size() + 1));
            keptLines_.back().pop_back();  // its newline
            continue;
        }
        songs_.push_back(std::move(song));
        // Registered from its final place in songs_, because the parsed song has just been moved
        // from.
        if (options_.registerSong) options_.registerSong(GetWorld(), songs_.back());
    }
    // Raised once for the whole list, not per song.
    if (!songs_.empty()) ++version_;
}

bool MySongs::SaveList() {
    // Starts empty, as WriteAtomically requires. A failed save leaves songs_ as it is.
    std::string error;
    if (options_.shelf->WriteList(song_list::Encode(songs_, keptLines_), error)) return true;
    Log(my_songs_log::kListNotSaved, "My songs: the list could not be saved in " + options_.shelf->Where() + " (" +
                                         error + "); the song plays now but will be missing next time");
    return false;
}

void MySongs::StartNext() {
    // One job at a time: a second call while one runs does nothing, and the queue waits.
    if (job_ || queue_.empty()) return;
    std::string file = std::move(queue_.front());
    queue_.erase(queue_.begin());
    std::vector<std::uint64_t> known;
    // Taken when the job starts and not when the file was queued, so songs added by earlier
    // imports are included.
    for (const MySong& s : songs_) known.push_back(s.hash);
    Log(my_songs_log::kImportStarted, "My songs: reading " + file);
    job_ = std::make_unique<Job>(std::move(file), options_.shelf, std::move(known), options_.open);
    if (options_.worker) job_->RunOnWorker();
}

void MySongs::Update() {
    // Without a worker the reading is spread over frames, one step in each. A step of at least 1
    // keeps a zero or negative setting from stalling the import.
    if (job_ && !options_.worker && !job_->done) job_->Advance(std::max(1L, options_.framesPerStep));
    // A finished job is taken before StartNext, so the next file starts in the same frame and the
    // progress card stays up between the two.
    if (job_ && job_->done) TakeFinished();
    StartNext();
    ShowProgress();
}

// Blocks until the running job and the whole queue are done. StartNext leaves a job in place on
// each round, since the loop runs only with one under way or a file waiting.
void MySongs::FinishImports() {
    while (job_ || !queue_.empty()) {
        StartNext();
        if (options_.worker) {
            if (job_->worker.joinable()) job_->worker.join();
        } else {
            while (job_->Advance(std::max(1L, options_.framesPerStep))) {
            }
        }
        TakeFinished();
    }
    ShowProgress();
}

void MySongs::TakeFinished() {
    std::unique_ptr<Job> job = std::move(job_);
    // The join comes before the job's plain fields are read, as it makes everything the worker
    // wrote visible to this thread.
    if (job->worker.joinable()) job->worker.join();
    if (!job->analysis) return;  // stopped before it began
    const engine::SongAnalysis& a = *job->analysis;
    const std::string& name = job->name;
    if (a.Problem() != engine::SongProblem::None) {
        // What the log and the player are told of a file turned away, by its problem.
        struct Refusal {
            const char* logged;
            const char* shown;
        };
        static constexpr Refusal kRefusals[] = {
            {"", ""},
            {" does not decode (", " could not be read as a song"},
            {" is silent (", " is silent: nothing to play to"},
            {" is too short (", " is too short: a song needs 20 s at least"},
            {" is too long (", " is too long: 15 min at most"},
        };
        // Checks the number of entries only; their order must follow the values of SongProblem,
        // since the table is indexed by them.
        static_assert(std::size(kRefusals) == static_cast<std::size_t>(engine::SongProblem::TooLong) + 1);
        const Refusal& r = kRefusals[static_cast<int>(a.Problem())];
        // The logged text ends with an open bracket, which is closed here after the analysis's
        // detail.
        Tell(my_songs_log::kRefused, "My songs: " + job->source + r.logged + a.Detail() + "); nothing added", name + r.shown);
        return;
    }
    const engine::AnalysedSong& found = a.Result();
    // Searches the present list as well as the job's own flag, and finds the title under which the
    // player already has the song, which may differ from the file's name.
    if (const auto same = std::find_if(songs_.begin(), songs_.end(), [&](const MySong& s) { return s.hash == found.hash; });
        job->duplicate || same != songs_.end()) {
        const std::string title = same != songs_.end() ? same->title : name;
        Tell(my_songs_log::kAlreadyThere, "My songs: " + job->source + " is a song already in the list; nothing added",
             title + " is in My songs already");
        return;
    }
    if (job->copied.empty()) {
        Tell(my_songs_log::kCopyFailed, "My songs: " + job->source + " could not be copied into " +
                                            options_.shelf->Where() + " (" + job->copyError + "); nothing added",
             name + " could not be kept: " + job->copyError);
        return;
    }
    MySong song;
    // Numbers are given out only here, after the refusals above, so a file turned away uses none.
    song.number = nextNumber_++;
    song.hash = found.hash;
    song.file = job->copied;
    song.title = CleanTitle(found.title);
    // The title comes from the audio's own data if there is one, else from the file name without
    // its extension, so "music/Run.mp3" becomes "Run", else "My song".
    if (song.title.empty()) {
        const std::string_view file = FileNameOf(job->source);
        song.title = CleanTitle(file.substr(0, ExtensionAt(file)));
    }
    if (song.title.empty()) song.title = "My song";
    song.artist = CleanTitle(found.artist);
    song.frames = found.frames;
    song.sampleRate = found.sampleRate;
    song.channels = found.channels;
    song.rmsDb = found.rmsDb;
    song.peak = found.peak;
    song.beats = found.beats;
    // Without a pickTheme function the song gets theme 0.
    song.theme = options_.pickTheme ? options_.pickTheme(song.beats.bpm, song.rmsDb) : 0;
    // Copied, not moved, because song is still read for the messages below.
    songs_.push_back(song);
    if (options_.registerSong) options_.registerSong(GetWorld(), songs_.back());
    // The song is in use by now, so a failed save costs only its entry at the next start.
    SaveList();
    ++version_;
    lastAdded_ = song.number;
    std::string about = engine::DurationText(song.Seconds());
    // The tempo is left out of the message when none was found.
    if (song.beats.bpm > 0) {
        about += ", ";
        engine::AppendInt(about, std::lround(song.beats.bpm));
        about += " BPM";
    }
    Tell(my_songs_log::kAdded, "My songs: \"" + song.title + "\" added as song " + std::to_string(song.number) + " (" +
                                   about + ", " + std::to_string(song.beats.beats.size()) + " beats, theme of song " +
                                   std::to_string(song.theme) + ", copy " + options_.shelf->PathOf(song.file) + ")",
         "Added to My songs: " + song.title);
}

// --- the progress bar ------------------------------------------------------------------------------

void MySongs::BuildProgressView() {
    // Built on the first import and reused afterwards. Everything hangs below this component's
    // object, and view_, label_, fill_ and percent_ are what ShowProgress updates.
    engine::World& w = GetWorld();
    engine::SceneObject* root = w.CreateObject("ProgressCanvas", &Object());
    root->AddComponent<engine::Canvas>()->sortOrder = kProgressSortOrder;
    view_ = w.CreateObject("ImportCard", root);
    auto* card = view_->AddComponent<engine::RectTransform>();
    card->anchorMin = card->anchorMax = {0.5f, 0.5f};
    card->sizeDelta = {880, 260};
    auto* back = view_->AddComponent<engine::Image>();
    back->color = {0.05f, 0.04f, 0.10f, 0.92f};
    back->raycastTarget = false;

    engine::SceneObject* words = w.CreateObject("Label", view_);
    auto* box = words->AddComponent<engine::RectTransform>();
    box->anchoredPosition = {0, 60};
    box->sizeDelta = {820, 70};
    label_ = words->AddComponent<engine::Text>();
    label_->fontSize = 40;
    label_->fontStyle = engine::FontStyle::Bold;

    engine::SceneObject* track = w.CreateObject("Bar", view_);
    auto* bar = track->AddComponent<engine::RectTransform>();
    bar->anchoredPosition = {0, -20};
    bar->sizeDelta = {kBarWidth, 36};
    auto* groove = track->AddComponent<engine::Image>();
    groove->color = {1, 1, 1, 0.15f};
    groove->raycastTarget = false;
    fill_ = w.CreateObject("Fill", track);
    auto* filled = fill_->AddComponent<engine::RectTransform>();
    // Both anchors and the pivot sit on the bar's left edge, so a growing sizeDelta.x is the
    // fill's width and extends it to the right.
    filled->anchorMin = filled->anchorMax = {0, 0.5f};
    filled->pivot = {0, 0.5f};
    filled->sizeDelta = {0, 36};
    auto* paint = fill_->AddComponent<engine::Image>();
    paint->color = {1.0f, 0.78f, 0.25f, 1};
    paint->raycastTarget = false;

    engine::SceneObject* figure = w.CreateObject("Percent", view_);
    auto* at = figure->AddComponent<engine::RectTransform>();
    at->anchoredPosition = {0, -85};
    at->sizeDelta = {820, 60};
    percent_ = figure->AddComponent<engine::Text>();
    percent_->fontSize = 34;
}

void MySongs::ShowProgress() {
    if (!job_) {
        // Hidden, not destroyed, so the next import finds it built.
        if (view_) view_->SetActive(false);
        return;
    }
    if (!view_) BuildProgressView();
    view_->SetActive(true);
    label_->text = "Reading " + job_->name;
    // Read once from the atomic the worker writes, so bar and percentage show the same value. At
    // 0.25 the fill is 195 of 780 wide and the text says 25%.
    const double progress = std::clamp(job_->progress.load(), 0.0, 1.0);
    fill_->GetComponent<engine::RectTransform>()->sizeDelta.x = kBarWidth * static_cast<float>(progress);
    percent_->text.clear();
    engine::AppendInt(percent_->text, std::lround(progress * 100));
    percent_->text += "%  finding its tempo and beats";
    // The queue no longer holds the file being read, so the count is of files still waiting.
    if (!queue_.empty()) {
        percent_->text += " (";
        engine::AppendInt(percent_->text, static_cast<long long>(queue_.size()));
        percent_->text += " more to read)";
    }
}

void MySongs::Inspect(engine::FieldWriter& w) const {
    w.Field("importing", Importing());
    w.Field("progress", Progress());
    w.Field("queued", static_cast<int>(queue_.size()));
    w.Field("lastAdded", lastAdded_);
    w.BeginList("songs");
    // Each song is one text of number and title, written under an empty field name.
    for (const MySong& s : songs_) w.Field("", std::to_string(s.number) + " " + s.title);
    w.EndList();
}

}  // namespace hop

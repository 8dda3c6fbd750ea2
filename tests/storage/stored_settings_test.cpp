/*
 * Exercises a key/value settings store through its public calls and checks what ends up stored,
 * logged and told to the player. A store hands its encoded bytes to a backend: either an in-memory
 * double that counts requests, or the file backend working in a folder made for the running test.
 * File calls can go through a wrapper that fails one chosen call, so a test arms a fault just
 * before the load or save meant to hit it. The fixture's stores share one log, which tests clear
 * before the step whose messages they count. Later groups cover the text format, damaged files,
 * failing saves and the timed autosave.
 */
#include "engine/storage/stored_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/storage/settings_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Opens at the end of the file so that tellg gives its size, then rewinds and reads it in one go.
// A file that cannot be opened yields the text "(missing)", so a comparison with expected contents
// fails with a readable message instead of stopping the test.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return "(missing)";
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// ASSERT_TRUE returns from the function it stands in, which therefore has to be void. A failed
// write ends this helper and marks the test failed, but the calling test carries on.
void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Makes arbitrary bytes readable in failure messages. Printable ASCII passes through and other
// bytes become a hex escape: a newline, 0x0a, gives kHex[0] and kHex[10], so it shows as \x0a.
std::string Printable(std::string_view bytes) {
    std::ostringstream out;
    // The loop variable is unsigned so that bytes from 0x80 up stay positive. As a signed char,
    // 0xff would be -1 and the shift below would give a negative index into kHex.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            out << c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out << "\\x" << kHex[c >> 4] << kHex[c & 15];
        }
    }
    return out.str();
}

// ---- Test doubles ------------------------------------------------------------------------------

// Keeps the bytes in memory and counts what the store asks of it.
class MemoryBackend : public SettingsBackend {
public:
    // Lives outside the backend because the store takes ownership of the backend through a
    // unique_ptr. The test keeps the State and can inspect or change it while the store runs, so
    // it has to outlive the backend that refers to it.
    struct State {
        std::optional<std::string> stored;
        int writes = 0;
        int setAsides = 0;
        bool failWrites = false;
    };
    explicit MemoryBackend(State& state) : state_(state) {}

    std::optional<std::string> Read() override { return state_.stored; }
    bool Write(std::string_view bytes) override {
        // Counted before the failure check, so refused attempts count as well. The autosave retry
        // test relies on this to see when a failed save is tried again.
        ++state_.writes;
        if (state_.failWrites) return false;
        state_.stored = std::string(bytes);
        return true;
    }
    // Forgets the stored bytes, so a later Read finds nothing, as if a file had been moved out of
    // the way.
    void SetAside(std::string_view) override {
        ++state_.setAsides;
        state_.stored.reset();
    }

private:
    State& state_;
};

// Real system calls, except the one chosen call that fails with a chosen errno.
class FailingOps : public FileOps {
public:
    // Count comes last, so it is both the size of the counter array and the value that stands for
    // no fault: no override passes it to Fails, so it cannot match.
    enum class Call { Open, Read, Write, Fsync, Close, Rename, SyncDir, Count };
    struct Fault {
        Call call = Call::Count;
        int nth = 1;  // which call of that kind fails, counting from Arm()
        int error = 0;
    };

    // Restarts the counters, so that nth is relative to this moment. A test can open and save
    // normally first and then fail, say, the second write of the next save without knowing how
    // many writes came before.
    void Arm(Fault fault) {
        fault_ = fault;
        for (int& count : calls_) count = 0;
        fired = false;
    }
    // An empty Fault carries Call::Count, which matches no real call, so all calls go through
    // again. It also clears fired, so a test has to look at fired before disarming.
    void Disarm() { Arm({}); }

    bool shortWrites = false;  // every write takes at most half of what it is offered
    // Set once the armed fault has been delivered. Tests assert it, because a fault that was not
    // reached would let them pass or fail for the wrong reason.
    bool fired = false;

    int Open(const char* path, int flags, mode_t mode) override {
        return Fails(Call::Open) ? -1 : FileOps::Open(path, flags, mode);
    }
    ssize_t Read(int fd, void* buffer, size_t size) override {
        return Fails(Call::Read) ? -1 : FileOps::Read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (Fails(Call::Write)) return -1;
        // Halves the request but leaves a single byte alone: 1 / 2 is 0, and a write of nothing
        // would make no progress for a caller that loops until all bytes are out.
        if (shortWrites && size > 1) size /= 2;
        return FileOps::Write(fd, data, size);
    }
    int Fsync(int fd) override { return Fails(Call::Fsync) ? -1 : FileOps::Fsync(fd); }
    int Close(int fd) override {
        // Like Linux: the descriptor is released even when close reports an error.
        int result = FileOps::Close(fd);
        // The real close has already run, so Fails sets errno last and the caller sees the
        // injected error, not one left over from the real call.
        return Fails(Call::Close) ? -1 : result;
    }
    int Rename(const char* from, const char* to) override {
        return Fails(Call::Rename) ? -1 : FileOps::Rename(from, to);
    }
    int SyncDir(const char* dir) override { return Fails(Call::SyncDir) ? -1 : FileOps::SyncDir(dir); }

private:
    // Counts the call and decides whether it is the chosen one. The counter is raised first, so
    // nth = 1 means the first call after Arm. The comparison is for equality, so a fault hits once
    // and a retry of the same call goes through: with nth = 2, call 1 passes, call 2 fails and
    // call 3 passes.
    bool Fails(Call call) {
        int count = ++calls_[static_cast<int>(call)];
        if (call != fault_.call || count != fault_.nth) return false;
        fired = true;
        errno = fault_.error;
        return true;
    }

    Fault fault_;
    int calls_[static_cast<int>(Call::Count)] = {};
};

// A fresh folder per test, removed afterwards.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name is built from the suite, the test and the process number, so tests
        // running side by side in separate processes do not share files. Parameterised tests have
        // slashes in their names, which would turn into subfolders, hence the replacement of
        // anything but letters and digits.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        dir_ = fs::path(::testing::TempDir()) / ("hop_settings_" + name + "_" + std::to_string(::getpid()));
        // A folder left by an earlier run that had the same process number would otherwise bring
        // its old files into this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.txt";
    }

    void TearDown() override {
        std::error_code ec;
        // A test that made the folder read-only may have stopped before giving the permission
        // back, and without write permission the files inside cannot be deleted. The error_code
        // overloads keep a failed clean-up from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // Copies the text, since a string_view may point at a buffer that is gone by the time the test
    // looks. The sink captures the fixture, so stores using it must not outlive the test object.
    LogSink Sink() {
        return [this](LogCode code, std::string_view text) { log_.push_back({code, std::string(text)}); };
    }

    // Builds a store on file_ as it is at this moment and loads it, so tests change file_ or
    // prepare the folder beforehand. Load may already log and may already use up an armed fault.
    // The backend goes on using ops during later saves, so callers declare ops before the store
    // and it is destroyed after it.
    std::unique_ptr<StoredSettings> Open(FileOps* ops = nullptr) {
        auto settings =
            std::make_unique<StoredSettings>(std::make_unique<FileSettingsBackend>(file_, Sink(), ops), Sink());
        settings->Load();
        return settings;
    }

    // Directory order is unspecified, so the names are sorted to allow comparison with a literal
    // list. A name that is a prefix of another comes first: settings.txt, then
    // settings.txt.corrupt, then settings.txt.corrupt.1.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The name expected for the n-th file put aside, counting from zero: Aside(0) is
    // settings.txt.corrupt and Aside(1) is settings.txt.corrupt.1.
    std::string Aside(int n) const {
        return file_.filename().string() + (n == 0 ? ".corrupt" : ".corrupt." + std::to_string(n));
    }

    fs::path dir_;
    fs::path file_;
    std::vector<LogEntry> log_;
};

// ---- Values --------------------------------------------------------------------------------------

struct AwkwardEntry {
    std::string key;
    SettingsValue value;
};

// Keys and values chosen to upset a text format: numeric limits, line breaks, embedded NULs, bytes
// that are not UTF-8, and text that imitates the format's own lines. Keys must stay distinct,
// because one test sets the entries forwards and backwards and expects the same result.
const std::vector<AwkwardEntry>& AwkwardEntries() {
    // Strings holding a NUL are given an explicit length, since construction from a plain literal
    // would stop at the first one. For "before\0after\0" that is 6 + 1 + 5 + 1 = 13. Update the
    // length whenever such a literal changes.
    static const std::vector<AwkwardEntry> entries = {
        {"int/min", INT_MIN},
        {"int/max", INT_MAX},
        {"int/minus one", -1},
        {"int/zero", 0},
        {"str/empty", std::string()},
        {"str/multi-line", std::string("first\nsecond\r\n\n  indented\n")},
        {"str/utf-8", std::string("Grüße, 音楽 🎵")},
        {"str/quotes and backslashes", std::string(R"("quoted" 'single' \ \\ \n \")")},
        {"str/embedded NUL", std::string("before\0after\0", 13)},
        {"str/looks like a number", std::string("-12")},
        {"str/looks like an end line", std::string("x\nend 00000000\n")},
        {"str/high bytes", std::string("\xff\xfe\x80\x01")},
        {"str/long", std::string(5000, 'z')},
        {"", std::string("the empty key")},
        {"a=b:c", 7},
        {"key\nwith a newline", std::string("v")},
        {std::string("nul\0key", 7), 42},
        {"i 3 abc 5", std::string("a key that looks like an entry")},
    };
    return entries;
}

// Picks the setter from the type the variant holds. Whatever is not an int is taken to be a
// string, and std::get would throw if that were untrue.
void Set(StoredSettings& settings, const AwkwardEntry& entry) {
    if (const int* number = std::get_if<int>(&entry.value)) {
        settings.SetInt(entry.key, *number);
    } else {
        settings.SetString(entry.key, std::get<std::string>(entry.value));
    }
}

TEST_F(SettingsFileTest, AwkwardKeysAndValuesSurviveARealFileAndAFreshStore) {
    {
        // The inner scope destroys the first store before the second one opens, so the values
        // checked below can have come from the file alone.
        auto settings = Open();
        for (const AwkwardEntry& entry : AwkwardEntries()) Set(*settings, entry);
        ASSERT_TRUE(settings->Save());
    }
    auto reloaded = Open();
    for (const auto& [key, value] : AwkwardEntries()) {
        SCOPED_TRACE("key \"" + Printable(key) + "\"");
        if (const int* number = std::get_if<int>(&value)) {
            EXPECT_EQ(reloaded->TypeOf(key), StoredSettings::ValueType::Int);
            // The default, 12345, is not among the integers in the table, so a lost entry cannot
            // pass for a value that was read back.
            EXPECT_EQ(reloaded->GetInt(key, 12345), *number);
        } else {
            EXPECT_EQ(reloaded->TypeOf(key), StoredSettings::ValueType::String);
            EXPECT_EQ(Printable(reloaded->GetString(key, "default")), Printable(std::get<std::string>(value)));
        }
    }
    EXPECT_FALSE(reloaded->HasKey("nul"));  // the NUL key is not cut short
    EXPECT_TRUE(log_.empty());
}

TEST_F(SettingsFileTest, OverwritingAKeyWithTheOtherTypeChangesItsTypeOnDisk) {
    {
        auto settings = Open();
        settings->SetString("name", "text");
        settings->SetInt("level", 3);
        ASSERT_TRUE(settings->Save());
    }
    {
        auto settings = Open();
        // Both keys switch type in opposite directions. The old value has to go with its type:
        // once name is an int, reading it as a string gives the caller's default, not the old
        // text.
        settings->SetInt("name", 5);
        settings->SetString("level", "three");
        EXPECT_EQ(settings->TypeOf("name"), StoredSettings::ValueType::Int);
        EXPECT_EQ(settings->GetString("name", "default"), "default");
        ASSERT_TRUE(settings->Save());
    }
    auto reloaded = Open();
    EXPECT_EQ(reloaded->TypeOf("name"), StoredSettings::ValueType::Int);
    EXPECT_EQ(reloaded->GetInt("name"), 5);
    EXPECT_EQ(reloaded->TypeOf("level"), StoredSettings::ValueType::String);
    EXPECT_EQ(reloaded->GetString("level"), "three");
}

TEST(StoredSettings, AbsentKeysAndKeysOfTheOtherTypeReadTheCallersDefault) {
    MemoryBackend::State state;
    // The backend starts with nothing stored, so Load meets an absent file and not an empty one.
    // The log sink is null, which this store must accept.
    StoredSettings settings(std::make_unique<MemoryBackend>(state), nullptr);
    settings.Load();
    settings.SetString("name", "Ada");
    settings.SetInt("best", 0);

    EXPECT_EQ(settings.GetInt("missing", -7), -7);
    EXPECT_EQ(settings.GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(settings.TypeOf("missing"), StoredSettings::ValueType::None);
    EXPECT_FALSE(settings.HasKey("missing"));
    // Asking for the wrong type gives the default and does not convert: name holds "Ada", so
    // GetInt returns 99, and best holds 0, so GetString returns "none".
    EXPECT_EQ(settings.GetInt("name", 99), 99);
    EXPECT_EQ(settings.GetString("best", "none"), "none");
    EXPECT_EQ(settings.GetInt("best", 99), 0);  // a stored zero is not "absent"

    settings.DeleteKey("name");
    EXPECT_EQ(settings.GetString("name", "gone"), "gone");
    settings.DeleteAll();
    EXPECT_EQ(settings.GetInt("best", 99), 99);
}

// ---- What counts as a change -----------------------------------------------------------------------

struct ChangeCase {
    const char* name;
    std::function<void(StoredSettings&)> apply;
    bool changes;
};

// Each case starts from a freshly loaded store, so Dirty reflects one action. A save without
// changes still has to report success while costing no write.
TEST(StoredSettings, OnlyRealChangesMakeTheStoreDirtyAndCostAWrite) {
    // The type is part of the value: n going from the integer 5 to the string "5" is a change,
    // though both print the same. Adding a key with the value 0 is one too, because an absent key
    // differs from a stored zero.
    const ChangeCase cases[] = {
        {"same int", [](StoredSettings& s) { s.SetInt("n", 5); }, false},
        {"same string", [](StoredSettings& s) { s.SetString("s", "text"); }, false},
        {"delete an absent key", [](StoredSettings& s) { s.DeleteKey("absent"); }, false},
        {"other int", [](StoredSettings& s) { s.SetInt("n", 6); }, true},
        {"other string", [](StoredSettings& s) { s.SetString("s", "text "); }, true},
        {"int key set to the same digits as a string", [](StoredSettings& s) { s.SetString("n", "5"); }, true},
        {"string key emptied", [](StoredSettings& s) { s.SetString("s", ""); }, true},
        {"new key with a default-looking value", [](StoredSettings& s) { s.SetInt("new", 0); }, true},
        {"delete a key", [](StoredSettings& s) { s.DeleteKey("n"); }, true},
        {"delete all", [](StoredSettings& s) { s.DeleteAll(); }, true},
    };
    SettingsMap initial{{"n", 5}, {"s", std::string("text")}};
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBackend::State state;
        // Seeding the backend with encoded bytes, not through setters, gives a store that holds
        // values and yet is clean, which the assertion after Load confirms.
        state.stored = settings_file::Encode(initial);
        StoredSettings settings(std::make_unique<MemoryBackend>(state), nullptr);
        settings.Load();
        ASSERT_FALSE(settings.Dirty());
        c.apply(settings);
        EXPECT_EQ(settings.Dirty(), c.changes);
        EXPECT_TRUE(settings.Save());
        EXPECT_EQ(state.writes, c.changes ? 1 : 0);
        EXPECT_FALSE(settings.Dirty());
    }
}

// Clearing a store that holds entries is a change, as the table above has it, so this covers the
// other side: with nothing to remove, Dirty stays false.
TEST(StoredSettings, DeleteAllOfAnEmptyStoreIsNotAChange) {
    MemoryBackend::State state;
    StoredSettings settings(std::make_unique<MemoryBackend>(state), nullptr);
    settings.Load();
    settings.DeleteAll();
    EXPECT_FALSE(settings.Dirty());
}

// Two stores get the same entries in opposite orders and must save identical bytes. The encoding
// may therefore depend on the contents alone, not on the order of insertion or on values since
// replaced.
TEST(StoredSettings, TheSameContentsGiveTheSameBytesWhateverTheOrderOfSets) {
    MemoryBackend::State forward;
    MemoryBackend::State backward;
    {
        StoredSettings settings(std::make_unique<MemoryBackend>(forward), nullptr);
        settings.Load();
        for (const auto& entry : AwkwardEntries()) {
            Set(settings, entry);
        }
        ASSERT_TRUE(settings.Save());
    }
    {
        StoredSettings settings(std::make_unique<MemoryBackend>(backward), nullptr);
        settings.Load();
        settings.SetInt("a=b:c", -99);  // overwritten below: history must not matter either
        for (auto it = AwkwardEntries().rbegin(); it != AwkwardEntries().rend(); ++it) {
            Set(settings, *it);
        }
        ASSERT_TRUE(settings.Save());
    }
    // Both optionals are checked before they are dereferenced below. Dereferencing an empty one is
    // undefined behaviour, so a missing write has to end the test here.
    ASSERT_TRUE(forward.stored && backward.stored);
    EXPECT_EQ(*forward.stored, *backward.stored);
}

// ---- Format ------------------------------------------------------------------------------------------

TEST(SettingsFormat, Crc32MatchesTheStandardCheckValue) {
    // 0xCBF43926 is the published check value of the common CRC-32 for the nine digits. Matching
    // it rules out another polynomial, bit order or final inversion.
    EXPECT_EQ(settings_file::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(settings_file::Crc32(""), 0u);
}

TEST(SettingsFormat, IsReadableTextWithAHeaderAndAChecksummedEndLine) {
    std::string bytes = settings_file::Encode({{"best", -3}, {"name", std::string("Ada")}});
    // Keys and string values come after their byte length: "i 4 best -3" is an int under a
    // four-byte key, and "s 4 name 3 Ada" adds the length of the value. The lengths are what let
    // keys and values contain spaces and line breaks. The checksum covers all that precedes the
    // end line, header included.
    std::string body = "hop-settings 1\ni 4 best -3\ns 4 name 3 Ada\n";
    char end[16];
    std::snprintf(end, sizeof end, "end %08x\n", settings_file::Crc32(body));
    EXPECT_EQ(bytes, body + end);
}

// Appends a correct end line to any body, well formed or not. The line takes 4 + 8 + 1 = 13
// characters, and with the terminating NUL 14 of the 16 bytes in the buffer.
std::string WithEndLine(std::string body) {
    char end[16];
    std::snprintf(end, sizeof end, "end %08x\n", settings_file::Crc32(body));
    return body + end;
}

struct HostileCase {
    const char* name;
    std::string bytes;
};

// Each of these carries a correct checksum, so only the parser's own checks stand between the
// bytes and the store.
TEST(SettingsFormat, RejectsMalformedFilesEvenWithAValidChecksum) {
    const std::string h(settings_file::kHeader);
    // Some cases sit right at a boundary. In "s 1 k 3 ab" the third value byte swallows the
    // newline, leaving none to close the entry, and 2147483648 is one above INT_MAX. Others, such
    // as -0, 007 and +5, have an obvious meaning but are refused, because Encode writes a number
    // in one way and an accepted file must be one it could have written.
    const HostileCase cases[] = {
        {"string length far past the end", WithEndLine(h + "s 1 k 4294967295 v\n")},
        {"key length past the end", WithEndLine(h + "i 50 abc 1\n")},
        {"value length one past the end", WithEndLine(h + "s 1 k 3 ab\n")},
        {"endless digits", WithEndLine(h + "s 99999999999999999999999999 k\n")},
        {"negative length", WithEndLine(h + "s 1 k -1 v\n")},
        {"leading zero in a length", WithEndLine(h + "i 01 k 1\n")},
        {"int above INT_MAX", WithEndLine(h + "i 1 k 2147483648\n")},
        {"int below INT_MIN", WithEndLine(h + "i 1 k -2147483649\n")},
        {"eleven-digit int", WithEndLine(h + "i 1 k 12345678901\n")},
        {"minus zero", WithEndLine(h + "i 1 k -0\n")},
        {"leading zero in an int", WithEndLine(h + "i 1 k 007\n")},
        {"plus sign", WithEndLine(h + "i 1 k +5\n")},
        {"empty int", WithEndLine(h + "i 1 k \n")},
        {"lone minus", WithEndLine(h + "i 1 k -\n")},
        {"unknown entry type", WithEndLine(h + "x 1 k 5\n")},
        {"double space", WithEndLine(h + "i  1 k 5\n")},
        {"missing newline", WithEndLine(h + "i 1 k 5")},
        {"trailing bytes in the body", WithEndLine(h + "i 1 k 5\nxyz")},
        {"duplicate key", WithEndLine(h + "i 1 k 1\ni 1 k 2\n")},
        {"keys out of order", WithEndLine(h + "i 1 b 1\ni 1 a 2\n")},
        {"future format version", WithEndLine("hop-settings 2\ni 1 k 5\n")},
        {"no header", WithEndLine("i 1 k 5\n")},
        {"bytes after the end line", settings_file::Encode({{"k", 5}}) + "x"},
        {"end line in capitals", h + "i 1 k 5\nend F4F2E0C5\n"},  // the same checksum, lowercase, is valid
        {"two end lines", WithEndLine(settings_file::Encode({{"k", 5}}))},
        {"nothing but a header", h},
        {"empty", ""},
    };
    std::string error;
    // Shows that the header and the plain entry used in many cases are acceptable, so those cases
    // fail for the defect they name. It also proves the checksum that the capitals case repeats in
    // upper case.
    ASSERT_TRUE(settings_file::Decode(h + "i 1 k 5\nend f4f2e0c5\n", error)) << error;
    for (const HostileCase& c : cases) {
        // Cleared for each case, so the check that Decode explains itself cannot be met by a
        // message from the case before.
        error.clear();
        EXPECT_FALSE(settings_file::Decode(c.bytes, error).has_value()) << c.name << ": " << Printable(c.bytes);
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(SettingsFormat, AcceptsOnlyTheCanonicalFormOfAnyMutatedFile) {
    // Every single-byte mutation, re-checksummed: the parser must not over-read (ASan watches) and
    // must accept only bytes that Encode would have produced, so a file never changes meaning
    // silently on its next save.
    const std::string valid = settings_file::Encode(
        {{"a", -12}, {"b", std::string("x\ny")}, {std::string("k\0", 2), std::string()}, {"z", 2147483647}});
    // Cuts off the end line, which is 13 bytes: "end ", eight hex digits and a newline. Changing
    // the format of that line means changing this number too.
    const std::string body = valid.substr(0, valid.size() - 13);
    const char replacements[] = {'0', '1', '9', '-', ' ', '\n', 'i', 's', 'e', '\0', '\xff'};
    int accepted = 0;
    for (std::size_t pos = 0; pos < body.size(); ++pos) {
        for (char replacement : replacements) {
            std::string mutated = body;
            // Take the entry for a, whose value is -12. Replacing the 1 with 9 gives -92, a valid
            // file that must encode back to the same bytes. Replacing the minus with 0 gives 012,
            // which has to be refused for its leading zero. Replacing the first digit of
            // 2147483647 with 9 goes beyond INT_MAX.
            mutated[pos] = replacement;
            mutated = WithEndLine(mutated);
            std::string error;
            std::optional<SettingsMap> decoded = settings_file::Decode(mutated, error);
            if (!decoded) continue;
            ++accepted;
            EXPECT_EQ(Printable(settings_file::Encode(*decoded)), Printable(mutated)) << "mutation at byte " << pos;
        }
    }
    EXPECT_GT(accepted, 0);  // some mutations (a value digit) are valid files; the check above must run
}

// Here the checksum is left as it was, unlike in the mutation test, so damage to the body shows as
// a mismatch. Flips inside the end line count as well: bit 5 turns a hex letter such as a into A,
// which has the same numeric value, so it takes the rule of lowercase digits to refuse it.
TEST(SettingsFormat, EverySingleBitFlipIsCaught) {
    const std::string valid = settings_file::Encode({{"best", 1234}, {"name", std::string("Grüße")}, {"z", -1}});
    for (std::size_t pos = 0; pos < valid.size(); ++pos) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = valid;
            flipped[pos] = static_cast<char>(flipped[pos] ^ (1 << bit));
            std::string error;
            EXPECT_FALSE(settings_file::Decode(flipped, error).has_value()) << "byte " << pos << " bit " << bit;
        }
    }
}

// ---- Damaged files -------------------------------------------------------------------------------------

class SettingsDamagedFileTest : public SettingsFileTest {
protected:
    // Saves a store with several entries and returns the file's bytes.
    std::string SaveGoodFile() {
        auto settings = Open();
        settings->SetInt("best", 987654);
        settings->SetInt("level", -4);
        settings->SetString("name", "Ada\nLovelace");
        // The value contains a line shaped like an end line, so one of the shortened files in the
        // truncation test finishes with what looks like a complete ending.
        settings->SetString("song", "x\nend 00000000\n");
        // An EXPECT, because ASSERT macros need a void function and this one returns the bytes.
        EXPECT_TRUE(settings->Save());
        return ReadFile(file_);
    }

    // Puts `bytes` in place as the settings file, loads it, and checks it was refused whole.
    void ExpectRefusedAndSetAside(const std::string& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        // Emptying the folder frees the first aside name, so each call can expect Aside(0) however
        // often the sweep runs. Files() returns a copy, so deleting during the loop is harmless to
        // the iteration.
        for (const auto& name : Files()) fs::remove(dir_ / name);
        WriteFile(file_, bytes);
        log_.clear();
        auto settings = Open();
        // No key may survive, not even one whose entry lies before the damage: a file is taken
        // whole or not at all.
        for (const char* key : {"best", "level", "name", "song"}) EXPECT_FALSE(settings->HasKey(key)) << key;
        EXPECT_EQ(Files(), std::vector<std::string>{Aside(0)});
        EXPECT_EQ(ReadFile(dir_ / Aside(0)), bytes);
        // An ASSERT because the lines below index log_[0]. The message has to name both the
        // original path and the new one, so the player's data can be found again.
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_EQ(log_[0].code, settings_log::kUnreadableMovedAside) << log_[0];
        EXPECT_NE(log_[0].text.find(file_.string()), std::string::npos) << log_[0];
        EXPECT_NE(log_[0].text.find((dir_ / Aside(0)).string()), std::string::npos) << log_[0];
    }
};

TEST_F(SettingsDamagedFileTest, EveryTruncatedPrefixIsRefusedAndKeptAsideByteForByte) {
    const std::string good = SaveGoodFile();
    ASSERT_GT(good.size(), 60u);
    // The sweep starts at zero bytes: an empty file counts as damage and is put aside, whereas a
    // missing file is a normal first start and logs nothing.
    for (std::size_t size = 0; size < good.size(); ++size) {
        ExpectRefusedAndSetAside(good.substr(0, size), "first " + std::to_string(size) + " bytes");
    }
    // The whole file still loads, so the sweep above is not refusing everything.
    for (const auto& name : Files()) fs::remove(dir_ / name);
    WriteFile(file_, good);
    log_.clear();
    auto settings = Open();
    EXPECT_EQ(settings->GetInt("best"), 987654);
    EXPECT_EQ(settings->GetString("song"), "x\nend 00000000\n");
    EXPECT_TRUE(log_.empty());
}

TEST_F(SettingsDamagedFileTest, BitFlipsOnDiskAreRefusedAndKeptAside) {
    const std::string good = SaveGoodFile();
    // The positions are the first byte, one inside the header, the middle, the newline closing the
    // last entry (14 from the end, just before the 13-byte end line) and the last checksum digit.
    for (std::size_t pos : {std::size_t{0}, std::size_t{5}, good.size() / 2, good.size() - 14, good.size() - 2}) {
        std::string flipped = good;
        flipped[pos] = static_cast<char>(flipped[pos] ^ 0x04);
        ExpectRefusedAndSetAside(flipped, "bit flip at byte " + std::to_string(pos));
    }
}

TEST_F(SettingsDamagedFileTest, EachCorruptFileGetsItsOwnAsideNameAndTheNextSaveIsGood) {
    WriteFile(file_, "first broken file\n");
    {
        auto settings = Open();
        EXPECT_FALSE(settings->HasKey("best"));
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_EQ(log_[0].code, settings_log::kUnreadableMovedAside) << log_[0];
        EXPECT_NE(log_[0].text.find(Aside(0)), std::string::npos) << log_[0];
    }
    // The first broken file was moved away during Open, so this creates a new one under the
    // original name. Its move must not overwrite the earlier aside file, which is why the number
    // in the name goes up.
    WriteFile(file_, "second broken file\n");
    log_.clear();
    auto settings = Open();
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].code, settings_log::kUnreadableMovedAside) << log_[0];
    EXPECT_NE(log_[0].text.find(Aside(1)), std::string::npos) << log_[0];
    EXPECT_EQ(ReadFile(dir_ / Aside(0)), "first broken file\n");
    EXPECT_EQ(ReadFile(dir_ / Aside(1)), "second broken file\n");
    EXPECT_FALSE(settings->Dirty());  // nothing to save until the game changes something

    settings->SetInt("best", 10);
    ASSERT_TRUE(settings->Save());
    log_.clear();
    // Opens a second store on the same file, so the 10 comes from disk and not from the memory of
    // the store that saved it.
    EXPECT_EQ(Open()->GetInt("best"), 10);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"settings.txt", Aside(0), Aside(1)}));
}

TEST_F(SettingsDamagedFileTest, ALeftoverTempFileFromACrashIsIgnoredAndRemoved) {
    const std::string good = SaveGoodFile();
    // Half of a valid file stands in for a save cut off before its rename. The real file is
    // complete, so loading must use it, log nothing and delete the remnant.
    WriteFile(dir_ / "settings.txt.tmp", good.substr(0, good.size() / 2));
    auto settings = Open();
    EXPECT_EQ(settings->GetInt("best"), 987654);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"settings.txt"});
}

TEST_F(SettingsDamagedFileTest, ADeadCopysTempFileIsRemovedAndALiveOnesSaveIsLeftToIt) {
    const std::string good = SaveGoodFile();
    const std::string live = "settings.txt.tmp.1.0";          // process 1 is alive as long as we are
    const std::string dead = "settings.txt.tmp.999999999.0";  // past any process number
    WriteFile(dir_ / live, good.substr(0, 10));
    WriteFile(dir_ / dead, good.substr(0, 10));
    // The first number in a temp name is the process that owns it. Loading deletes the file whose
    // owner is gone and leaves the other, since removing it would pull the file from under a save
    // still in progress.
    auto settings = Open();
    EXPECT_EQ(settings->GetInt("best"), 987654);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"settings.txt", live}));
}

/// Lets one other save run in the middle of this store's first write to its temp file, as a
/// second copy of the game would.
class InterleavingOps : public FileOps {
public:
    std::function<void()> meanwhile;
    ssize_t Write(int fd, const void* data, size_t size) override {
        // With nothing to run, or too few bytes to split, this is an ordinary write. Otherwise
        // half the data goes out, the other save runs, and the short count makes the caller come
        // back for the rest.
        if (!meanwhile || size < 2) return FileOps::Write(fd, data, size);
        const ssize_t half = FileOps::Write(fd, data, size / 2);
        // std::exchange empties meanwhile before the function runs, so the interruption happens
        // once and the remaining writes pass straight through.
        std::exchange(meanwhile, nullptr)();
        return half;
    }
};

// The second save runs from start to finish while the first has its temp file half written, so the
// two need separate temp files. The first then renames last and must win with all 4000 of its
// letters. Values made of a single letter make any mixture show up.
TEST_F(SettingsFileTest, TwoCopiesSavingAtOnceNeverTearTheFile) {
    InterleavingOps ops;
    auto first = Open(&ops);
    auto second = Open();
    first->SetString("who", std::string(4000, 'a'));
    second->SetString("who", std::string(4000, 'b'));
    ops.meanwhile = [&] { ASSERT_TRUE(second->Save()); };
    ASSERT_TRUE(first->Save());
    log_.clear();
    auto reader = Open();
    EXPECT_TRUE(log_.empty()) << (log_.empty() ? "" : log_[0].text);
    EXPECT_EQ(reader->GetString("who"), std::string(4000, 'a')) << "the save that finished last";
    EXPECT_EQ(Files(), std::vector<std::string>{"settings.txt"});
}

TEST_F(SettingsDamagedFileTest, AFileThatCannotBeReadIsSetAsideLikeACorruptOne) {
    const std::string good = SaveGoodFile();
    FailingOps ops;
    // Armed before Open because reading happens during Load. The file itself is intact, which the
    // last check confirms: it was moved aside unchanged and not thrown away.
    ops.Arm({FailingOps::Call::Read, 1, EIO});
    auto settings = Open(&ops);
    ASSERT_TRUE(ops.fired);
    EXPECT_FALSE(settings->HasKey("best"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].code, settings_log::kUnreadableMovedAside) << log_[0];
    EXPECT_NE(log_[0].text.find(std::strerror(EIO)), std::string::npos) << log_[0];
    EXPECT_EQ(ReadFile(dir_ / Aside(0)), good);
}

TEST_F(SettingsDamagedFileTest, SomethingThatIsNoRegularFileIsSetAsideAtOnceAndAFreshFileSaved) {
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. An ASSERT inside
    // one ends that lambda, not the test around it.
    const Case cases[] = {
        // Opened for reading, a FIFO with no writer would hold the start-up for ever.
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << std::strerror(errno); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& name : Files()) fs::remove_all(dir_ / name);
        c.make(file_);
        log_.clear();
        auto settings = Open();
        EXPECT_FALSE(settings->HasKey("best"));
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_EQ(log_[0].code, settings_log::kUnreadableMovedAside) << log_[0];
        EXPECT_NE(log_[0].text.find("not a regular file"), std::string::npos) << log_[0];
        EXPECT_EQ(Files(), std::vector<std::string>{Aside(0)}) << "kept aside as it was";
        // Moving the odd object away frees the name, so the next save has to create a regular file
        // there and be readable again.
        settings->SetInt("best", 5);
        ASSERT_TRUE(settings->Save());
        EXPECT_TRUE(fs::is_regular_file(file_));
        EXPECT_EQ(Open()->GetInt("best"), 5);
    }
}

TEST_F(SettingsDamagedFileTest, ThePlayerIsToldOnceWhereTheUnreadableFileIsKept) {
    WriteFile(file_, "not settings\n");
    auto settings = Open();
    const std::string notice = settings->TakeNotice();
    EXPECT_NE(notice.find((dir_ / Aside(0)).string()), std::string::npos) << notice;
    EXPECT_EQ(settings->TakeNotice(), "") << "told once";
}

TEST_F(SettingsFileTest, ThePlayerIsToldOnceARunThatSavesFailNotAtEverySave) {
    FailingOps ops;
    auto settings = Open(&ops);
    EXPECT_EQ(settings->TakeNotice(), "") << "a fresh start is nothing to tell";
    for (int save = 0; save < 3; ++save) {
        settings->SetInt("best", save);
        // Armed anew in each round because a fault hits once. All three saves fail, but they form
        // one run of failures, so the first produces a notice and the next two leave it empty.
        ops.Arm({FailingOps::Call::Write, 1, ENOSPC});
        EXPECT_FALSE(settings->Save());
        const std::string notice = settings->TakeNotice();
        if (save == 0) {
            EXPECT_NE(notice.find("not being saved"), std::string::npos) << notice;
            EXPECT_NE(notice.find(std::strerror(ENOSPC)), std::string::npos) << notice;
        } else {
            EXPECT_EQ(notice, "") << "save " << save;
        }
    }
}

TEST_F(SettingsDamagedFileTest, ACorruptFileThatCannotBeMovedAsideIsNeverSavedOver) {
    WriteFile(file_, "broken but precious\n");
    FailingOps ops;
    // Makes the move aside fail while loading. The file then stays where it is, which the log
    // reports under a different code from a successful move.
    ops.Arm({FailingOps::Call::Rename, 1, EACCES});
    auto settings = Open(&ops);
    ASSERT_TRUE(ops.fired);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].code, settings_log::kUnreadableKept) << log_[0];

    settings->SetInt("best", 1);
    // The earlier fault is used up, so it is armed again. A save has to get the unreadable file
    // out of the way before putting its own there. While that fails, it returns false, leaves the
    // file untouched and keeps the change pending.
    ops.Arm({FailingOps::Call::Rename, 1, EACCES});
    EXPECT_FALSE(settings->Save());
    EXPECT_EQ(ReadFile(file_), "broken but precious\n");
    EXPECT_TRUE(settings->Dirty());

    ops.Disarm();
    // Once renames work, a single save does both jobs: the broken file appears under its aside
    // name and the new settings take its place.
    ASSERT_TRUE(settings->Save());
    EXPECT_EQ(ReadFile(dir_ / Aside(0)), "broken but precious\n");
    EXPECT_EQ(Open()->GetInt("best"), 1);
}

TEST_F(SettingsFileTest, AValueThatWouldPassTheSizeLimitIsRefusedAloneAndLaterSavesGoOn) {
    auto settings = Open();
    // Two values of this size come to about kMaxBytes before headers, keys and lengths are added,
    // so one fits and a second cannot.
    const std::size_t big = settings_file::kMaxBytes / 2;
    ASSERT_TRUE(settings->SetString("first", std::string(big, 'a')));
    ASSERT_TRUE(settings->Save());
    log_.clear();
    // The second half would not fit beside the first: refused, and only that.
    EXPECT_FALSE(settings->SetString("second", std::string(big, 'b')));
    EXPECT_FALSE(settings->HasKey("second"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].code, settings_log::kValueTooLarge);
    EXPECT_NE(settings->TakeNotice().find("too large"), std::string::npos);
    // Refused like the second value, but without another notice, so a game that keeps trying does
    // not keep bothering the player.
    EXPECT_FALSE(settings->SetString("third", std::string(big, 'c')));
    EXPECT_EQ(settings->TakeNotice(), "") << "told once";
    EXPECT_TRUE(settings->SetInt("coins", 7));
    EXPECT_TRUE(settings->Save()) << "every later save goes on";
    auto back = Open();
    EXPECT_EQ(back->GetInt("coins"), 7);
    EXPECT_EQ(back->GetString("first").size(), big);
    // Whatever fits exactly is kept: the store's size is counted to the byte.
    settings->DeleteKey("first");
    // StringEntryBytes(4, 0) is the cost of the four-letter key "fill" with an empty value, whose
    // length is the single digit 0. The real length needs more digits, and the 8 bytes held back
    // absorb up to eight extra ones.
    const std::size_t room = settings_file::kMaxBytes - settings_file::Encode({{"coins", 7}}).size() -
                             settings_file::StringEntryBytes(4, 0) - 8;
    EXPECT_TRUE(settings->SetString("fill", std::string(room, 'x')));
    EXPECT_TRUE(settings->Save());
    EXPECT_LE(fs::file_size(file_), settings_file::kMaxBytes);
}

// ---- Failing saves ---------------------------------------------------------------------------------------

struct WriteFault {
    const char* name;
    FailingOps::Fault fault;
    bool shortWrites = false;
    bool renameLanded = false;  // the failure comes after the new file is in place
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteFault. Without it, failure messages would show the parameter as raw bytes.
void PrintTo(const WriteFault& fault, std::ostream* out) { *out << fault.name; }

class SettingsFailingSaveTest : public SettingsFileTest, public ::testing::WithParamInterface<WriteFault> {};

// Saves once without trouble, then fails one step of the second save and compares the file with
// its earlier contents. Arm restarts the counters, so nth refers to calls of that second save.
TEST_P(SettingsFailingSaveTest, FailsCleanlyAndALaterSaveSucceeds) {
    const WriteFault& param = GetParam();
    FailingOps ops;
    auto settings = Open(&ops);
    settings->SetInt("best", 1);
    settings->SetString("name", std::string(300, 'n'));  // big enough that short writes take several calls
    ASSERT_TRUE(settings->Save());
    const std::string before = ReadFile(file_);

    settings->SetInt("best", 2);
    ops.shortWrites = param.shortWrites;
    ops.Arm(param.fault);
    EXPECT_FALSE(settings->Save());
    ASSERT_TRUE(ops.fired) << "the save never made the call that was meant to fail";
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].code, settings_log::kSaveFailed) << log_[0];
    EXPECT_NE(log_[0].text.find(file_.string() + ": " + std::strerror(param.fault.error)), std::string::npos)
        << log_[0];
    // The store stays dirty even where the new file is already in place. After a failed folder
    // sync the rename is not known to survive a power loss, so the change still counts as unsaved
    // and a later save tries again.
    EXPECT_TRUE(settings->Dirty());
    EXPECT_EQ(Files(), std::vector<std::string>{"settings.txt"});  // no temp file left behind
    if (param.renameLanded) {
        EXPECT_NE(ReadFile(file_), before);
    } else {
        EXPECT_EQ(ReadFile(file_), before);
    }

    ops.Disarm();
    ops.shortWrites = false;
    log_.clear();
    ASSERT_TRUE(settings->Save());
    EXPECT_FALSE(settings->Dirty());
    EXPECT_EQ(Open()->GetInt("best"), 2);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"settings.txt"});
}

// The disk-full case needs short writes, because otherwise one call might take all the data and
// there would be no second write to fail. The names become part of the test names, where
// GoogleTest allows letters, digits and underscores, so they are written without spaces.
INSTANTIATE_TEST_SUITE_P(
    EachStep, SettingsFailingSaveTest,
    ::testing::Values(WriteFault{"open", {FailingOps::Call::Open, 1, EACCES}},
                      WriteFault{"first_write", {FailingOps::Call::Write, 1, EIO}},
                      WriteFault{"disk_full_after_a_short_write", {FailingOps::Call::Write, 2, ENOSPC}, true},
                      WriteFault{"fsync", {FailingOps::Call::Fsync, 1, EIO}},
                      WriteFault{"close", {FailingOps::Call::Close, 1, EIO}},
                      WriteFault{"rename", {FailingOps::Call::Rename, 1, EXDEV}},
                      WriteFault{"folder_sync", {FailingOps::Call::SyncDir, 1, EIO}, false, true}),
    [](const ::testing::TestParamInfo<WriteFault>& test) { return std::string(test.param.name); });

// An EINTR is not a failure: the interrupted call has to be repeated, with the save succeeding and
// nothing logged. Short writes also ensure that there is a third write to interrupt.
TEST_F(SettingsFileTest, InterruptedAndShortWritesAreRetriedUntilTheFileIsWhole) {
    using Call = FailingOps::Call;
    for (FailingOps::Fault fault : {FailingOps::Fault{Call::Write, 3, EINTR}, FailingOps::Fault{Call::Fsync, 1, EINTR},
                                    FailingOps::Fault{Call::Open, 1, EINTR}}) {
        FailingOps ops;
        ops.shortWrites = true;
        auto settings = Open(&ops);
        // The number of the call kind makes the value differ from round to round: it ends in 2 for
        // Write, 3 for Fsync and 0 for Open. With equal values, later rounds would find nothing
        // changed, skip the write and not reach the fault.
        settings->SetString("name", std::string(3000, 'n') + std::to_string(static_cast<int>(fault.call)));
        ops.Arm(fault);
        ASSERT_TRUE(settings->Save());
        ASSERT_TRUE(ops.fired);
        EXPECT_EQ(Open()->GetString("name"), std::string(3000, 'n') + std::to_string(static_cast<int>(fault.call)));
        EXPECT_TRUE(log_.empty()) << log_.front();
    }
}

TEST_F(SettingsFileTest, AMissingFolderIsCreated) {
    // Neither parent folder exists yet. Loading treats that as a first start without a log line,
    // and by the end of the save both folders must be there.
    file_ = dir_ / "nested" / "deeper" / "settings.txt";
    auto settings = Open();
    EXPECT_TRUE(log_.empty());
    settings->SetInt("best", 3);
    ASSERT_TRUE(settings->Save());
    EXPECT_EQ(Open()->GetInt("best"), 3);
}

TEST_F(SettingsFileTest, AFolderThatCannotBeCreatedFailsTheSaveWithALogLine) {
    WriteFile(dir_ / "plain", "a file where the folder should be");
    // The path runs through a regular file, so no folder can be made there. Loading stays quiet,
    // while the save has to fail, name the path and leave the file that is in the way untouched.
    file_ = dir_ / "plain" / "settings.txt";
    auto settings = Open();
    EXPECT_TRUE(log_.empty());  // nothing can be stored there, so nothing was lost
    settings->SetInt("best", 3);
    EXPECT_FALSE(settings->Save());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].code, settings_log::kSaveFailed) << log_[0];
    EXPECT_NE(log_[0].text.find(file_.string()), std::string::npos) << log_[0];
    EXPECT_TRUE(settings->Dirty());
    EXPECT_EQ(ReadFile(dir_ / "plain"), "a file where the folder should be");
}

TEST_F(SettingsFileTest, AReadOnlyFolderFailsTheSaveAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders anyway; the injected faults cover this";
    auto settings = Open();
    settings->SetInt("best", 1);
    ASSERT_TRUE(settings->Save());
    const std::string before = ReadFile(file_);
    // Replaces the permissions with read and search alone. The old file can still be read, but no
    // new file can be created beside it, so the save fails before it touches the original.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    settings->SetInt("best", 2);
    EXPECT_FALSE(settings->Save());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].code, settings_log::kSaveFailed) << log_[0];
    EXPECT_TRUE(settings->Dirty());
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(ReadFile(file_), before);
    EXPECT_EQ(Files(), std::vector<std::string>{"settings.txt"});
}

// ---- Autosave -----------------------------------------------------------------------------------------

class SettingsAutosaveTest : public ::testing::Test {
protected:
    void SetUp() override { settings_.Load(); }

    // Frames at 60 Hz over [from, to).
    void Frames(double from, double to) {
        for (int frame = 0; from + frame / 60.0 < to; ++frame) settings_.Tick(from + frame / 60.0);
    }

    // Declared before settings_ because members are built in order and destroyed in reverse: the
    // backend inside the store refers to this state, which must exist first and go last.
    MemoryBackend::State state_;
    StoredSettings settings_{std::make_unique<MemoryBackend>(state_), nullptr};
};

TEST_F(SettingsAutosaveTest, NothingChangedNothingWritten) {
    Frames(0.0, 10.0);
    EXPECT_EQ(state_.writes, 0);
}

// The store learns the time from Tick alone, so the test sets the clock. The first change belongs
// to the tick at 10.0 and the write is due at 12.0. The change at 11.0 is saved along with it and
// does not move the deadline to 13.0.
TEST_F(SettingsAutosaveTest, SavesOnceTheDelayHasPassedSinceTheFirstChange) {
    settings_.Tick(10.0);
    settings_.SetInt("best", 1);
    Frames(10.0, 11.0);
    settings_.SetInt("best", 2);  // a later change does not push the save back
    Frames(11.0, 12.0 - 1e-9);
    EXPECT_EQ(state_.writes, 0);
    settings_.Tick(12.0);
    EXPECT_EQ(state_.writes, 1);
    EXPECT_FALSE(settings_.Dirty());
    Frames(12.0, 20.0);
    EXPECT_EQ(state_.writes, 1);
}

TEST_F(SettingsAutosaveTest, AManualSaveCancelsThePendingAutosave) {
    settings_.SetInt("best", 1);
    settings_.Tick(0.0);
    ASSERT_TRUE(settings_.Save());
    settings_.Tick(1.0);
    // This change starts a countdown of its own at 1.0, due at 3.0. A save at 2.0 would mean that
    // the countdown cancelled by the manual save was still running.
    settings_.SetInt("best", 2);
    Frames(1.0, 3.0);  // the old countdown would have fired at 2.0
    EXPECT_EQ(state_.writes, 1);
    settings_.Tick(3.0);
    EXPECT_EQ(state_.writes, 2);
}

TEST_F(SettingsAutosaveTest, AFailedAutosaveIsRetriedAfterAnotherDelayNotEveryFrame) {
    state_.failWrites = true;
    settings_.SetInt("best", 1);
    settings_.Tick(0.0);
    settings_.Tick(2.0);
    EXPECT_EQ(state_.writes, 1);
    // The 119th step from here lands on 4.0 in exact arithmetic and could round to just below it.
    // Ending slightly early keeps that tick out, so the retry is left to the explicit Tick(4.0).
    Frames(2.0 + 1 / 60.0, 4.0 - 1e-9);
    EXPECT_EQ(state_.writes, 1);
    settings_.Tick(4.0);
    EXPECT_EQ(state_.writes, 2);
    EXPECT_TRUE(settings_.Dirty());

    // The failure at 4.0 starts another full delay, so the repaired backend is not used until 6.0.
    // The third attempt succeeds, and the stored bytes show that the change outlived both
    // failures.
    state_.failWrites = false;
    Frames(4.0 + 1 / 60.0, 6.0 - 1e-9);
    EXPECT_EQ(state_.writes, 2);
    settings_.Tick(6.0);
    EXPECT_EQ(state_.writes, 3);
    EXPECT_FALSE(settings_.Dirty());
    EXPECT_EQ(state_.stored, settings_file::Encode({{"best", 1}}));
}

}  // namespace
}  // namespace engine

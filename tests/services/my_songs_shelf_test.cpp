// The library of the player's own songs kept somewhere other than a folder, as the browser
// keeps them: samples decoded elsewhere and read a slice at a time, a list and copies on a
// shelf that may refuse them or hold a list gone bad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/my_songs_content.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/ui/toast.h"
#include "services/my_songs.h"
#include "tests/audio/sound_files.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;

// Used both by the reader and for the tune in Import, so the samples really have the rate and
// channels the reader states.
constexpr int kRate = 44100;
constexpr int kChannels = 2;

/// Decoded samples, as a browser hands them over, read a slice at a time.
class SamplesReader final : public engine::AudioFileReader {
public:
    // Keeps a reference, not a copy: the vector has to outlive the reader. Here it sits in the
    // fixture's map, which does not move its elements when others are added.
    explicit SamplesReader(const std::vector<float>& samples) : samples_(samples) {}
    int SampleRate() const override { return kRate; }
    int Channels() const override { return kChannels; }
    // A frame is one sample for each channel: 25 s in stereo are 2'205'000 floats and 1'102'500
    // frames.
    long ClaimedFrames() const override { return static_cast<long>(samples_.size()) / kChannels; }
    long Read(std::span<float> out) override {
        // Counts in whole frames, the smaller of what fits and what is left, so room for 7 floats
        // takes 3 frames. The result is in frames as well, and 0 marks the end.
        const long frames = std::min(static_cast<long>(out.size()) / kChannels, ClaimedFrames() - at_);
        if (frames <= 0) return 0;
        std::copy_n(samples_.begin() + at_ * kChannels, frames * kChannels, out.begin());
        at_ += frames;
        return frames;
    }
    bool Seek(long frame) override {
        // Keeps at_ between 0 and the number of frames, which Read relies on when it subtracts it
        // and steps from begin().
        at_ = std::clamp(frame, 0L, ClaimedFrames());
        return true;
    }

private:
    const std::vector<float>& samples_;
    long at_ = 0;
};

/// The list and the copies in memory; it can refuse to keep the list, as a full or private
/// browser storage does.
class MemoryShelf final : public SongShelf {
public:
    std::string Where() const override { return "memory"; }
    std::optional<std::string> ReadList() override { return list; }
    bool WriteList(std::string_view text, std::string& error) override {
        // A refusal leaves the earlier list as it was and gives its reason through error.
        if (refuseList) {
            error = "refused";
            return false;
        }
        list = std::string(text);
        return true;
    }
    std::string SetListAside() override {
        // The old text is kept before the list is cleared; after that ReadList answers as on a
        // first visit.
        aside.push_back(list.value_or(""));
        list.reset();
        return "aside " + std::to_string(aside.size());
    }
    bool HasCopy(const std::string& file) override { return copies.count(file) > 0; }
    bool KeepCopy(const std::string& source, const std::string& file, std::string&) override {
        // Only the source path is noted. The samples stay in the fixture's map, where the opener
        // finds them by that path.
        copies[file] = source;
        return true;
    }
    std::string PathOf(const std::string& file) const override { return "/shelf/" + file; }

    // nullopt means that no list has been written, which is not the same as an empty one.
    std::optional<std::string> list;
    std::vector<std::string> aside;
    std::map<std::string, std::string> copies;  // copy -> the picked file it came from
    bool refuseList = false;
};

class MySongsOnAShelf : public ::testing::Test {
public:
    /// The page opens: a world with the game's content and the library on the shelf.
    void Open() {
        world = std::make_unique<engine::World>(engine::WorldServices{});
        content::Install(*world);
        auto open = [this](const fs::path& path, std::string& error) -> std::unique_ptr<engine::AudioFileReader> {
            // A copy plays from the samples of the picked file it came from.
            std::string key = path.string();
            if (const auto copy = shelf->copies.find(path.filename().string()); copy != shelf->copies.end()) {
                key = copy->second;
            }
            const auto found = decoded.find(key);
            if (found == decoded.end()) {
                error = "not decoded";
                return nullptr;
            }
            return std::make_unique<SamplesReader>(found->second);
        };
        library = &content::InstallMySongs(*world, open, shelf, 22050);
    }
    void Import(const std::string& path, double seconds) {
        // Has to come before the import, because the opener knows only the samples in decoded.
        decoded[path] = TestTune(seconds, kRate, kChannels);
        library->Import(path);
        // Runs the import to its end, so callers can look at the result without stepping frames.
        library->FinishImports();
    }

    std::shared_ptr<MemoryShelf> shelf = std::make_shared<MemoryShelf>();
    std::map<std::string, std::vector<float>> decoded;
    // Declared after shelf and decoded, so the world and the readers it may hold are destroyed
    // first.
    std::unique_ptr<engine::World> world;
    // Not owned here, and stale from world.reset() until the next Open.
    MySongs* library = nullptr;
};

TEST_F(MySongsOnAShelf, AnImportKeepsItsCopyAndListOnTheShelfAndComesBackAtTheNextVisit) {
    Open();
    Import("/picked/1/Evening Run.mp3", 25);
    ASSERT_EQ(library->Songs().size(), 1u);
    // A copy, since the library it comes from goes away with the world below.
    const MySong song = library->Songs().front();
    EXPECT_EQ(song.title, "Evening Run");
    EXPECT_EQ(shelf->copies, (std::map<std::string, std::string>{{song.file, "/picked/1/Evening Run.mp3"}}));
    ASSERT_TRUE(shelf->list.has_value());
    EXPECT_EQ(song_list::Parse(*shelf->list).songs.size(), 1u);

    // Shelf and samples stay in the fixture while the world goes, as browser storage outlasts a
    // page.
    world.reset();
    Open();
    ASSERT_EQ(library->Songs().size(), 1u);
    EXPECT_EQ(library->Songs().front().hash, song.hash);
    EXPECT_TRUE(world->Assets().Has("Songs/" + std::to_string(song.number)));
}

struct ShelfCase {
    const char* name;
    std::function<void(MemoryShelf&)> before;  // what the shelf holds or does at the start
    bool import;
    std::size_t songsAfter;
    engine::LogCode logged;
    std::function<void(const MemoryShelf&)> check;
};

class MySongsShelfCases : public MySongsOnAShelf, public ::testing::WithParamInterface<ShelfCase> {};

TEST_P(MySongsShelfCases, EachProblemIsLoggedAndNothingIsLost) {
    const ShelfCase& c = GetParam();
    // Comes before Open, because the library reads its list while it is being installed.
    c.before(*shelf);
    Open();
    if (c.import) Import("/picked/1/Tune.wav", 25);
    EXPECT_EQ(library->Songs().size(), c.songsAfter);
    // The entries are taken only once, at the end, so they cover problems met while opening as
    // well as while importing.
    EXPECT_GE(CountCode(world->Log().TakeEntries(), c.logged), 1) << c.name;
    c.check(*shelf);
}

// A well-formed entry of fourteen tab-separated fields, with 1102500 frames at 44100 a second
// making 25 s. Only its copy is absent from the shelf, so it tests the missing copy and not an
// unreadable line.
const std::string kListOfAMissingCopy = std::string(song_list::kHeader) +
                                        "\nsong\t1000\t00000000000000aa\t00000000000000aa.wav\t1102500\t44100\t2\t-1200\t5000\t3\t"
                                        "120000\tGone\t\t500000,1000000\n";

INSTANTIATE_TEST_SUITE_P(
    Shelf, MySongsShelfCases,
    ::testing::Values(
        ShelfCase{"a list refused: the song plays this visit", [](MemoryShelf& s) { s.refuseList = true; }, true, 1,
                  my_songs_log::kListNotSaved, [](const MemoryShelf& s) { EXPECT_FALSE(s.list.has_value()); }},
        ShelfCase{"a list that does not read: set aside, never written over",
                  [](MemoryShelf& s) { s.list = "not a list\n"; }, false, 0, my_songs_log::kListUnreadable,
                  [](const MemoryShelf& s) { EXPECT_EQ(s.aside, std::vector<std::string>{"not a list\n"}); }},
        ShelfCase{"a copy gone from the shelf: skipped, its entry kept for later",
                  [](MemoryShelf& s) { s.list = kListOfAMissingCopy; }, true, 1, my_songs_log::kCopyMissing,
                  [](const MemoryShelf& s) {
                      ASSERT_TRUE(s.list.has_value());
                      EXPECT_NE(s.list->find("\tGone\t"), std::string::npos);
                      // The library shows one song, but the list written after the import holds
                      // two: the new one and the entry that was skipped.
                      EXPECT_EQ(song_list::Parse(*s.list).songs.size(), 2u);
                  }}),
    [](const ::testing::TestParamInfo<ShelfCase>& param) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names, and each must be
        // unique. The part before the colon is kept without its spaces, so "a list refused: ..."
        // becomes alistrefused.
        for (char c : std::string(param.param.name).substr(0, std::string(param.param.name).find(':'))) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name;
    });

}  // namespace
}  // namespace hop::testing

// The library of the player's own songs: an import from file to menu-ready song, what it keeps
// on disk and reads back after a restart, and what it does with a list or a copy gone bad.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/my_songs_content.h"
#include "content/scenes.h"
#include "content/song_catalogue.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/sndfile_reader.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "run/score_manager.h"
#include "services/my_songs.h"
#include "tests/audio/sound_files.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives empty text, not an error. Binary mode keeps the bytes as
    // they are on disk.
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text) {
    // A test may write the list before the library has made its folder.
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(file, std::ios::binary) << text;
}

class MySongsLibrary : public ::testing::Test {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep tests running side by side out of each other's folders.
        // Leftovers under the same name are removed next.
        dir = fs::path(::testing::TempDir()) / ("hop_my_songs-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
    }
    void TearDown() override {
        // The world goes before its folder does, so nothing in it is still using the files.
        world.reset();
        fs::remove_all(dir);
    }

    /// The app starts: a world with the game's content and the library in its data folder.
    void Open(bool worker = false) {
        engine::WorldServices services;
        services.dataFolder = dir / "data";
        world = std::make_unique<engine::World>(std::move(services));
        content::Install(*world);
        library = &content::InstallMySongs(*world, engine::OpenSoundFile, worker);
        // Holds what reading the stored list had to say. Each Open replaces the earlier lines, so
        // after Restart only the new start is in logs.
        logs = world->Log().TakeEntries();
    }
    void Restart(bool worker = false) {
        // The old world ends before the new one starts, so the two do not work on the data folder
        // at the same time. The folder itself stays, and with it the list and the copies.
        world.reset();
        Open(worker);
    }
    fs::path Folder() const { return dir / "data" / content::kMySongsFolder; }
    fs::path ListFile() const { return Folder() / MySongs::kListFile; }

    fs::path Tune(const std::string& name, int format = kWav16, double seconds = 25, const std::string& title = {},
                  float gain = 0.5f) {
        const fs::path file = dir / "in" / name;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // this function has to return a path.
        EXPECT_TRUE(WriteSoundFile(file, format, 44100, 2, TestTune(seconds, 44100, 2, 120, gain), title));
        return file;
    }
    /// Imports and waits for the outcome; the log lines since Open (or the last call).
    std::vector<engine::LogEntry> Import(const fs::path& file) {
        library->Import(file);
        library->FinishImports();
        std::vector<engine::LogEntry> taken = world->Log().TakeEntries();
        // The caller gets the lines of this import alone, while logs goes on collecting.
        logs.insert(logs.end(), taken.begin(), taken.end());
        return taken;
    }
    std::string Shown() { return std::string(engine::Toast::Of(*world).Message()); }
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With an error code given, a folder that does not exist yields no entries and does not
        // throw. The refusal test counts on that when nothing has been imported yet.
        for (const auto& e : fs::directory_iterator(Folder(), ec)) names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes the names comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    std::unique_ptr<engine::World> world;
    MySongs* library = nullptr;
    std::vector<engine::LogEntry> logs;
};

TEST_F(MySongsLibrary, AnImportedSongJoinsWithItsCopyItsListEntryAndItsResources) {
    Open();
    const std::vector<engine::LogEntry> said = Import(Tune("my tune.wav", kWav16, 25, "Sunday Walk"));
    ASSERT_EQ(CountCode(said, my_songs_log::kAdded), 1) << ::testing::PrintToString(said);
    ASSERT_EQ(library->Songs().size(), 1u);
    // A reference into the library's list is enough here, as no further import or restart follows.
    const MySong& song = library->Songs().front();
    EXPECT_EQ(song.number, MySongs::kFirstNumber);
    EXPECT_EQ(song.title, "Sunday Walk");
    EXPECT_NEAR(song.Seconds(), 25.0, 1e-6);
    // The copy is named after the hash, not the picked name, so "my tune.wav" leaves only its
    // extension behind.
    EXPECT_EQ(song.file, HashText(song.hash) + ".wav");
    EXPECT_EQ(library->LastAdded(), song.number);
    EXPECT_EQ(Shown(), "Added to My songs: Sunday Walk");

    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{song.file, MySongs::kListFile}));
    // The copy is as large as the picked file, as a plain copy of its bytes would be.
    EXPECT_EQ(fs::file_size(Folder() / song.file), fs::file_size(dir / "in" / "my tune.wav"));
    EXPECT_NE(ReadText(ListFile()).find("Sunday Walk"), std::string::npos);

    // Clips, backgrounds and colours are registered under the song's number, here 1000, the first
    // one given to an imported song.
    auto* clip = world->Assets().Load<engine::AudioClip>("Songs/1000");
    ASSERT_NE(clip, nullptr);
    // The clip opens a stream when it is played, and that stream must offer as many frames as the
    // import counted.
    EXPECT_TRUE(clip->Streams());
    EXPECT_NEAR(clip->Length(), 25.0f, 1e-3f);
    EXPECT_EQ(clip->Channels(), 2);
    std::unique_ptr<engine::AudioStream> stream = clip->OpenStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Frames(), song.frames);
    for (const char* path : {"BG/1000/bg1", "BG/1000/bg2", "BG/1000/bg3", "Colors/1000"}) {
        EXPECT_TRUE(world->Assets().Has(path)) << path;
    }
}

TEST_F(MySongsLibrary, WithoutATitleTagTheSongIsNamedAfterItsFile) {
    Open();
    Import(Tune("Evening Drive (demo).flac", kFlac16));
    ASSERT_EQ(library->Songs().size(), 1u);
    // Only the last extension is cut off; spaces and brackets stay in the title.
    EXPECT_EQ(library->Songs()[0].title, "Evening Drive (demo)");
    EXPECT_EQ(library->Songs()[0].file, HashText(library->Songs()[0].hash) + ".flac");
}

struct Refused {
    const char* label;
    // Takes the fixture, since the files are written into its folder, and is called inside the
    // loop, just before the import it serves.
    std::function<fs::path(MySongsLibrary&)> make;
    const char* shown;
};

TEST_F(MySongsLibrary, AFileTurnedAwayIsToldAndLoggedAndAddsNothing) {
    Open();
    const std::vector<Refused> cases = {
        {"garbage",
         [](MySongsLibrary& t) {
             const fs::path f = t.dir / "in" / "noise.mp3";
             WriteBytes(f, "garbage", 4096);
             return f;
         },
         "noise.mp3 could not be read as a song"},
        {"short", [](MySongsLibrary& t) { return t.Tune("short.wav", kWav16, 6); },
         "short.wav is too short: a song needs 20 s at least"},
        {"silent", [](MySongsLibrary& t) { return t.Tune("quiet.wav", kWav16, 30, {}, 0.0f); },
         "quiet.wav is silent: nothing to play to"},
        {"long",
         [](MySongsLibrary& t) {
             const fs::path f = t.dir / "in" / "long.wav";
             // 15 min 30 s is just past the limit. At 1000 frames a second, mono and one byte a
             // sample, the file takes about 930 KB; 44100 Hz in 16-bit stereo would need some 164
             // MB.
             EXPECT_TRUE(WriteSoundFile(f, kWavU8, 1000, 1, TestTune(15 * 60 + 30, 1000, 1)));
             return f;
         },
         "long.wav is too long: 15 min at most"},
        {"missing", [](MySongsLibrary& t) { return t.dir / "in" / "gone.ogg"; }, "gone.ogg could not be read as a song"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.label);
        // One library goes through all the cases, so the empty list and folder after each also
        // show that the refusals before it left nothing behind.
        const std::vector<engine::LogEntry> said = Import(c.make(*this));
        EXPECT_EQ(CountCode(said, my_songs_log::kRefused), 1) << ::testing::PrintToString(said);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_TRUE(library->Songs().empty());
        EXPECT_TRUE(FilesInFolder().empty());  // no copy, no list
        // The version is still at its starting value: a refusal does not count as a change to the
        // library.
        EXPECT_EQ(library->Version(), 0u);
    }
}

TEST_F(MySongsLibrary, TheSameAudioBroughtInAgainIsAddedOnce) {
    Open();
    const fs::path first = Tune("song.wav", kWav16, 22, "Once");
    Import(first);
    fs::copy_file(first, dir / "in" / "copy of song.wav");
    // FLAC is lossless, so the same 16-bit samples come back from a different file; a lossy format
    // would not do. TestTune's default tempo and gain have to match those Tune passes, or this
    // would be another song.
    ASSERT_TRUE(WriteSoundFile(dir / "in" / "song.flac", kFlac16, 44100, 2, TestTune(22, 44100, 2)));
    for (const char* again : {"song.wav", "copy of song.wav", "song.flac"}) {
        SCOPED_TRACE(again);
        const std::vector<engine::LogEntry> said = Import(dir / "in" / again);
        EXPECT_EQ(CountCode(said, my_songs_log::kAlreadyThere), 1) << ::testing::PrintToString(said);
        // The title shown is that of the song already there. The FLAC file carries no title of its
        // own.
        EXPECT_EQ(Shown(), "Once is in My songs already");
    }
    EXPECT_EQ(library->Songs().size(), 1u);
    EXPECT_EQ(FilesInFolder().size(), 2u);  // one copy and the list
}

TEST_F(MySongsLibrary, OnAWorkerSongsQueuedTogetherJoinInTurn) {
    Open(/*worker=*/true);
    library->Import(Tune("a.wav", kWav16, 21, "A"));
    library->Import(Tune("b.ogg", kOgg, 23, "B"));
    // At 3 s this one is too short and is refused, which must neither add a song nor leave the
    // queue stuck.
    library->Import(Tune("c.wav", kWav16, 3));
    library->FinishImports();
    ASSERT_EQ(library->Songs().size(), 2u);
    EXPECT_EQ(library->Songs()[0].title, "A");
    EXPECT_EQ(library->Songs()[1].title, "B");
    // Numbers follow the order of the queue, so B gets 1001 although the files differ in length
    // and format.
    EXPECT_EQ(library->Songs()[1].number, MySongs::kFirstNumber + 1);
    EXPECT_FALSE(library->Importing());
    EXPECT_EQ(library->Queued(), 0u);
}

TEST_F(MySongsLibrary, WhileASongIsReadTheProgressBarShowsAndFills) {
    Open();
    library->Import(Tune("slow.wav", kWav16, 30));
    // The headless library reads ten seconds of audio a frame.
    std::vector<double> seen;
    // Version changes when the song joins, and that ends the loop. The 30 s need a starting frame
    // and three slices of ten seconds, so ten frames leave plenty of room.
    for (int frame = 0; frame < 10 && library->Version() == 0; ++frame) {
        world->Step(1.0f / 60.0f);
        // On the frame in which the song joins there is no import left to ask, so its progress is
        // not recorded and the last reading stays below 1.
        if (library->Importing()) seen.push_back(library->Progress());
    }
    // The frame that starts it, then one a slice of ten seconds.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0.0);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_LT(seen.back(), 1.0);
    // One more frame after the join; by then the card must be hidden.
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(library->Songs().size(), 1u);
    engine::SceneObject* card = world->FindPath("MySongs/ProgressCanvas/ImportCard");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->ActiveSelf());  // gone once the song has joined
}

TEST_F(MySongsLibrary, TheProgressBarSaysWhatIsBeingRead) {
    Open();
    library->Import(Tune("slow.wav", kWav16, 30));
    world->Step(1.0f / 60.0f);
    // The first frame starts the import and the second reads ten of the 30 seconds, so the card is
    // sure to be looked at while reading is still going on.
    world->Step(1.0f / 60.0f);
    engine::SceneObject* card = world->FindPath("MySongs/ProgressCanvas/ImportCard");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->ActiveSelf());
    EXPECT_EQ(card->FindChild("Label")->GetComponent<engine::Text>()->text, "Reading slow.wav");
}

TEST_F(MySongsLibrary, TheSongsAreThereAgainAfterARestart) {
    Open();
    Import(Tune("one.wav", kWav16, 21, "One"));
    Import(Tune("two.flac", kFlac16, 24, "Two"));
    // A copy of the whole list, because Restart destroys the library it comes from.
    const std::vector<MySong> before = library->Songs();
    Restart();
    ASSERT_EQ(library->Songs().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(library->Songs()[i].number, before[i].number);
        EXPECT_EQ(library->Songs()[i].hash, before[i].hash);
        EXPECT_EQ(library->Songs()[i].title, before[i].title);
        EXPECT_EQ(library->Songs()[i].theme, before[i].theme);
        EXPECT_TRUE(world->Assets().Has("Songs/" + std::to_string(before[i].number)));
    }
    // Here logs holds the lines of the second start, so empty means that the list and both copies
    // were read without complaint.
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
    Import(Tune("three.wav", kWav16, 22, "Three"));
    // The count goes on from the numbers in the list: after 1000 and 1001 comes 1002, in a new
    // session too.
    EXPECT_EQ(library->Songs().back().number, MySongs::kFirstNumber + 2);
}

TEST(MySongList, AListReadsBackAsItWasWritten) {
    MySong a;
    a.number = 1000;
    a.hash = 0x0123456789abcdefull;
    a.file = "0123456789abcdef.mp3";
    // Tabs and line breaks separate fields and entries in the list, so each is written as a space
    // and does not come back.
    a.title = "Tabs\tand\nnewlines";
    a.artist = "Someone";
    a.frames = 1'323'000;
    a.sampleRate = 44100;
    a.channels = 2;
    a.rmsDb = -14.25f;
    a.peak = 0.9876f;
    a.theme = 12;
    a.beats.bpm = 123.456;
    a.beats.beats = {0.25, 0.7375, 1.225};
    MySong b;
    b.number = 1004;
    // 42 is 2a in hex, padded with zeros to the sixteen digits a file name takes.
    b.hash = 42;
    b.file = "000000000000002a.wav";
    b.title = "No beats";
    b.frames = 900'000;
    b.sampleRate = 48000;
    b.channels = 1;

    // The second argument holds lines carried along word for word. This one is not a song line, so
    // Parse hands it back among badLines, the same way round as when the library saves a list.
    const song_list::Parsed back = song_list::Parse(song_list::Encode({a, b}, {"kept as it was"}));
    ASSERT_TRUE(back.headerOk);
    ASSERT_EQ(back.songs.size(), 2u);
    const MySong& r = back.songs[0];
    EXPECT_EQ(r.number, a.number);
    EXPECT_EQ(r.hash, a.hash);
    EXPECT_EQ(r.file, a.file);
    EXPECT_EQ(r.title, "Tabs and newlines");
    EXPECT_EQ(r.artist, a.artist);
    EXPECT_EQ(r.frames, a.frames);
    EXPECT_EQ(r.sampleRate, a.sampleRate);
    EXPECT_EQ(r.channels, a.channels);
    // The tolerances here are half of 0.01, 0.0001 and, for the tempo, 0.001: the most that
    // rounding to those steps can move a value.
    EXPECT_NEAR(r.rmsDb, a.rmsDb, 0.005f);
    EXPECT_NEAR(r.peak, a.peak, 0.00005f);
    EXPECT_EQ(r.theme, a.theme);
    EXPECT_NEAR(r.beats.bpm, a.beats.bpm, 0.0005);
    ASSERT_EQ(r.beats.beats.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(r.beats.beats[i], a.beats.beats[i], 1e-6);
    EXPECT_EQ(back.songs[1].title, "No beats");
    // A song without beats ends its line in an empty field, which must read as no beats and not as
    // a broken entry.
    EXPECT_TRUE(back.songs[1].beats.beats.empty());
    EXPECT_EQ(back.badLines, std::vector<std::string>{"kept as it was"});
}

TEST(MySongList, ALineThatDoesNotReadAsASongIsSetApart) {
    MySong good;
    good.number = 1000;
    good.hash = 7;
    good.file = "0000000000000007.wav";
    good.title = "Good";
    good.frames = 44100 * 30;
    good.sampleRate = 44100;
    good.channels = 2;
    // Cuts off the header and its line break. The entry keeps its own final line break, so another
    // line can be put straight after it.
    const std::string goodLine = song_list::Encode({good}).substr(song_list::kHeader.size() + 1);
    // Builds the good line anew with one field replaced, so a case can fail only for that field.
    const auto with = [&](std::size_t field, const std::string& value) {
        std::vector<std::string> fields;
        std::stringstream in(goodLine.substr(0, goodLine.size() - 1));
        // getline yields nothing for an empty last field, and the beats of the good song are
        // empty. Without the padding to 14, replacing field 13 would write past the end.
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        while (fields.size() < 14) fields.emplace_back();
        fields[field] = value;
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
        return line;
    };
    struct Case {
        const char* label;
        std::string line;
    };
    // A song number has to be in the range kept for imports, so 17 fails, and fit its field:
    // 2147483648 is one more than a 32-bit int holds. A hash is exactly sixteen hex digits, a file
    // is a bare name without folders, and beats must rise, which 500000,400000 does not.
    const Case cases[] = {
        {"not a song line", "hello"},
        {"too few fields", "song\t1000\t0000000000000007"},
        {"a number among the built-in songs", with(1, "17")},
        {"a number that is no number", with(1, "10x0")},
        {"a number past what its field holds", with(1, "2147483648")},
        {"a sign and no digits", with(4, "-")},
        {"a plus sign", with(5, "+44100")},
        {"a short hash", with(2, "abc")},
        {"a hash that is not hex", with(2, "000000000000000g")},
        {"a file outside the folder", with(3, "../../settings.txt")},
        {"a file in a folder", with(3, "sub/0000000000000007.wav")},
        {"no frames", with(4, "0")},
        {"no channels", with(6, "0")},
        {"a negative tempo", with(10, "-5")},
        {"beats that go back", with(13, "500000,400000")},
        {"a beat that is no number", with(13, "500000,x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = std::string(song_list::kHeader) + "\n" + goodLine + c.line + "\n";
        const song_list::Parsed parsed = song_list::Parse(text);
        EXPECT_TRUE(parsed.headerOk);
        ASSERT_EQ(parsed.songs.size(), 1u);
        EXPECT_EQ(parsed.songs[0].title, "Good");
        // The line comes back unchanged, so that a later save can write it again as it was.
        EXPECT_EQ(parsed.badLines, std::vector<std::string>{c.line});
        ASSERT_EQ(parsed.problems.size(), 1u);
        EXPECT_EQ(parsed.problems[0].rfind("line 3: ", 0), 0u) << parsed.problems[0];
    }
    // The header decides for the whole list: even with a good song after it, a missing one,
    // another number at its end or stray bytes make headerOk false.
    for (const char* header : {"", "hop my songs 2\n", "garbage\x01\x02"}) {
        EXPECT_FALSE(song_list::Parse(std::string(header) + goodLine).headerOk) << header;
    }
}

TEST_F(MySongsLibrary, ABadEntryOrAMissingCopyIsLoggedSkippedAndKeptInTheList) {
    Open();
    Import(Tune("kept.wav", kWav16, 21, "Kept"));
    Import(Tune("lost.wav", kWav16, 22, "Lost"));
    const std::string lostFile = library->Songs()[1].file;
    std::string text = ReadText(ListFile());
    text += "song\tbroken line\n";
    WriteText(ListFile(), text);
    // Now the list holds Kept as 1000, Lost as 1001 without its copy, and a line that is no song.
    // The restart has to tell the last two apart, with a log code for each.
    fs::remove(Folder() / lostFile);

    Restart();
    EXPECT_EQ(CountCode(logs, my_songs_log::kEntrySkipped), 1) << ::testing::PrintToString(logs);
    EXPECT_EQ(CountCode(logs, my_songs_log::kCopyMissing), 1) << ::testing::PrintToString(logs);
    ASSERT_EQ(library->Songs().size(), 1u);
    EXPECT_EQ(library->Songs()[0].title, "Kept");
    EXPECT_FALSE(world->Assets().Has("Songs/1001"));

    // A save keeps both lines as they were, and the numbers they hold stay taken.
    Import(Tune("new.wav", kWav16, 23, "New"));
    // 1001 is still held by Lost, although that song is not loaded. Giving it out again would put
    // two songs under one number once the lost copy is back.
    EXPECT_EQ(library->Songs().back().number, 1002);
    const std::string saved = ReadText(ListFile());
    EXPECT_NE(saved.find("song\tbroken line\n"), std::string::npos);
    EXPECT_NE(saved.find("Lost"), std::string::npos);
    // The copy back in its place: the song is there again.
    fs::copy_file(dir / "in" / "lost.wav", Folder() / lostFile);
    Restart();
    // Kept, Lost and New. The broken line is still in the list but is no song.
    EXPECT_EQ(library->Songs().size(), 3u);
}

TEST_F(MySongsLibrary, AListThatIsNoListIsSetAsideAndTheLibraryStartsEmpty) {
    // The literal is split because a hex escape takes in as many hex digits as follow it, and the
    // E of ELF is one.
    WriteText(ListFile(), "\x7f" "ELF not a list");
    Open();
    EXPECT_EQ(CountCode(logs, my_songs_log::kListUnreadable), 1) << ::testing::PrintToString(logs);
    EXPECT_TRUE(library->Songs().empty());
    EXPECT_TRUE(fs::exists(ListFile().string() + ".unreadable"));
    Import(Tune("fresh.wav", kWav16, 21));
    // Read again after the import, which saves a new list: that save must leave the file set aside
    // as it was.
    EXPECT_EQ(ReadText(ListFile().string() + ".unreadable"), "\x7f" "ELF not a list");
    EXPECT_EQ(library->Songs().size(), 1u);
}

TEST_F(MySongsLibrary, AnImportedSongKeepsABestScoreOfItsOwn) {
    Open();
    Import(Tune("best.wav", kWav16, 21, "Best"));
    const MySong song = library->Songs().front();
    // The score manager comes with the game scene, so the scene is loaded and run for one frame
    // before Instance is used.
    ASSERT_TRUE(world->LoadSceneNow(content::kGameScene));
    world->Step(1.0f / 60.0f);
    auto& scores = *MarquilGames::ScoreManager::Instance;
    engine::StoredSettings& s = world->Settings();
    s.SetInt(MarquilGames::ScoreManager::BESTSCORE, 50);

    struct Case {
        int song;
        std::string key;
        int bestBefore;
    };
    // The imported song goes first. Had its 7 landed under the shared key, the second case would
    // not find the 50 there.
    const Case cases[] = {
        {song.number, MySongBestScoreKey(song.hash), 0},
        {3, MarquilGames::ScoreManager::BESTSCORE, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        s.SetInt("lastSelectedSong", c.song);
        // Has to follow the change of song: BestScore is then read for the song now selected, 0
        // for the imported one and 50 for song 3.
        scores.Reset();
        EXPECT_EQ(scores.BestScore(), c.bestBefore);
        // Seven above the old best, so a new best is due in both cases: 7 under the song's own
        // key, then 57 under the shared one.
        scores.AddScore(c.bestBefore + 7);
        EXPECT_EQ(s.GetInt(c.key, -1), c.bestBefore + 7);
    }
    EXPECT_EQ(s.GetInt(MarquilGames::ScoreManager::BESTSCORE, 0), 57);  // the imported song's best did not touch it
    // The key is made from the hash and not the number, so the best score belongs to the audio and
    // not to its place in the list.
    EXPECT_EQ(MySongBestScoreKey(song.hash), "hop.mySongBest." + HashText(song.hash));
}

TEST(MySongTheme, ASongWearsTheLookOfOursNearestInTempoAndLoudness) {
    struct Case {
        double bpm;
        float rmsDb;
        content::Genre genre;
        int nearBpm;
    };
    // Tempos outside the usual range are folded by doubling or halving before the comparison: 300
    // becomes 150, and 50 becomes 100. The two entries of each such pair must therefore land on
    // the same genre and tempo.
    const Case cases[] = {
        {150, -9, content::Genre::Rock, 150},
        {300, -9, content::Genre::Rock, 150},  // a double-time reading folds to 150
        {100, -28, content::Genre::Pop, 100},
        {50, -28, content::Genre::Pop, 100},
        {128, -16, content::Genre::Edm, 128},
        {0, -20, content::Genre::Dance, 120},  // no tempo found: taken for 120
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        const int theme = content::PickMySongTheme(c.bpm, c.rmsDb);
        // The theme is an index into Songs(), so the range is asserted before it is used there.
        ASSERT_GE(theme, 0);
        ASSERT_LT(theme, content::kSongCount);
        const content::SongInfo& info = content::Songs()[static_cast<std::size_t>(theme)];
        EXPECT_EQ(info.genre, c.genre) << info.title;
        // Nearest does not mean equal: the chosen song may be up to 4 beats a minute away from the
        // folded tempo.
        EXPECT_NEAR(info.bpm, c.nearBpm, 4) << info.title;
    }
}

}  // namespace
}  // namespace hop::testing

/*
 * Ties a song library to the runner's world and lets a script queue files for it and read its
 * contents back as JSON. Startup songs go straight into the library, ahead of the command
 * registration; the commands reach it later through MySongs::Instance and refuse with SimError
 * when it is gone. Importing only queues a file, so a script has to step frames before `songs` can
 * list it.
 */
#include "app/sim_song_commands.h"

#include <cmath>
#include <ostream>

#include "app/json_writer.h"
#include "app/sim_runner.h"
#include "app/sim_words.h"
#include "content/my_songs_content.h"
#include "engine/audio/sndfile_reader.h"

namespace hop::app {

namespace {

MySongs& Library() {
    // Looked up on every call: nothing may be left of the one attached at the start.
    if (!MySongs::Instance) throw SimError{"there is no library of songs in this world"};
    return *MySongs::Instance;
}

void Songs(std::string_view rest, std::ostream& out) {
    if (rest.find_first_not_of(" \t") != std::string_view::npos) throw SimError{"songs takes no arguments"};
    const MySongs& library = Library();
    // The answer is gathered in full before anything is written to `out`, so a refusal above
    // leaves no partial line behind.
    JsonWriter json;
    json.BeginObject();
    json.Bool("importing", library.Importing());
    json.Number("progress", library.Progress());
    json.Int("queued", static_cast<long long>(library.Queued()));
    json.Int("lastAdded", library.LastAdded());
    json.BeginArray("songs");
    for (const MySong& s : library.Songs()) {
        json.BeginObject();
        json.Int("number", s.number);
        json.String("title", s.title);
        json.String("artist", s.artist);
        json.Number("seconds", s.Seconds());
        json.Number("bpm", s.beats.bpm);
        json.Int("beats", static_cast<long long>(s.beats.beats.size()));
        json.Int("theme", s.theme);
        json.String("hash", HashText(s.hash));
        json.String("file", s.file);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    out << json.Text() << '\n';
}

}  // namespace

void InstallSongCommands(SimRunner& runner, const std::vector<std::filesystem::path>& songs) {
    MySongs& library = content::InstallMySongs(runner.GetWorld(), engine::OpenSoundFile, false);
    for (const std::filesystem::path& song : songs) library.Import(song);
    runner.AddCommand({"import", "import FILE",
                       "queues FILE (the rest of the line) for My songs; it is read and copied, step to see it join",
                       [](std::string_view rest, std::ostream&) {
                           // Only the ends are trimmed. Blanks inside the name stay, so `import my
                           // song.ogg` queues the single file `my song.ogg` without quotes.
                           const std::string_view file = Trim(rest);
                           if (file.empty()) throw SimError{"import needs a file"};
                           // The path gets its own copy of the text, because the view is good only
                           // while the line is being run.
                           Library().Import(std::filesystem::path(std::string(file)));
                       }});
    runner.AddCommand({"songs", "songs",
                       "answers {\"importing\",\"progress\",\"queued\",\"lastAdded\",\"songs\":[...]}: My songs and "
                       "the import under way",
                       [](std::string_view rest, std::ostream& out) { Songs(rest, out); }});
}

}  // namespace hop::app

/*
 * Connects the player's own songs to the game's content: it chooses a built-in song whose look
 * each one borrows, registers its clip and look, and installs the MySongs library. Both
 * InstallMySongs overloads go through Attach, which hands the library two callbacks,
 * PickMySongTheme for the choice and RegisterMySong for the registration. The audio opener travels
 * along the same path, down to the stream that opens the file for a play.
 */
#include "content/my_songs_content.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "content/song_catalogue.h"
#include "content/themes_content.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/file_audio_stream.h"
#include "engine/core/world.h"

namespace hop::content {

namespace {

// How loud each genre's songs feel, 0 to 1, against which an imported song's loudness is set.
float GenreEnergy(Genre genre) {
    // Neighbouring genres lie 0.25 apart in the order Pop, Dance, Edm, Rock, which is not the
    // enum's order.
    switch (genre) {
        case Genre::Pop: return 0.2f;
        case Genre::Dance: return 0.45f;
        case Genre::Edm: return 0.7f;
        case Genre::Rock: return 0.95f;
    }
    return 0.5f;
}

}  // namespace

int PickMySongTheme(double bpm, float rmsDb) {
    // The 120 fallback also lets the folding loops end: doubling zero or a negative number never
    // reaches 90, and halving infinity never gets down to 180. A usable 200 folds to 100, and 70
    // to 140.
    double tempo = bpm > 0 && std::isfinite(bpm) ? bpm : 120.0;
    while (tempo < 90) tempo *= 2;
    while (tempo > 180) tempo /= 2;
    // -30 dBFS reads as a quiet song, -10 dBFS (a loud master) as the loudest.
    const double energy = std::clamp((static_cast<double>(rmsDb) + 30.0) / 20.0, 0.0, 1.0);
    int best = 0;
    double nearest = std::numeric_limits<double>::max();
    for (int song = 0; song < kSongCount; ++song) {
        const SongInfo& info = Songs()[static_cast<std::size_t>(song)];
        // Ten BPM weigh as much as half the way from one genre's energy to the next.
        const double distance =
            std::fabs(tempo - info.bpm) / 10.0 + 2.0 * std::fabs(energy - GenreEnergy(info.genre));
        // Strictly less, so a tie keeps the lowest number: 128 BPM at -16 dB has energy 0.7 and
        // picks song 1, though songs 13 and 37 are also Edm at 128.
        if (distance < nearest) {
            nearest = distance;
            best = song;
        }
    }
    return best;
}

void RegisterMySong(engine::World& world, const MySong& song, std::string file, const engine::AudioFileOpener& open) {
    std::string path = "Songs/" + std::to_string(song.number);
    const long frames = song.frames;
    const int rate = song.sampleRate, channels = song.channels;
    const auto seconds = static_cast<float>(song.Seconds());
    // Everything is captured by value because the factory, and the stream maker inside it, can run
    // after this call has returned, when the references `song` and `open` may no longer be valid.
    world.Assets().Register(path, [path, file, frames, rate, channels, seconds, open] {
        // Nothing is decoded until it plays: a stream opens the copy for each play.
        auto stream = [file, frames, rate, channels, open]() -> std::unique_ptr<engine::AudioStream> {
            std::string error;
            std::unique_ptr<engine::AudioFileReader> reader = open ? open(file, error) : nullptr;
            // A copy changed under us would play as noise: it stays silent (the device says so).
            if (!reader || reader->SampleRate() != rate || reader->Channels() != channels) return nullptr;
            return std::make_unique<engine::FileAudioStream>(std::move(reader), frames);
        };
        return std::make_unique<engine::AudioClip>(path, seconds, engine::AudioClip::Generator{}, stream, rate,
                                                   engine::FileAudioStream::OutputChannels(channels));
    });
    // The clamp keeps the theme a valid catalogue index: -1 wears the look of song 0, and 50 that
    // of song 37.
    RegisterSongTheme(world.Assets(), song.number, std::clamp(song.theme, 0, kSongCount - 1));
}

namespace {

MySongs& Attach(engine::World& world, engine::AudioFileOpener open, std::shared_ptr<SongShelf> shelf, bool worker,
                long framesPerStep) {
    MySongs::Options options;
    options.shelf = std::move(shelf);
    options.open = open;
    options.worker = worker;
    // Zero or less keeps the default step of Options; the folder overload passes 0 for this.
    if (framesPerStep > 0) options.framesPerStep = framesPerStep;
    options.pickTheme = PickMySongTheme;
    // Reads options.shelf because the parameter was moved from above. The callback becomes a
    // co-owner of the shelf, which it needs to turn a song's file name into a path whenever it is
    // called.
    options.registerSong = [shelf = options.shelf, open](engine::World& w, const MySong& song) {
        RegisterMySong(w, song, shelf->PathOf(song.file), open);
    };
    return MySongs::Attach(world, std::move(options));
}

bool songPickerOffered = false;

}  // namespace

MySongs& InstallMySongs(engine::World& world, engine::AudioFileOpener open, bool worker) {
    return Attach(world, std::move(open), MakeFolderShelf(world.DataFolder() / kMySongsFolder), worker, 0);
}

MySongs& InstallMySongs(engine::World& world, engine::AudioFileOpener open, std::shared_ptr<SongShelf> shelf,
                        long framesPerStep) {
    return Attach(world, std::move(open), std::move(shelf), false, framesPerStep);
}

void OfferSongPicker(bool offered) { songPickerOffered = offered; }
bool SongPickerOffered() { return songPickerOffered; }

#if HOP_MY_SONGS
// A number the library doesn't know, or any number while no library exists, comes back unchanged.
// The clamp matches RegisterMySong's, so both agree on the look.
int ThemeLookOf(int song) {
    if (MySongs::Instance) {
        if (const MySong* mine = MySongs::Instance->Find(song)) return std::clamp(mine->theme, 0, kSongCount - 1);
    }
    return song;
}
#endif

}  // namespace hop::content

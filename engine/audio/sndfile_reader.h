#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_file.h"

namespace engine {

/// Opens `file` with libsndfile (WAV, FLAC, Ogg/Vorbis, Opus and MP3 through mpg123); null,
/// with `error` saying why, when it is no regular file or does not decode. The desktop's and
/// the headless game's AudioFileOpener.
std::unique_ptr<AudioFileReader> OpenSoundFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine

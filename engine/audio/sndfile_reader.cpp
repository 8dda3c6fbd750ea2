/*
 * Decodes sound files through libsndfile behind the AudioFileReader interface. OpenSoundFile turns
 * away what it cannot read and hands the open handle to an SndFileReader, which closes it when
 * destroyed. Read then delivers interleaved floats until it returns 0, and Failed tells a decoding
 * error from a plain end of the file.
 */
#include "engine/audio/sndfile_reader.h"

#include <sndfile.h>

#include <system_error>

namespace engine {

namespace {

class SndFileReader final : public AudioFileReader {
public:
    SndFileReader(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
    ~SndFileReader() override { sf_close(file_); }
    SndFileReader(const SndFileReader&) = delete;
    SndFileReader& operator=(const SndFileReader&) = delete;

    int SampleRate() const override { return info_.samplerate; }
    int Channels() const override { return info_.channels; }
    long ClaimedFrames() const override { return static_cast<long>(info_.frames); }

    long Read(std::span<float> out) override {
        // Only whole frames are asked for: a buffer of 5 floats takes 2 stereo frames.
        // OpenSoundFile has refused 0 channels.
        const sf_count_t frames = static_cast<sf_count_t>(out.size()) / info_.channels;
        if (frames <= 0) return 0;
        const sf_count_t got = sf_readf_float(file_, out.data(), frames);
        // A short read is also how the file ends, so only one with an error set counts as a
        // failure.
        if (got < frames && sf_error(file_) != SF_ERR_NO_ERROR) failed_ = sf_strerror(file_);
        return got > 0 ? static_cast<long>(got) : 0;
    }

    // sf_seek gives -1 on failure, which matches no valid frame.
    bool Seek(long frame) override { return sf_seek(file_, frame, SEEK_SET) == frame; }
    std::string Failed() const override { return failed_; }
    std::string Title() const override { return Tag(SF_STR_TITLE); }
    std::string Artist() const override { return Tag(SF_STR_ARTIST); }

private:
    std::string Tag(int kind) const {
        const char* text = sf_get_string(file_, kind);
        return text ? std::string(text) : std::string();
    }

    SNDFILE* file_;
    SF_INFO info_;
    std::string failed_;
};

}  // namespace

std::unique_ptr<AudioFileReader> OpenSoundFile(const std::filesystem::path& file, std::string& error) {
    // Only a plain file is read: a pipe or a device named in its place would block or never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = ec ? ec.message() : std::string("not a regular file");
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    if (!handle) {
        // With no handle, libsndfile gives the reason the last open failed.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        // No reader owns the handle yet, so it is closed here.
        sf_close(handle);
        error = "no channels or no sample rate";
        return nullptr;
    }
    // Floats in [-1, 1] whatever the file holds.
    sf_command(handle, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return std::make_unique<SndFileReader>(handle, info);
}

}  // namespace engine

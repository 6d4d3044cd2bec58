// Seeds of the sound-file fuzz target: small real sound files written by
// libsndfile (the program writes no sound files), each behind the byte that
// chooses its name (0 a ".wav" name, 1 an ".mp3" name). WAV files as 8-bit
// mono (two seconds at 1000 Hz), 16-bit stereo, float, 24-bit extensible and
// IMA ADPCM (the last three with headers longer than the canonical 44
// bytes), MP3 files mono (one second) and stereo, and a WAV file under an
// ".mp3" name, which the decoder reads too. Shared by the seed writer and
// the model tests' drive of the target.
#pragma once

#include "fuzz/FuzzInputFile.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace SoundFileSeeds {

using Bytes = std::vector<std::uint8_t>;
using Seed = std::pair<std::string, Bytes>;

// A tone of the given frames in the format, as the file's bytes; empty when
// this libsndfile cannot write the format.
inline Bytes Tone(int format, int channels, int rate, int frames)
{
    static const FuzzInputFile scratch("rvl-soundseeds", "tone");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info)) return {};
    SNDFILE* file = sf_open(scratch.Path().c_str(), SFM_WRITE, &info);
    if (!file) return {};
    std::vector<short> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(9000 * std::sin(static_cast<double>(i) * 0.07));
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    std::ifstream in(scratch.Path(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<Seed> Seeds()
{
    struct Kind {
        const char* name;
        std::uint8_t asName;  // 0 ".wav", 1 ".mp3"
        int format;
        int channels;
        int rate;
        int frames;
    };
    static const Kind kinds[] = {
        {"u8_mono.wav", 0, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 1000, 2000},
        {"pcm16_stereo.wav", 0, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 900},
        {"float_mono.wav", 0, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 11025, 600},
        {"pcm24_extensible.wav", 0, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, 22050, 400},
        {"ima_adpcm.wav", 0, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000, 4000},
        {"mono.mp3", 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 8000, 8000},
        {"stereo.mp3", 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 22050, 3000},
        {"wave_as.mp3", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1200},
    };
    std::vector<Seed> seeds;
    for (const Kind& kind : kinds) {
        const Bytes file = Tone(kind.format, kind.channels, kind.rate, kind.frames);
        if (file.empty()) continue;
        Bytes seed = {kind.asName};
        seed.insert(seed.end(), file.begin(), file.end());
        seeds.emplace_back(kind.name, std::move(seed));
    }
    return seeds;
}

}  // namespace SoundFileSeeds

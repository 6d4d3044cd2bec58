// Fuzz target for the playing-time reader of sound files, as the import and
// the replacement of a sound run it on the stored file: the input's first
// byte chooses the name the rest is stored under (its low bit: a ".wav" name,
// which the own WAV header reader takes, or an ".mp3" name, which goes to
// the decoder library), the rest is the file. Nothing may crash, hang, read
// outside a buffer or allocate beyond the file; the size given back is the
// file's; a WAV file's time is that of its canonical header worked out here
// again: (length - 44) / (channels x bits x rate / 8) in 32-bit unsigned
// arithmetic, 0 for a file no longer than the header or a byte rate of 0; no
// time is negative.
//
// SoundFileFuzz::RunInput is also driven by the model tests over damaged
// sound files, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/FuzzInputFile.h"
#include "model/resources/CQ7ColSoundMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace SoundFileFuzz {

// The file the input is stored in: index 0 the WAV name, 1 the MP3 name.
inline const FuzzInputFile& Input(std::size_t index)
{
    static const FuzzInputFile wave("rvl-soundfile", "sound.wav");
    static const FuzzInputFile mp3("rvl-soundfile", "sound.mp3");
    return index == 0 ? wave : mp3;
}

inline std::uint32_t Little(const std::uint8_t* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return value;
}

// The playing time of a WAV file of these bytes, from its canonical header.
inline std::int32_t WaveSeconds(const std::uint8_t* file, std::size_t size)
{
    if (size < 44) return 0;  // no header, no time
    const std::uint64_t channels = Little(file + 22, 2), rate = Little(file + 24, 4), bits = Little(file + 34, 2);
    const std::uint32_t byteRate = static_cast<std::uint32_t>((channels * bits * rate) & 0xFFFFFFFFu) / 8u;
    if (byteRate == 0 || size <= 44) return 0;
    const std::uint32_t seconds = static_cast<std::uint32_t>(size - 44) / byteRate;
    return seconds > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(seconds);
}

// 0 when the file was read soundly; -1 when a rule broke.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    if (!data || size == 0) return 0;
    const std::size_t index = data[0] & 1u;
    const std::uint8_t* file = data + 1;
    const std::size_t length = size - 1;
    const FuzzInputFile& input = Input(index);
    if (!input.Write(file, length)) return 0;
    std::int64_t stored = -1;
    const std::int32_t seconds = CQ7ColSoundMap::ReadPlayingTime(input.Path(), &stored);
    if (stored != static_cast<std::int64_t>(length) || seconds < 0) return -1;
    if (index == 0 && seconds != WaveSeconds(file, length)) return -1;
    return 0;
}

}  // namespace SoundFileFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (SoundFileFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif

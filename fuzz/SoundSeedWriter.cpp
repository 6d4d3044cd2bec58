// Writes the seeds of the sound-file fuzz target into <out>/sound_file.
#include "fuzz/SoundFileSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Stores each generated sound seed as one file, replacing a file of the same name from an earlier
// run. A write failure is counted and the loop goes on, so the remaining seeds are still tried
// before the exit code becomes 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_seed_writer <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "sound_file";
    std::filesystem::create_directories(folder);
    const std::vector<SoundFileSeeds::Seed> seeds = SoundFileSeeds::Seeds();
    // Seeds() leaves out formats this libsndfile cannot write, so a shorter list still passes;
    // only an empty one ends the run.
    if (seeds.empty()) {
        std::fprintf(stderr, "sound_seed_writer: libsndfile wrote no sound file\n");
        return 1;
    }
    int failures = 0;
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open also tests false here.
        if (!out) {
            std::fprintf(stderr, "sound_seed_writer: cannot write %s\n", (folder / name).c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

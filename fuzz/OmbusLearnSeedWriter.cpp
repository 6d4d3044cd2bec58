// Writes the seeds of the legacy IR learn target:
//
//     ombus_seed_writer <corpus folder>
//
// makes <corpus folder>/ombus_learn, one file per seed.
#include "fuzz/OmbusLearnSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ombus_seed_writer <corpus folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(argv[1]) / "ombus_learn";
    std::error_code ec;
    fs::create_directories(folder, ec);
    int failures = 0;
    for (const OmbusLearnSeeds::Seed& seed : OmbusLearnSeeds::LearnSeeds()) {
        std::ofstream out(folder / seed.first, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.second.data()), static_cast<std::streamsize>(seed.second.size()));
        if (!out) {
            std::fprintf(stderr, "ombus_seed_writer: cannot write %s\n", (folder / seed.first).c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

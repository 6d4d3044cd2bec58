// Writes the seeds of the IR fuzz targets:
//
//     ir_seed_writer <corpus folder>
//
// makes <corpus folder>/{ir_uff,ir_irl,ir_pattern}, one file per seed.
#include "fuzz/IRSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Builds the three seed sets in memory and writes each to its own folder; a failed seed is
// reported and counted without stopping the rest, so the exit status is 1 after any failure and 2
// for wrong usage.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ir_seed_writer <corpus folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    int failures = 0;
    auto write = [&](const char* target, const std::vector<IRSeeds::Seed>& seeds) {
        const fs::path folder = fs::path(argv[1]) / target;
        // Not checked: with a folder that cannot be made, opening each seed's file fails and is
        // counted below.
        std::error_code ec;
        fs::create_directories(folder, ec);
        for (const IRSeeds::Seed& seed : seeds) {
            std::ofstream out(folder / seed.first, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.second.data()),
                      static_cast<std::streamsize>(seed.second.size()));
            // IrlImage and UffImage return empty bytes when they fail, so an empty seed counts as
            // a failure too.
            if (!out || seed.second.empty()) {
                std::fprintf(stderr, "ir_seed_writer: cannot write %s\n", (folder / seed.first).c_str());
                ++failures;
            }
        }
    };
    write("ir_uff", IRSeeds::UffSeeds());
    write("ir_irl", IRSeeds::IrlSeeds());
    write("ir_pattern", IRSeeds::PatternSeeds());
    return failures == 0 ? 0 : 1;
}

// Writes the seeds of the controller-protocol fuzz targets:
//
//     hclp_seed_writer <corpus folder>
//
// makes <corpus folder>/{hclp_protocol,hclp_message,hclp_connection,
// vhm_controller}, one file per seed.
#include "fuzz/HCLPConnectionFuzz.cpp"
#include "fuzz/HCLPSeeds.h"
#include "fuzz/VHMControllerFuzz.cpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Exits with 2 on wrong usage, 1 when at least one seed could not be written and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hclp_seed_writer <corpus folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    int failures = 0;
    // Seed names become file names, so they must be valid as such and unique within a target: a
    // repeated name would overwrite the earlier seed.
    auto write = [&](const char* target, const std::vector<HCLPSeeds::Seed>& seeds) {
        const fs::path folder = fs::path(argv[1]) / target;
        std::error_code ec;
        // The error code is not examined; if the folder is missing, opening each seed fails and is
        // counted below.
        fs::create_directories(folder, ec);
        for (const HCLPSeeds::Seed& seed : seeds) {
            std::ofstream out(folder / seed.first, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.second.data()),
                      static_cast<std::streamsize>(seed.second.size()));
            // Also catches a failed open. The loop goes on, so the remaining seeds are still
            // written.
            if (!out) {
                std::fprintf(stderr, "hclp_seed_writer: cannot write %s\n", (folder / seed.first).c_str());
                ++failures;
            }
        }
    };
    write("hclp_protocol", HCLPSeeds::ProtocolSeeds());
    write("hclp_message", HCLPSeeds::MessageSeeds());
    write("hclp_connection", HCLPConnectionFuzz::Seeds());
    write("vhm_controller", VHMControllerFuzz::Seeds());
    return failures == 0 ? 0 : 1;
}

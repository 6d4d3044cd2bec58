// Writes the seed corpora of the transfer fuzz targets into
// <out>/transfer_manifest, <out>/transfer_version, <out>/transfer_listing
// and <out>/saved_connection.
#include "fuzz/SavedConnectionFuzz.cpp"
#include "fuzz/TransferSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Gathers the seed sets of four fuzz targets in memory, then writes each set into a folder named
// after its target. The folder names and the seed builders are paired in one table, so a further
// corpus needs only a further row.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: transfer_seed_writer <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::pair<const char*, std::vector<TransferSeeds::Seed>> sets[] = {
        {"transfer_manifest", TransferSeeds::ManifestSeeds()},
        {"transfer_version", TransferSeeds::VersionSeeds()},
        {"transfer_listing", TransferSeeds::ListingSeeds()},
        {"saved_connection", SavedConnectionFuzz::Seeds()},
    };
    for (const auto& [name, seeds] : sets) {
        std::filesystem::create_directories(out / name);
        // The stream is a temporary, so each file is flushed and closed at the end of its
        // statement, before the next one opens.
        for (const auto& [seedName, bytes] : seeds)
            std::ofstream(out / name / seedName, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}

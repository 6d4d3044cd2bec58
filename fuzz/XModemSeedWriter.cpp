// Writes the seeds of the XModem fuzz target:
//
//     xmodem_seed_writer <corpus folder>
//
// makes <corpus folder>/xmodem, one file per seed.
#include "fuzz/XModemFuzz.cpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xmodem_seed_writer <corpus folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(argv[1]) / "xmodem";
    std::error_code ec;
    fs::create_directories(folder, ec);
    int failures = 0;
    for (const XModemFuzz::Seed& seed : XModemFuzz::Seeds()) {
        std::ofstream out(folder / seed.first, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.second.data()), static_cast<std::streamsize>(seed.second.size()));
        if (!out) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// Fuzz target for the virtual controller's packet handler: the input's first
// three bytes are the connection id (one byte) and the length the
// connection thread announces (two bytes), the rest is the packet. The
// announced length is clipped to the bytes there are, as a connection
// thread's is to the bytes it received. The controller runs on loopback
// with one registered test connection id, so that routing, answers and the
// tables are reached; every read stays within the packet (ASan watches).
//
// VHMControllerFuzz::RunInput is also driven by the communication tests;
// LLVMFuzzerTestOneInput exists only in the libFuzzer build.
#include "comm/CVHMWnd.h"
#include "fuzz/HCLPSeeds.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VHMControllerFuzz {

inline VHM::CVHMWnd& Controller()
{
    static std::unique_ptr<VHM::CVHMWnd> controller = [] {
        VHM::SVHMSettings settings;
        settings.port = 0;
        settings.broadcastAllHosts = false;
        settings.blinkInterval = std::chrono::hours(1);
        settings.pingInterval = std::chrono::hours(1);
        settings.packetPause = std::chrono::milliseconds(0);
        auto made = std::make_unique<VHM::CVHMWnd>(settings);
        made->Start(1, "", "");
        return made;
    }();
    return *controller;
}

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < 3) return 0;
    const std::uint16_t connection = data[0] % 4;
    std::uint32_t announced = (static_cast<std::uint32_t>(data[1]) << 8) | data[2];
    // The packet in a buffer of its own size, so that a read beyond it is seen.
    std::vector<std::uint8_t> packet(data + 3, data + size);
    if (announced > packet.size()) announced = static_cast<std::uint32_t>(packet.size());
    if (packet.empty()) return 0;
    const std::atomic<bool> abandon{false};
    Controller().GotData((announced << 16) | connection, packet.data(), abandon);
    return 0;
}

// The seeds: each golden packet of the communication tests from the
// registered connection, announced with its own size, a longer one and a
// shorter one.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Seeds()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    for (const HCLPSeeds::Seed& seed : HCLPSeeds::MessageSeeds()) {
        const std::size_t size = seed.second.size();
        const std::pair<const char*, std::size_t> lengths[] = {{"", size}, {"_long", size + 40}, {"_short", size / 2}};
        for (const auto& [suffix, announced] : lengths) {
            std::vector<std::uint8_t> input = {1, static_cast<std::uint8_t>(announced >> 8),
                                               static_cast<std::uint8_t>(announced)};
            input.insert(input.end(), seed.second.begin(), seed.second.end());
            seeds.emplace_back(seed.first + suffix, std::move(input));
        }
    }
    return seeds;
}

}  // namespace VHMControllerFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (VHMControllerFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif

// Drives the XModem fuzz entry over its seeds and mutants of them, without
// libFuzzer: bytes changed, cut, put in or taken out, and control bytes
// (SOH, EOT, CAN, ACK, NAK) written anywhere.
#include "fuzz/XModemFuzz.cpp"
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

namespace {

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    std::string s = seed;
    static const char kControl[] = {0x01, 0x04, 0x18, 0x06, 0x15, 0x43};
    for (int step = 1 + static_cast<int>(random() % 4); step > 0; --step) {
        const std::size_t at = s.size() <= 3 ? s.size() : 3 + random() % (s.size() - 3);
        switch (random() % 5) {
        case 0:
            if (at < s.size()) s[at] = static_cast<char>(random());
            break;
        case 1: s.resize(std::max<std::size_t>(at, 3)); break;
        case 2: s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(random())); break;
        case 3:
            if (at < s.size()) s.erase(s.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default: s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), kControl[random() % sizeof kControl]); break;
        }
    }
    return s;
}

}  // namespace

TEST(XModemFuzzDrive, TheMachineKeepsTheProtocolOverMutatedStreams)
{
    std::vector<std::string> seeds;
    for (const XModemFuzz::Seed& seed : XModemFuzz::Seeds()) seeds.emplace_back(seed.second.begin(), seed.second.end());
    RavlinTestSupport::DriveFuzzEntry("xmodem", seeds, 1000, Mutate,
                                      RavlinTestSupport::FuzzEntryOf(XModemFuzz::RunInput));
}

// Runs the settings fuzz entry point over mutations of a well-formed file:
// every mutant is refused or read back exactly; none may crash.
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(SettingsFuzz, MutatedFilesAreRefusedOrRoundTrip)
{
    const std::string seed =
        "RAVLIN5-SETTINGS 1\n"
        "key HKCU \"Software\\\\ORV Corp.\\\\Ravlin5\\\\Settings\\\\Paste Controls\"\n"
        "value \"Settings\" dword 0000068f\n"
        "value \"TopLeft\" binary hex:0a000b00\n"
        "key HKLM \"Software\\\\ORV Corp.\\\\Q8SupportFiles\"\n"
        "value \"Path\" sz \"/opt/q8/\\xe9\"\n"
        "value \"Odd\" type 7 hex:6100\n"
        "value \"\" qword 0123456789abcdef\n"
        "end 2 5\n";
    auto run = [](const std::string& text) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    run(seed);
    // Blank lines of every form, where a crash once was: after the header
    // and before the records, alone and cut off.
    const std::string header = "RAVLIN5-SETTINGS 1\n";
    for (const char* blank : {" \n", "   \r\n", "\r\n", " ", " \r"}) {
        run(header + blank);
        run(header + blank + seed.substr(header.size()));
    }
    std::mt19937 random(20261218);
    static const char kAlphabet[] = "\"\\ :\nxhex0123456789abcdefkeyvaluesztypeendHKCUHKLM\x00\xff";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    RavlinTestSupport::FuzzMutantKeeper keeper("settings");
    for (int i = 0; i < 4000; ++i) {
        std::string text = seed;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + random() % 8); break;
            case 2: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            default: text.insert(at, text.substr(random() % text.size(), random() % 16)); break;
            }
        }
        keeper.Keep(static_cast<std::size_t>(i), text);
        SCOPED_TRACE(i);
        run(text);
    }
}

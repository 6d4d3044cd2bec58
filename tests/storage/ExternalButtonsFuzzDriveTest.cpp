// Drives the external-button fuzz entry over mutated members without
// libFuzzer, so that every test run reads damaged external-button members
// and templates into a panel with a template and writes them back: byte
// changes, cuts, elements repeated or dropped, odd numbers in ids and
// frame values, and values of the wrong kind.
#include "fuzz/ExternalButtonsFuzz.cpp"
#include "support/FuzzDrive.h"

#include "model/core/PropertyDictionary.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The member the panel writes for the template and an overriding page map,
// with the frame elements a template file carries in front.
std::string Seed()
{
    XmlFuzz::Transport();
    CQ7Panel panel(nullptr);
    ExternalButtonsFuzz::AddTemplate(panel);
    panel.CopyExternalButtonTemplate(7, "Seven");
    CQ7Button* own = nullptr;
    if (panel.GetExternalButton(7, 2, &own) == S_OK) own->SetProperty(0x306, VARIANT::Bool(true));
    CQ7DataModelItem root;
    EXPECT_EQ(S_OK, panel.WriteExternalButtons(&root, 0, 0, 0));
    VARIANT text;
    EXPECT_EQ(S_OK, XmlFuzz::Transport().FormatText(&text, &root, nullptr));
    std::string member = text.vt() == VT_BSTR ? text.bstrVal() : std::string();
    const std::string frame = "<frameImage>f.png</frameImage><left>20</left><top>10</top><width>840</width>"
                              "<height>500</height>";
    const std::size_t name = member.find("</name>");
    if (name != std::string::npos) member.insert(name + 7, frame);
    return member;
}

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    std::string s = seed;
    static const char* const kNumbers[] = {"0", "-1", "1002", "32767", "32768", "-32769", "2147483648", "x", ""};
    static const char* const kElements[] = {"<pageID>5</pageID>", "<button type=\"external\"><bi>2</bi></button>",
                                            "<page><pageID>0</pageID></page>", "<left>text</left>",
                                            "<frameImage>../a.png</frameImage>"};
    const int steps = 1 + static_cast<int>(random() % 3);
    for (int step = 0; step < steps && !s.empty(); ++step) {
        const std::size_t at = random() % s.size();
        switch (random() % 5) {
        case 0: s[at] = static_cast<char>(random()); break;
        case 1: s.resize(at); break;
        case 2: {
            const std::size_t tag = s.find('>', at);
            if (tag != std::string::npos) s.insert(tag + 1, kElements[random() % std::size(kElements)]);
            break;
        }
        case 3: {
            // A number of an element's text.
            const std::size_t open = s.find('>', at);
            const std::size_t close = open == std::string::npos ? open : s.find('<', open);
            if (close != std::string::npos && close > open + 1 && std::isdigit(static_cast<unsigned char>(s[open + 1])))
                s.replace(open + 1, close - open - 1, kNumbers[random() % std::size(kNumbers)]);
            break;
        }
        default: {
            const std::size_t open = s.find("<button", at);
            const std::size_t close = open == std::string::npos ? open : s.find("</button>", open);
            if (close != std::string::npos) s.erase(open, close + 9 - open);
            break;
        }
        }
    }
    return s;
}

TEST(ExternalButtonsFuzzDriveTest, MutatedMembersReadAndWriteBackSoundly)
{
    const std::string seed = Seed();
    ASSERT_NE(seed.find("<externalButtons>"), std::string::npos) << seed;
    ASSERT_NE(seed.find("<frameImage>"), std::string::npos) << seed;
    RavlinTestSupport::DriveFuzzEntry("external-buttons", {seed}, 1500, Mutate,
                                      RavlinTestSupport::FuzzEntryOf(ExternalButtonsFuzzOneInput));
}

}  // namespace

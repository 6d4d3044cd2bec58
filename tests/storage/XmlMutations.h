// Member texts and the mutations the XML drive tests make of them: bytes
// flipped, runs dropped, markup tokens inserted, slices repeated, the text
// cut short.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace XmlMutations {

// The mutation loops pick a seed with i % 4 and the fuzz drive expects exactly four, so those
// places must change together with this list. Unmutated, each text has to parse with S_OK, or the
// fuzz drive stops before it makes a mutant.
inline const char* const kSeeds[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><projectInfo><panelType>T</panelType><protection>locked"
    "</protection><password encrypted=\"1\">B480EF690CF73E75</password></projectInfo><pageList type=\"page\">"
    "<pageEntry><name>Main</name><pageID>1</pageID></pageEntry></pageList></root>",
    "<?xml version=\"1.0\"?><root><page popupType=\"popup\"><pageID>502</pageID><name unicode=\"1\">004100e9"
    "</name><button type=\"listView\"><bi>1</bi><lt>10</lt><da>1</da><tm dynamic=\"1\">m</tm><pw encrypted=\"1\">"
    "B480EF690CF73E75</pw><ep><pgFlip item=\"2\" type=\"stanPw\" ani=\"fade\"/></ep><sr number=\"1\"><te>a\nb"
    "</te><bitmapEntry><fileName dynamic=\"1\">x.png</fileName><justification>3</justification></bitmapEntry>"
    "</sr></button></page></root>",
    "<root><bm><im><me><p>1</p><c>2</c><ev>pr</ev></me></im></bm><paletteData name=\"p\"><color index=\"1\" "
    "name=\"red\">#ff0000ff</color></paletteData></root>",
    "<template type=\"Brantover\"><name>t</name><baseButtons><elementButton type=\"info\"><tag>x</tag>"
    "</elementButton></baseButtons></template>",
};

inline const std::vector<const char*>& Tokens()
{
    // Built on the first call and then shared; a caller who wants more tokens extends a copy.
    static const std::vector<const char*> tokens = {
        "<", ">", "</", "/>", "=\"", "\"", " encrypted=\"1\"", " unicode=\"1\"", " dynamic=\"1\"", "&amp;", "&#x1;",
        "&#xD;", "<![CDATA[", "]]>", "<!DOCTYPE r>", "<?pi x?>", "<!-- c -->", "\r\n", "\xC3\xA9", "\xE9", "\x04",
        "<sr>", "</sr>", "<page>", "</page>", "<button>", "</button>", "0000", "00e9", "\xEF\xBB\xBF",
    };
    return tokens;
}

// Applies one to four changes, each to the result of the one before. The draws advance the
// caller's generator, so one draw more or less in here shifts the texts that follow.
inline std::string Mutate(const std::string& seed, std::mt19937& random,
                          const std::vector<const char*>& tokens = Tokens())
{
    std::string s = seed;
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step) {
        // The position may equal the size: for "abcd" it runs from 0 to 4. At 4 an insertion
        // appends and a truncation changes nothing, while flip and drop wrap it to 0. Once the
        // text is empty, only a token can make it grow again.
        const std::size_t at = s.empty() ? 0 : random() % (s.size() + 1);
        switch (random() % 5) {
        case 0:  // flip a byte
            if (!s.empty()) s[at % s.size()] = static_cast<char>(random());
            break;
        case 1:  // drop a run
            if (!s.empty()) s.erase(at % s.size(), 1 + random() % 8);
            break;
        case 2:  // insert a token
            s.insert(at, tokens[random() % tokens.size()]);
            break;
        case 3:  // repeat a slice
            if (!s.empty()) {
                const std::size_t from = random() % s.size();
                // substr copies the slice before the insertion moves the bytes, and stops at the
                // end of the text if fewer bytes remain than were drawn.
                s.insert(at, s.substr(from, 1 + random() % 32));
            }
            break;
        default:  // truncate
            s.resize(at);
            break;
        }
    }
    return s;
}

}  // namespace XmlMutations

/*
 * Runs an entry function over seed inputs and then over mutations of them, and supplies a mutator
 * for XML text. Elements are found by scanning for tags, without a real parser, because MutateXml
 * searches text it may already have damaged. The random choices come from one std::mt19937 passed
 * by reference, so a mutator that draws only on it repeats the same inputs for the same random
 * seed.
 */
#include "support/FuzzDrive.h"

#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace RavlinTestSupport {

void DriveFuzzEntry(const std::string& name, const std::vector<std::string>& seeds, int rounds,
                    const FuzzMutator& mutate, const FuzzEntry& entry, std::uint32_t randomSeed)
{
    // The rounds take the seeds in turn by a remainder, which needs at least one.
    ASSERT_FALSE(seeds.empty());
    FuzzMutantKeeper keeper(name);
    std::size_t index = 0;
    for (const std::string& seed : seeds) {
        keeper.Keep(index++, seed);
        ASSERT_EQ(entry(seed), 0) << "seed\n" << seed.substr(0, 4000);
    }
    std::mt19937 random(randomSeed);
    for (int round = 0; round < rounds; ++round) {
        const std::string input = mutate(seeds[static_cast<std::size_t>(round) % seeds.size()], random);
        // Handed to the keeper before the entry runs, since a crash would leave no chance to do it
        // afterwards.
        keeper.Keep(index++, input);
        ASSERT_EQ(entry(input), 0) << "round " << round << "\n" << input.substr(0, 4000);
    }
}

// Returns half-open ranges, inner elements before those around them: a three-character opening
// tag, a four-character empty element and a four-character closing tag give (3, 7) and then (0,
// 11). A closing tag is paired with the latest open one without comparing names; unclosed elements
// and stray closing tags yield nothing.
std::vector<TextSpan> XmlElementSpans(const std::string& s)
{
    std::vector<TextSpan> spans;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<' || i + 1 >= s.size() || s[i + 1] == '?' || s[i + 1] == '!') continue;
        const std::size_t close = s.find('>', i);
        if (close == std::string::npos) break;
        if (s[i + 1] == '/') {
            if (!open.empty()) {
                spans.emplace_back(open.back(), close + 1);
                open.pop_back();
            }
        } else if (s[close - 1] == '/') {
            spans.emplace_back(i, close + 1);
        } else {
            open.push_back(i);
        }
        i = close;
    }
    return spans;
}

std::vector<TextSpan> XmlElementSpans(const std::string& s, const std::string& tag)
{
    std::vector<TextSpan> spans;
    for (const TextSpan& span : XmlElementSpans(s)) {
        const std::size_t at = span.first + 1;
        if (s.compare(at, tag.size(), tag) != 0) continue;
        // The character after the name has to end it, or App would also match Apps.
        const char after = at + tag.size() < s.size() ? s[at + tag.size()] : '\0';
        if (after == '>' || after == ' ' || after == '/') spans.push_back(span);
    }
    return spans;
}

std::string MutateXml(const std::string& seed, std::mt19937& random, const XmlMutation& how)
{
    std::string s = seed;
    const int steps = 1 + static_cast<int>(random() % static_cast<unsigned>(std::max(1, how.maxSteps)));
    for (int step = 0; step < steps && !s.empty(); ++step) {
        // Looked up anew in each step, since the step before may have shifted the offsets.
        const std::vector<TextSpan> spans = how.tag.empty() ? XmlElementSpans(s) : XmlElementSpans(s, how.tag);
        // With no match the empty range makes element empty, so erasing or inserting it changes
        // nothing.
        const TextSpan span = spans.empty() ? TextSpan{0, 0} : spans[random() % spans.size()];
        const std::string element = s.substr(span.first, span.second - span.first);
        switch (random() % 8) {
        case 0: s[random() % s.size()] = static_cast<char>(random()); break;
        case 1: s.resize(random() % s.size()); break;
        case 2:
            for (int n = 1 + static_cast<int>(random() % static_cast<unsigned>(std::max(1, how.maxRepeats))); n > 0; --n)
                s.insert(span.second, element);
            break;
        case 3: s.erase(span.first, span.second - span.first); break;
        case 4: {
            // One element's text replaced by an odd value.
            std::vector<std::size_t> texts;
            for (std::size_t i = 0; i + 1 < s.size(); ++i)
                if (s[i] == '>' && s[i + 1] != '<') texts.push_back(i + 1);
            if (texts.empty() || how.oddValues.empty()) break;
            const std::size_t at = texts[random() % texts.size()];
            const std::size_t stop = s.find('<', at);
            if (stop != std::string::npos) s.replace(at, stop - at, how.oddValues[random() % how.oddValues.size()]);
            break;
        }
        case 5: {
            if (how.longTextIn.empty()) break;
            const std::string open = "<" + how.longTextIn + ">";
            const std::size_t at = s.find(open);
            if (at != std::string::npos) s.insert(at + open.size(), std::string(300 + random() % 400, 'n'));
            break;
        }
        case 6: {
            if (!how.nest || element.empty()) break;
            const std::size_t inner = element.find('>');
            if (inner == std::string::npos) break;
            std::string nested = element;
            // The insertion point stays behind the first tag, so the 30 copies stand side by side,
            // not one inside the other.
            for (int n = 0; n < 30; ++n) nested.insert(inner + 1, element);
            s.replace(span.first, span.second - span.first, nested);
            break;
        }
        default: {
            if (!how.move || element.empty()) break;
            s.erase(span.first, span.second - span.first);
            // The moved element may have been the whole text, and the remainder below needs a size
            // above zero.
            if (s.empty()) break;
            const std::size_t to = s.find('>', random() % s.size());
            if (to != std::string::npos) s.insert(to + 1, element);
            break;
        }
        }
    }
    return s;
}

}  // namespace RavlinTestSupport

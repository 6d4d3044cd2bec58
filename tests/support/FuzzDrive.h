// The scaffold of the fuzz-drive tests: they run a fuzz target's entry
// without libFuzzer over mutants of a few seeds, so that every test run
// reads damaged input. The drive keeps each input before it runs
// (FuzzMutantKeeper), so that one that brings the process down can be
// replayed; the XML mutator damages members the way the XML targets need:
// bytes changed, cuts, elements repeated, dropped, moved or nested, and
// element texts replaced by odd values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace RavlinTestSupport {

// A fuzz entry over a text: 0 when every rule held.
using FuzzEntry = std::function<int(const std::string&)>;
using FuzzMutator = std::function<std::string(const std::string&, std::mt19937&)>;

// The entry of a fuzz target (data, size) as a FuzzEntry.
inline FuzzEntry FuzzEntryOf(int (*entry)(const std::uint8_t*, std::size_t))
{
    return [entry](const std::string& input) {
        return entry(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    };
}

// Runs the entry over each seed, then over `rounds` mutants (of the seeds in
// turn); each must answer 0. A failure names the round and shows the input;
// the drive stops at the first.
void DriveFuzzEntry(const std::string& name, const std::vector<std::string>& seeds, int rounds,
                    const FuzzMutator& mutate, const FuzzEntry& entry, std::uint32_t randomSeed = 20261219u);

// The [begin, end) spans of the elements of an XML text, end tags included
// (a self-closed element is one span); declarations and comments are
// passed over. With a tag, the elements of that tag only.
using TextSpan = std::pair<std::size_t, std::size_t>;
std::vector<TextSpan> XmlElementSpans(const std::string& text);
std::vector<TextSpan> XmlElementSpans(const std::string& text, const std::string& tag);

// How MutateXml damages a member: 1 to maxSteps steps, each of the kinds
// that are on.
struct XmlMutation {
    std::vector<std::string> oddValues = {"-1", "0", "32768", "-2147483648", "4294967296", "x", "", "2", "1"};
    int maxSteps = 3;
    int maxRepeats = 20;     // an element repeated after itself up to this many times
    std::string tag;         // when set, only elements of this tag are repeated, dropped and moved
    std::string longTextIn;  // when set, a long text goes into the first element of this tag
    bool nest = false;       // an element nested into itself, 30 levels deep
    bool move = false;       // an element moved to another place
};
std::string MutateXml(const std::string& seed, std::mt19937& random, const XmlMutation& how);

}  // namespace RavlinTestSupport

// Fuzz target for the archive container's write paths over damaged files:
// the input is an archive followed by a script of edits (its last byte
// gives the script's length). The archive is opened for writing, the edits
// (add, replace, delete, compact) are made, and the file is read back with
// an independent reader of the layout: every member the edits did not touch
// whose chain was sound before keeps its bytes, and every member written
// reads back as written.
#include "fuzz/FuzzInputFile.h"
#include "storage/CFSFile.h"
#include "tests/storage/RawArchive.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ArchiveEditFuzz {

using namespace RawArchiveLayout;

// The members whose chains the layout rules alone find sound, by lower-cased
// name, with their bytes; with unshared, only those whose blocks no other
// chain reaches (whose owner the bytes leave in doubt).
inline std::map<std::string, std::string> SoundMembers(const std::vector<std::uint8_t>& bytes, bool unshared)
{
    std::map<std::string, std::string> out;
    try {
        const RawArchive raw(bytes);
        const std::size_t blocks = raw.Blocks();
        const std::vector<Member> members = raw.Members();
        std::set<std::uint32_t> directory;
        for (const Member& m : members) directory.insert(m.directoryBlock);
        std::map<std::uint32_t, int> claims;
        std::map<std::string, std::vector<std::uint32_t>> chains;
        for (const Member& m : members) {
            std::vector<std::uint32_t> chain;
            std::set<std::uint32_t> seen;
            std::uint64_t total = 0;
            bool sound = true;
            // Followed as far as the links lead (every block reached counts
            // as claimed), the layout rules checked on the way.
            for (std::uint32_t n = m.first; n != 0; n = raw.Next(n)) {
                if (n >= blocks || n % 4096 == 0 || directory.count(n) || !seen.insert(n).second ||
                    raw.Number(n) != n) {
                    sound = false;
                    break;
                }
                if (raw.Length(n) > 512 || (raw.Next(n) != 0 && raw.Length(n) != 512)) sound = false;
                total += raw.Length(n);
                chain.push_back(n);
            }
            for (const std::uint32_t n : seen) ++claims[n];
            if (!sound || total != m.size || chain.size() != m.count || m.count != (m.size + 511) / 512) continue;
            std::string lower = m.name;
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (out.count(lower)) continue;
            out[lower] = raw.Content(m);
            chains[lower] = chain;
        }
        for (auto it = out.begin(); unshared && it != out.end();) {
            bool shared = false;
            for (const std::uint32_t n : chains[it->first]) shared = shared || claims[n] > 1;
            it = shared ? out.erase(it) : std::next(it);
        }
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

inline std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// 0 when every check holds, else the number of the broken check.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::size_t scriptLength = std::min<std::size_t>(data[size - 1], size - 1);
    const std::uint8_t* script = data + size - 1 - scriptLength;
    const std::vector<std::uint8_t> archive(data, data + size - 1 - scriptLength);
    static const FuzzInputFile input("rvl-fuzz-edit", "input.zu5");
    if (!input.Write(archive.data(), archive.size())) return 0;
    const std::string& path = input.Path();

    std::map<std::string, std::string> kept = SoundMembers(archive, true);
    std::map<std::string, std::string> written;
    {
        CFSFile file;
        if (!file.Open(path, CFile::modeReadWrite | CFile::shareExclusive)) return 0;
        std::vector<std::string> names;
        std::vector<const FSFileEntry*> entries;
        file.List("", entries);
        for (const FSFileEntry* e : entries) names.emplace_back(e->name);
        for (std::size_t i = 0; i < scriptLength; i += 2) {
            const std::uint8_t op = script[i];
            const std::uint8_t arg = i + 1 < scriptLength ? script[i + 1] : 0;
            std::string name;
            if ((op & 3) == 0 || names.empty()) {
                name = "n" + std::to_string(arg % 16) + ".xml";
            } else {
                name = names[arg % names.size()];
            }
            const std::string key = Lower(name);
            try {
                switch (op & 3) {
                case 0:
                case 1: {
                    std::string bytes(1 + (static_cast<std::size_t>(op >> 2) * 97 + arg) % 3000,
                                      static_cast<char>('a' + op % 26));
                    kept.erase(key);
                    written.erase(key);
                    if (!file.AddData(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
                        return 1;
                    written[key] = bytes;
                    names.push_back(name);
                    break;
                }
                case 2:
                    kept.erase(key);
                    written.erase(key);
                    file.Delete(name);
                    break;
                default:
                    if (op & 4) file.BeginBatch(); else file.Compact();
                    break;
                }
            } catch (const CFileException&) {
            }
        }
        file.Close();
    }
    // A damaged chain may run into blocks handed out since; that takes
    // nothing from the members checked here.
    const std::map<std::string, std::string> after = SoundMembers(RawArchiveLayout::ReadAll(path), false);
    for (const auto& [name, bytes] : kept) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != bytes) return 2;
    }
    for (const auto& [name, bytes] : written) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != bytes) return 3;
    }
    return 0;
}

}  // namespace ArchiveEditFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ArchiveEditFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif

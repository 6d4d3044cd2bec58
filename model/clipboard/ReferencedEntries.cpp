#include "model/clipboard/ReferencedEntries.h"

#include <cstdio>

namespace {

std::int32_t Clamp(std::int32_t n) { return n < 0 ? 0 : n > 9999 ? 9999 : n; }

// Four decimal digits in angle brackets at the position.
bool ReadField(const std::string& entry, std::size_t at, std::int32_t* value)
{
    if (entry[at] != '<' || entry[at + 5] != '>') return false;
    std::int32_t n = 0;
    for (std::size_t i = at + 1; i < at + 5; ++i) {
        const char c = entry[i];
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *value = n;
    return true;
}

}  // namespace

std::string MakeReferencedEntry(std::int32_t number, std::int32_t second, const std::string& name)
{
    char prefix[kReferencedEntryPrefixLength + 1];
    std::snprintf(prefix, sizeof prefix, "<%4.4d><%4.4d>", static_cast<int>(Clamp(number)),
                  static_cast<int>(Clamp(second)));
    return prefix + name;
}

bool ParseReferencedEntry(const std::string& entry, std::int32_t* number, std::string* name)
{
    if (number) *number = 0;
    if (name) name->clear();
    if (entry.size() <= kReferencedEntryPrefixLength) return false;
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (!ReadField(entry, 0, &first) || !ReadField(entry, 6, &second)) return false;
    if (number) *number = first;
    if (name) *name = entry.substr(kReferencedEntryPrefixLength);
    return true;
}

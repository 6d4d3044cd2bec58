/*
 * Writes and reads resource names prefixed with numbers in angle brackets. Referenced entries have
 * a fixed 12-character prefix, so they are read at fixed positions; image and sound keys have
 * fields of varying width and are scanned from bracket to bracket. Both readers clear their
 * outputs first and fill them only once the whole prefix has passed and a name follows.
 */
#include "model/clipboard/ReferencedEntries.h"

#include <cstdio>

namespace {

// Keeps a field at exactly four digits: 12345 is written as 9999, since a fifth digit would shift
// the name away from position 12.
std::int32_t Clamp(std::int32_t n) { return n < 0 ? 0 : n > 9999 ? 9999 : n; }

// Four decimal digits in angle brackets at the position.
bool ReadField(const std::string& entry, std::size_t at, std::int32_t* value)
{
    // Reads up to at + 5 without a bounds check, so the caller must have checked the length.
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
    // Guarantees both fixed-position reads and at least one name character: "<0012><0000>Logo"
    // gives 12 and "Logo", while the bare prefix is refused.
    if (entry.size() <= kReferencedEntryPrefixLength) return false;
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (!ReadField(entry, 0, &first) || !ReadField(entry, 6, &second)) return false;
    if (number) *number = first;
    if (name) *name = entry.substr(kReferencedEntryPrefixLength);
    return true;
}

namespace {

std::int32_t NonNegative(std::int32_t n) { return n < 0 ? 0 : n; }

}  // namespace

std::string MakeImageKey(std::int32_t copyId, std::int32_t kind, const std::string& name)
{
    // A non-negative int takes at most ten digits plus two brackets, so three fields need at most
    // 36 characters and the terminator.
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "<%4.4d><%4.4d><%4.4d>", static_cast<int>(NonNegative(copyId)),
                  static_cast<int>(NonNegative(kind)), 0);
    return prefix + name;
}

std::string MakeSoundKey(std::int32_t copyId, const std::string& name)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "<%4.4d><%4.4d>", static_cast<int>(NonNegative(copyId)), 0);
    return prefix + name;
}

// Traced with three fields, "<0012><0001><0000>a.png" moves the position through 6, 12 and 18 and
// gives 12, 1 and "a.png". The third number must be well formed but isn't handed back. Asking for
// fewer fields than the key has leaves the remaining ones at the front of the rest.
bool ParseResourceKey(const std::string& key, std::size_t fields, std::int32_t* first, std::int32_t* second,
                      std::string* rest)
{
    if (first) *first = 0;
    if (second) *second = 0;
    if (rest) rest->clear();
    std::int32_t numbers[3] = {0, 0, 0};
    if (fields < 1 || fields > 3) return false;
    std::size_t at = 0;
    for (std::size_t field = 0; field < fields; ++field) {
        if (at >= key.size() || key[at] != '<') return false;
        std::size_t digits = 0;
        std::int32_t n = 0;
        while (at + 1 + digits < key.size() && key[at + 1 + digits] >= '0' && key[at + 1 + digits] <= '9') {
            // Stops at a tenth digit before it is added, so the value stays within 999999999 and
            // can't overflow 32 bits.
            if (++digits > 9) return false;
            // The count has already gone up, so this index is the digit the loop condition just
            // tested.
            n = n * 10 + (key[at + digits] - '0');
        }
        if (digits < 4 || at + 1 + digits >= key.size() || key[at + 1 + digits] != '>') return false;
        numbers[field] = n;
        at += digits + 2;
    }
    if (at >= key.size()) return false;
    if (first) *first = numbers[0];
    if (second) *second = fields > 1 ? numbers[1] : 0;
    if (rest) *rest = key.substr(at);
    return true;
}

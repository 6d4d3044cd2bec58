// The entries of the clipboard lists of resources that copied buttons refer
// to: a 12-character prefix "<nnnn><nnnn>" (the number the copy gave the
// button, then 0) followed by the resource name. The lists come from the
// clipboard and may have been left there by another program: an entry is
// taken only when its prefix is complete and well formed and a name follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kReferencedEntryPrefixLength = 12;

// "<%4.4d><%4.4d>" of the two numbers (each cut to 0..9999) and the name.
std::string MakeReferencedEntry(std::int32_t number, std::int32_t second, const std::string& name);
// The first number and the name of an entry; false (outs cleared) for an
// entry without a well-formed prefix or without a name.
bool ParseReferencedEntry(const std::string& entry, std::int32_t* number, std::string* name);

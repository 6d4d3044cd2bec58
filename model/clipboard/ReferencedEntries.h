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

// The keys under which a copy puts the images and sounds of its buttons and
// states on the clipboard: "<%4.4d><%4.4d><%4.4d>" of (copy id, kind, 0)
// followed by the file name for an image (kind 0 a bitmap entry, 1 a mask
// image, 2 a touch map), "<%4.4d><%4.4d>" of (copy id, 0) followed by the
// file name for a sound. Numbers take at least four digits, more when
// larger; negative ones are written as 0.
std::string MakeImageKey(std::int32_t copyId, std::int32_t kind, const std::string& name);
std::string MakeSoundKey(std::int32_t copyId, const std::string& name);
// Reads a prefix of that many numbers in angle brackets (four to nine
// digits each) from the start of a key: the first two numbers (the second 0
// for a one-field prefix) and the rest. False, outs cleared, when the
// prefix is not whole or nothing follows it.
bool ParseResourceKey(const std::string& key, std::size_t fields, std::int32_t* first, std::int32_t* second,
                      std::string* rest);

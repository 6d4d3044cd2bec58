// DES on single 8-byte blocks (electronic code book use), the block routine
// beneath the enciphered values of XML members.
//
// The cipher is standard DES with one difference in how the key is read: the
// bits of each key byte are taken least significant bit first. That equals
// standard DES with every key byte bit-reversed beforehand, and it is what the
// values already stored in project files and saved connections were written
// with.
//
// DesSetKey and DesProcessBlock work on the calling thread's schedule: a
// caller sets the key and direction, then processes its blocks. Code that
// wants no shared state at all uses a DesKeySchedule of its own.
#pragma once

#include <cstdint>

constexpr int kDesEncipher = 0;
constexpr int kDesDecipher = 1;

// The 16 round subkeys in the packed form the rounds use, two words a round,
// in round order for enciphering and in reverse order for deciphering.
struct DesKeySchedule {
    std::uint32_t subkeys[32] = {};
};

// Builds the schedule for an 8-byte key; direction 1 deciphers, any other
// value enciphers.
void DesSetKey(DesKeySchedule* schedule, const unsigned char key[8], int direction);
// Enciphers or deciphers one 8-byte block; input and output may be the same.
void DesProcessBlock(const DesKeySchedule& schedule, const unsigned char input[8], unsigned char output[8]);

// The same on the calling thread's schedule.
void DesSetKey(const unsigned char key[8], int direction);
void DesProcessBlock(const unsigned char input[8], unsigned char output[8]);

// Packs 16 subkeys of 48 bits (low bits of each value, bit 47 first in the
// standard's order) into the schedule's form.
void DesStoreSubkeys(const std::uint64_t raw[16], DesKeySchedule* schedule);
// The initial permutation, 16 rounds and the final permutation on a block
// held as two big-endian words.
void DesRounds(std::uint32_t block[2], const std::uint32_t* subkeys);

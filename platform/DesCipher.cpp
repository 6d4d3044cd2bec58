#include "platform/DesCipher.h"

#include <array>

namespace {

// Tables of the standard, bit numbers counted from 1 at the most significant
// end.
constexpr unsigned char kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr unsigned char kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

constexpr unsigned char kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr unsigned char kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Total left rotation of each key half before each round.
constexpr unsigned char kTotalRotations[16] = {1, 2, 4, 6, 8, 10, 12, 14, 15, 17, 19, 21, 23, 25, 27, 28};

constexpr unsigned char kPermutationP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr unsigned char kSBoxes[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7,
     0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
     4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0,
     15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10,
     3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15,
     13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8,
     13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
     13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7,
     1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15,
     13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
     10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4,
     3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9,
     14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
     4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14,
     11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11,
     10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
     9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6,
     4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1,
     13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
     1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2,
     6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7,
     1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
     7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8,
     2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}};

constexpr std::uint32_t RotateLeft(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
constexpr std::uint32_t RotateRight(std::uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

// Each S-box folded together with the permutation P into one table of 64
// words, indexed by the box's six input bits. The halves are kept rotated
// left by one bit during the rounds, so the table words are too.
using SpTables = std::array<std::array<std::uint32_t, 64>, 8>;

constexpr SpTables MakeSpTables()
{
    SpTables tables{};
    for (int box = 0; box < 8; ++box) {
        for (int input = 0; input < 64; ++input) {
            const int row = ((input >> 4) & 2) | (input & 1);
            const int column = (input >> 1) & 15;
            const std::uint32_t nibble = kSBoxes[box][row * 16 + column];
            const std::uint32_t sOut = nibble << (28 - 4 * box);  // before P
            std::uint32_t pOut = 0;
            for (int i = 0; i < 32; ++i) {
                if (sOut & (0x80000000u >> (kPermutationP[i] - 1)))
                    pOut |= 0x80000000u >> i;
            }
            tables[box][input] = RotateLeft(pOut, 1);
        }
    }
    return tables;
}

constexpr SpTables kSp = MakeSpTables();

std::uint64_t Permute64(std::uint64_t in, const unsigned char* table)
{
    std::uint64_t out = 0;
    for (int i = 0; i < 64; ++i) {
        out <<= 1;
        out |= (in >> (64 - table[i])) & 1;
    }
    return out;
}

thread_local DesKeySchedule t_schedule;

}  // namespace

void DesStoreSubkeys(const std::uint64_t raw[16], DesKeySchedule* schedule)
{
    // Six-bit groups 1, 3, 5, 7 go to the bytes of the first word and groups
    // 2, 4, 6, 8 to those of the second, each in a byte's low six bits.
    for (int round = 0; round < 16; ++round) {
        std::uint32_t even = 0;
        std::uint32_t odd = 0;
        for (int group = 0; group < 8; ++group) {
            const std::uint32_t bits = static_cast<std::uint32_t>(raw[round] >> (42 - 6 * group)) & 0x3F;
            const int shift = 24 - 8 * (group / 2);
            if (group % 2 == 0)
                even |= bits << shift;
            else
                odd |= bits << shift;
        }
        schedule->subkeys[2 * round] = even;
        schedule->subkeys[2 * round + 1] = odd;
    }
}

void DesRounds(std::uint32_t block[2], const std::uint32_t* subkeys)
{
    const std::uint64_t in = (static_cast<std::uint64_t>(block[0]) << 32) | block[1];
    const std::uint64_t permuted = Permute64(in, kInitialPermutation);
    std::uint32_t left = RotateLeft(static_cast<std::uint32_t>(permuted >> 32), 1);
    std::uint32_t right = RotateLeft(static_cast<std::uint32_t>(permuted), 1);

    for (int round = 0; round < 16; ++round) {
        std::uint32_t work = RotateRight(right, 4) ^ subkeys[2 * round];
        std::uint32_t f = kSp[6][work & 0x3F] | kSp[4][(work >> 8) & 0x3F] | kSp[2][(work >> 16) & 0x3F] |
                          kSp[0][(work >> 24) & 0x3F];
        work = right ^ subkeys[2 * round + 1];
        f |= kSp[7][work & 0x3F] | kSp[5][(work >> 8) & 0x3F] | kSp[3][(work >> 16) & 0x3F] |
             kSp[1][(work >> 24) & 0x3F];
        const std::uint32_t next = left ^ f;
        left = right;
        right = next;
    }

    // The last round does not swap the halves.
    const std::uint64_t preOutput = (static_cast<std::uint64_t>(RotateRight(right, 1)) << 32) | RotateRight(left, 1);
    const std::uint64_t out = Permute64(preOutput, kFinalPermutation);
    block[0] = static_cast<std::uint32_t>(out >> 32);
    block[1] = static_cast<std::uint32_t>(out);
}

void DesSetKey(DesKeySchedule* schedule, const unsigned char key[8], int direction)
{
    // Key bit k (counted from 0 in the standard's order) is bit k mod 8 of
    // key byte k div 8, counted from the least significant end.
    auto keyBit = [key](int standardBit) -> std::uint32_t {
        const int k = standardBit - 1;
        return (key[k / 8] >> (k % 8)) & 1u;
    };
    std::uint32_t c = 0;
    std::uint32_t d = 0;
    for (int i = 0; i < 28; ++i) {
        c = (c << 1) | keyBit(kPermutedChoice1[i]);
        d = (d << 1) | keyBit(kPermutedChoice1[28 + i]);
    }
    std::uint64_t raw[16];
    for (int round = 0; round < 16; ++round) {
        const int r = kTotalRotations[round];
        const std::uint32_t cr = ((c << r) | (c >> (28 - r))) & 0x0FFFFFFF;
        const std::uint32_t dr = ((d << r) | (d >> (28 - r))) & 0x0FFFFFFF;
        const std::uint64_t cd = (static_cast<std::uint64_t>(cr) << 28) | dr;
        std::uint64_t subkey = 0;
        for (int i = 0; i < 48; ++i)
            subkey = (subkey << 1) | ((cd >> (56 - kPermutedChoice2[i])) & 1);
        const int slot = direction == kDesDecipher ? 15 - round : round;
        raw[slot] = subkey;
    }
    DesStoreSubkeys(raw, schedule);
}

void DesProcessBlock(const DesKeySchedule& schedule, const unsigned char input[8], unsigned char output[8])
{
    std::uint32_t block[2];
    for (int w = 0; w < 2; ++w) {
        block[w] = (static_cast<std::uint32_t>(input[4 * w]) << 24) | (static_cast<std::uint32_t>(input[4 * w + 1]) << 16) |
                   (static_cast<std::uint32_t>(input[4 * w + 2]) << 8) | input[4 * w + 3];
    }
    DesRounds(block, schedule.subkeys);
    for (int w = 0; w < 2; ++w) {
        output[4 * w] = static_cast<unsigned char>(block[w] >> 24);
        output[4 * w + 1] = static_cast<unsigned char>(block[w] >> 16);
        output[4 * w + 2] = static_cast<unsigned char>(block[w] >> 8);
        output[4 * w + 3] = static_cast<unsigned char>(block[w]);
    }
}

void DesSetKey(const unsigned char key[8], int direction)
{
    DesSetKey(&t_schedule, key, direction);
}

void DesProcessBlock(const unsigned char input[8], unsigned char output[8])
{
    DesProcessBlock(t_schedule, input, output);
}

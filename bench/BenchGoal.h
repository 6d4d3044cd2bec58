// A ratio of interleaved rounds printed with its goal and whether the
// median meets it: "a / b: ratio 1.23 (...) (goal <= 1.5: met)".
#pragma once

#include "BenchRounds.h"

#include <cstddef>
#include <cstdio>

inline void PrintRatioGoal(const CBenchRounds& rounds, std::size_t side, std::size_t peer, double goal)
{
    char text[64];
    std::snprintf(text, sizeof text, "(goal <= %.2f: %s)", goal,
                  rounds.Ratio(side, peer).median <= goal ? "met" : "NOT met");
    rounds.PrintRatio(side, peer, text);
}

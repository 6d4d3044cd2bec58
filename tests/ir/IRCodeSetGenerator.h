// Makes IR code sets from a fixed seed for the tests, the fuzz seeds and the
// benchmarks: random channels, names, pattern counts and times, some
// patterns drawn from few values (they compress) and some from many (they do
// not). No outside sample files are used.
#pragma once

#include "ir/CHandControl.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace IRTest {

inline IR::CIRPattern MakePattern(std::vector<std::uint16_t> times, std::uint16_t carrier = 0,
                                  std::uint16_t repeatStart = 0, std::uint16_t repeatEnd = 0,
                                  std::uint16_t repeatCount = 0)
{
    IR::CIRPattern p;
    p.SetTimeValues(std::move(times));
    p.SetCarrierFrequency(carrier);
    p.SetRepeatStart(repeatStart);
    p.SetRepeatEnd(repeatEnd);
    p.SetRepeatCount(repeatCount);
    return p;
}

// Texts fill their IRL fields exactly, as a read gives them back. Channels
// lie in 1 to 255, or in 1 to 65,535 for sets of more than 200 functions.
class CodeSetGenerator {
public:
    explicit CodeSetGenerator(std::uint32_t seed) : m_random(seed) {}

    IR::CHandControl Make(std::uint32_t functions, std::uint32_t maxPatterns = 3, std::uint32_t maxTimes = 40)
    {
        IR::CHandControl set;
        set.SetManufacturer(Field(Text(1, 30), 31));
        set.SetName(Field(Text(1, 20), 21));
        set.SetModel(Field(Text(1, 20), 21));
        set.SetDescription(Text(0, 60));
        while (set.Functions().size() < functions) {
            IR::CIRFunction f;
            f.SetName(Field(Text(1, 20), 21));
            const auto channel = static_cast<std::uint16_t>(Pick(1, functions > 200 ? 65535 : 255));
            const std::uint32_t patterns = Pick(1, maxPatterns);
            for (std::uint32_t i = 0; i < patterns; ++i) f.AddPattern(Pattern(maxTimes));
            set.AddFunction(channel, f);
        }
        return set;
    }

    IR::CIRPattern Pattern(std::uint32_t maxTimes)
    {
        const std::uint32_t count = Pick(1, maxTimes);
        const bool compressible = Pick(0, 3) != 0;
        std::vector<std::uint16_t> values;
        const std::uint32_t unique = compressible ? Pick(1, 16) : Pick(17, 40);
        for (std::uint32_t i = 0; i < unique; ++i) values.push_back(static_cast<std::uint16_t>(Pick(0, 0xFFFF)));
        std::vector<std::uint16_t> times;
        for (std::uint32_t i = 0; i < count; ++i) times.push_back(values[Pick(0, unique - 1)]);
        return MakePattern(std::move(times), static_cast<std::uint16_t>(Pick(0, 0xFFFF)),
                           static_cast<std::uint16_t>(Pick(0, 0xFFFF)), static_cast<std::uint16_t>(Pick(0, 0xFFFF)),
                           static_cast<std::uint16_t>(Pick(0, 255)));
    }

private:
    std::uint32_t Pick(std::uint32_t low, std::uint32_t high)
    {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(m_random);
    }
    std::string Text(std::uint32_t min, std::uint32_t max)
    {
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -";
        std::string s;
        const std::uint32_t n = Pick(min, max);
        for (std::uint32_t i = 0; i < n; ++i) s.push_back(letters[Pick(0, sizeof letters - 2)]);
        return s;
    }
    static std::string Field(std::string text, std::size_t size)
    {
        text.resize(size, '\0');
        return text;
    }
    std::mt19937 m_random;
};

}  // namespace IRTest

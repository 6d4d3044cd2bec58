// Interleaved rounds for the ratios the benchmarks print. On a shared machine
// one pass of a benchmark can be far off the next, so a ratio is taken only
// from sides measured close together: every round runs each side once, in an
// order that rotates (and turns round) from round to round, and the ratio of
// two sides is taken per round, after one pass of every side that is not
// kept. The figures printed are the medians, with the
// lowest and highest per-round values as the spread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <ctime>
#include <ratio>
#include <utility>
#include <vector>

// Clocks of processor time in the form of the standard clocks. On a shared
// machine the time a thread waits for a processor can be many times the
// work itself; these clocks leave it out. The single-threaded sides measure
// with the calling thread's time; sides whose libraries work on threads of
// their own (QPainter's raster engine draws on a thread pool) with the whole
// process's; sides that wait for the disk keep the wall clock.
template <clockid_t Id>
struct CBenchCpuClock {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<CBenchCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept
    {
        timespec t{};
        ::clock_gettime(Id, &t);
        return time_point(duration(static_cast<rep>(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};
using CBenchThreadClock = CBenchCpuClock<CLOCK_THREAD_CPUTIME_ID>;
using CBenchProcessClock = CBenchCpuClock<CLOCK_PROCESS_CPUTIME_ID>;

class CBenchRounds {
public:
    struct Spread {
        double median = 0.0;
        double low = 0.0;
        double high = 0.0;
    };

    // run() measures the side once and returns its figure (a time per unit
    // of work, in the same unit for every side).
    std::size_t AddSide(std::string name, std::function<double()> run)
    {
        m_sides.push_back({std::move(name), std::move(run), {}});
        return m_sides.size() - 1;
    }

    // One pass of every side that is not kept (caches, heap, lazy set-up),
    // then the rounds.
    void Run(int rounds)
    {
        const std::size_t n = m_sides.size();
        for (Side& side : m_sides) side.run();
        for (int round = 0; round < rounds; ++round)
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t step = (round % 2 == 0) ? k : n - 1 - k;
                Side& side = m_sides[(step + static_cast<std::size_t>(round / 2)) % n];
                side.samples.push_back(side.run());
            }
    }

    Spread Of(std::size_t side) const { return SpreadOf(m_sides[side].samples); }

    // The per-round ratios of one side to another.
    Spread Ratio(std::size_t numerator, std::size_t denominator) const
    {
        const std::vector<double>& a = m_sides[numerator].samples;
        const std::vector<double>& b = m_sides[denominator].samples;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (b[i] > 0.0) ratios.push_back(a[i] / b[i]);
        return SpreadOf(ratios);
    }

    const std::string& Name(std::size_t side) const { return m_sides[side].name; }
    std::size_t Rounds() const { return m_sides.empty() ? 0 : m_sides.front().samples.size(); }

    // "name: 12.3 (11.9..13.0) unit" for one side.
    void PrintSide(std::size_t side, const char* unit) const
    {
        const Spread s = Of(side);
        std::printf("  %-36s %10.3f %s  (%.3f..%.3f)\n", Name(side).c_str(), s.median, unit, s.low, s.high);
    }

    // "numerator / denominator: ratio 1.23 (1.18..1.30 over 9 rounds)".
    void PrintRatio(std::size_t numerator, std::size_t denominator, const char* goal = nullptr) const
    {
        const Spread r = Ratio(numerator, denominator);
        std::printf("  %s / %s: ratio %.2f (%.2f..%.2f over %zu rounds)%s%s\n", Name(numerator).c_str(),
                    Name(denominator).c_str(), r.median, r.low, r.high, Rounds(), goal ? " " : "",
                    goal ? goal : "");
    }

    // The throughput of one side as a share of a reference's: the
    // reference's time over the side's, per round, in per cent.
    void PrintShare(std::size_t side, std::size_t reference, const char* goal = nullptr) const
    {
        const Spread r = Ratio(reference, side);
        std::printf("  %s against %s: %.0f %% (%.0f..%.0f %% over %zu rounds)%s%s\n", Name(side).c_str(),
                    Name(reference).c_str(), 100.0 * r.median, 100.0 * r.low, 100.0 * r.high, Rounds(),
                    goal ? " " : "", goal ? goal : "");
    }

    // The ratio with its goal and whether the median meets it:
    // "... ratio 1.23 (1.18..1.30 over 9 rounds), goal <= 1.30: met".
    Spread PrintRatioAtMost(std::size_t numerator, std::size_t denominator, double goal) const
    {
        const Spread r = Ratio(numerator, denominator);
        std::printf("  %s / %s: ratio %.2f (%.2f..%.2f over %zu rounds), goal <= %.2f: %s\n", Name(numerator).c_str(),
                    Name(denominator).c_str(), r.median, r.low, r.high, Rounds(), goal, Verdict(r.median <= goal));
        return r;
    }
    Spread PrintRatioAtLeast(std::size_t numerator, std::size_t denominator, double goal) const
    {
        const Spread r = Ratio(numerator, denominator);
        std::printf("  %s / %s: ratio %.2f (%.2f..%.2f over %zu rounds), goal >= %.2f: %s\n", Name(numerator).c_str(),
                    Name(denominator).c_str(), r.median, r.low, r.high, Rounds(), goal, Verdict(r.median >= goal));
        return r;
    }
    // The throughput share with its goal in per cent (at least).
    Spread PrintShareAtLeast(std::size_t side, std::size_t reference, double goalPercent) const
    {
        const Spread r = Ratio(reference, side);
        std::printf("  %s against %s: %.0f %% (%.0f..%.0f %% over %zu rounds), goal >= %.0f %%: %s\n",
                    Name(side).c_str(), Name(reference).c_str(), 100.0 * r.median, 100.0 * r.low, 100.0 * r.high,
                    Rounds(), goalPercent, Verdict(100.0 * r.median >= goalPercent));
        return r;
    }

    static const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

    static Spread SpreadOf(std::vector<double> values)
    {
        Spread s;
        if (values.empty()) return s;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
        s.low = values.front();
        s.high = values.back();
        return s;
    }

private:
    struct Side {
        std::string name;
        std::function<double()> run;
        std::vector<double> samples;
    };

    std::vector<Side> m_sides;
};

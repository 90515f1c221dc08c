// The exact odds of a set of groups under a fair draw: every one of the
// 1,107,568 red sets with each of the 16 blues (17,721,088 outcomes) equally
// likely, each group read as the judge reads it.
#pragma once

#include "text/text.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

// A ticked group as the judge sees it: its key of red texts and its blue text.
struct JudgedGroup {
    Text redKey; // "·t1·t2·t3·t4·t5·t6·"
    Text blue;
};

// The ticked groups of the window as the next run judges them: keys from the
// red boxes, blues from the blue boxes.
std::vector<JudgedGroup> tickedGroups();

// What the judge makes of a group: the drawable reds its key matches (bit n
// for the number n, 1 to 33; a key may match more than six, or none) and the
// one drawable blue its text equals (0: none).
struct GroupReading {
    std::uint64_t reds = 0;
    int blue = 0;
};
GroupReading readGroup(const JudgedGroup& group);

constexpr std::int64_t redSets = 1107568; // 33 choose 6
constexpr std::int64_t outcomes = redSets * 16;

// Sums over all outcomes of one draw; divided by `outcomes` they are the
// exact means. Whole numbers, so nothing is rounded until the end.
struct Odds {
    int groups = 0;                        // ticked groups: each costs 2 a draw
    std::array<std::int64_t, 6> wins{};    // sum of the groups' wins at each level
    std::array<std::int64_t, 6> squares{}; // sum of the squares of those wins
    std::int64_t won = 0;                  // sum of the money won
    std::int64_t firstPrizeDraws = 0;      // outcomes with at least one first prize

    double meanWins(std::size_t level) const;     // per draw
    double varianceWins(std::size_t level) const; // per draw, of the groups' wins together
    double meanWon() const;                       // per draw
    double firstPrizeChance() const;              // per draw
    // Money won per 100 spent; 0 without groups.
    double backPer100() const;
    // Expected draws of a run that stops at its first first prize or after
    // `limit` draws (0: no limit); infinite when no first prize can fall.
    double meanDraws(std::uint64_t limit) const;
};

Odds exactOdds(const std::vector<JudgedGroup>& groups);

// What a fair draw gives on average over a number of draws: means and
// variances add up over independent draws, and over independent runs.
struct Expected {
    double won = 0;
    std::array<double, 6> levels{};
    std::array<double, 6> variances{};

    Expected& operator+=(const Expected& other);
};
Expected expectedOver(const Odds& odds, std::uint64_t draws);

} // namespace sim

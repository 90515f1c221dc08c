// The exact odds against a count over every one of the 17,721,088 draws,
// each group judged by the program's own judge on the drawn texts.
#include "sim/odds.h"

#include "draw/judge.h"
#include "draw/run.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using sim::JudgedGroup;

// A group as typed into the seven boxes.
JudgedGroup typed(const std::array<Text, 7>& boxes)
{
    return {groupRedKey(boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5]), boxes[6]};
}

constexpr std::array<ControlId, 6> levelLabels{标签1一等, 标签1二等, 标签1三等, 标签1四等, 标签1五等, 标签1六等};

struct Count {
    std::array<std::int64_t, 6> wins{}, squares{};
    std::int64_t won = 0, firstPrizeDraws = 0;
};

// Every red set, every blue, every group through judgeHits.
Count bruteForce(const std::vector<JudgedGroup>& groups)
{
    Count count;
    std::array<Text, 34> numbers;
    for (int n = 1; n <= 33; ++n)
        numbers[static_cast<std::size_t>(n)] = intToText(n);
    std::array<Text, 17> blues;
    for (int b = 1; b <= 16; ++b)
        blues[static_cast<std::size_t>(b)] = intToText(b);

    std::array<int, 6> r{};
    std::vector<int> hits(groups.size());
    auto judgeSet = [&] {
        const auto& t = numbers;
        auto red = [&](int i) -> const Text& { return t[static_cast<std::size_t>(r[static_cast<std::size_t>(i)])]; };
        // The judge with the blue drawn as the group's own: a hit for every
        // group, so the prize names the red hits (every row 0+1 to 6+1).
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const Prize* prize = judgeHits(groups[g].redKey, red(0), red(1), red(2), red(3), red(4), red(5),
                                           groups[g].blue, groups[g].blue);
            hits[g] = prize->redHits;
        }
        for (int b = 1; b <= 16; ++b) {
            std::array<std::int64_t, 6> wins{};
            bool first = false;
            for (std::size_t g = 0; g < groups.size(); ++g) {
                const Prize* prize = findPrize(hits[g], groups[g].blue == blues[static_cast<std::size_t>(b)] ? 1 : 0);
                if (prize == nullptr)
                    continue;
                for (std::size_t level = 0; level < 6; ++level)
                    if (levelLabels[level] == prize->levelLabel)
                        ++wins[level];
                count.won += prize->amount;
                first = first || isFirstPrize(*prize);
            }
            for (std::size_t level = 0; level < 6; ++level) {
                count.wins[level] += wins[level];
                count.squares[level] += wins[level] * wins[level];
            }
            count.firstPrizeDraws += first ? 1 : 0;
        }
    };
    for (r[0] = 1; r[0] <= 28; ++r[0])
        for (r[1] = r[0] + 1; r[1] <= 29; ++r[1])
            for (r[2] = r[1] + 1; r[2] <= 30; ++r[2])
                for (r[3] = r[2] + 1; r[3] <= 31; ++r[3])
                    for (r[4] = r[3] + 1; r[4] <= 32; ++r[4])
                        for (r[5] = r[4] + 1; r[5] <= 33; ++r[5])
                            judgeSet();
    return count;
}

struct OddsCase {
    const char* name;
    std::vector<JudgedGroup> groups;
};

} // namespace

TEST(ExactOdds, EqualACountOverEveryDrawWithTheProgramsJudge)
{
    const std::vector<OddsCase> cases{
        {"five full tickets, two sharing four reds and the blue, one repeated",
         {typed({"3", "7", "12", "19", "25", "33", "9"}), typed({"3", "7", "12", "19", "26", "30", "9"}),
          typed({"1", "2", "4", "8", "16", "32", "16"}), typed({"3", "7", "12", "19", "25", "33", "9"}),
          typed({"5", "10", "15", "20", "28", "31", "1"})}},
        // 05 and " 7" never match, 12 twice counts once, "x" and an empty box
        // match nothing, a full-width 5 is not 5; blues 09, 17 and 0 never hit.
        {"hand-typed oddities",
         {typed({"05", " 7", "12", "12", "x", "", "09"}), typed({"1", "2", "3", "", "", "", "17"}),
          typed({"", "", "", "", "", "", "0"}), typed({"\xA3\xB5", "6", "7", "8", "9", "10", "16"})}},
        // A box holding "3·5" puts both 3 and 5 in the key: seven reds matched.
        {"a box with a dot in it",
         {typed({"3\xA1\xA4"
                 "5",
                 "11", "13", "17", "23", "29", "2"})}},
        {"no group", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sim::Odds odds = sim::exactOdds(c.groups);
        const Count count = bruteForce(c.groups);
        EXPECT_EQ(odds.groups, static_cast<int>(c.groups.size()));
        EXPECT_EQ(odds.wins, count.wins);
        EXPECT_EQ(odds.squares, count.squares);
        EXPECT_EQ(odds.won, count.won);
        EXPECT_EQ(odds.firstPrizeDraws, count.firstPrizeDraws);
    }
}

// Figures a reader can check by hand for one full ticket.
TEST(ExactOdds, OneTicketByHand)
{
    const sim::Odds odds = sim::exactOdds({typed({"3", "7", "12", "19", "25", "33", "9"})});
    const std::array<std::int64_t, 6> wins{1,                                // 6+1
                                           15,                               // 6+0
                                           6 * 27,                           // 5+1
                                           6 * 27 * 15 + 15 * 351,           // 5+0, 4+1
                                           15 * 351 * 15 + 20 * 2925,        // 4+0, 3+1
                                           15 * 17550 + 6 * 80730 + 296010}; // 2+1, 1+1, 0+1
    EXPECT_EQ(odds.wins, wins);
    EXPECT_EQ(odds.squares, wins); // one group wins 0 or 1 a draw
    EXPECT_EQ(odds.firstPrizeDraws, 1);
    EXPECT_DOUBLE_EQ(odds.meanDraws(0), 17721088.0);
    // Run of at most n draws: sum of (1 - p)^i for i below n.
    EXPECT_DOUBLE_EQ(odds.meanDraws(1), 1.0);
    EXPECT_NEAR(odds.meanDraws(2), 2.0 - 1.0 / 17721088.0, 1e-12);
    const double variance = odds.varianceWins(5), p = static_cast<double>(wins[5]) / 17721088.0;
    EXPECT_NEAR(variance, p * (1 - p), 1e-15);
    const sim::Expected expected = sim::expectedOver(odds, 1000);
    EXPECT_NEAR(expected.levels[5], 1000 * p, 1e-9);
    EXPECT_NEAR(expected.variances[5], 1000 * p * (1 - p), 1e-9);
}

// Tickets that share numbers win together: the same mean as apart, a
// larger spread.
TEST(ExactOdds, TwinTicketsDoubleTheMeanAndQuadrupleTheVariance)
{
    const JudgedGroup ticket = typed({"3", "7", "12", "19", "25", "33", "9"});
    const sim::Odds one = sim::exactOdds({ticket}), twins = sim::exactOdds({ticket, ticket});
    for (std::size_t level = 0; level < 6; ++level) {
        EXPECT_EQ(twins.wins[level], 2 * one.wins[level]);
        EXPECT_EQ(twins.squares[level], 4 * one.squares[level]);
    }
    EXPECT_EQ(twins.firstPrizeDraws, 1);
    EXPECT_DOUBLE_EQ(twins.backPer100(), one.backPer100());
    EXPECT_TRUE(std::isinf(sim::exactOdds({typed({"x", "", "", "", "", "", "9"})}).meanDraws(0)));
}

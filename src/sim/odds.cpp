#include "sim/odds.h"

#include "draw/groups.h"
#include "draw/judge.h"
#include "draw/run.h"
#include "window/control_model.h"

#include <cmath>
#include <limits>

namespace sim {

namespace {

constexpr std::array<ControlId, 6> levelLabels{标签1一等, 标签1二等, 标签1三等, 标签1四等, 标签1五等, 标签1六等};

// The level a prize counts on, 0 to 5, or -1 for no prize.
int levelOf(const Prize* prize)
{
    if (prize == nullptr)
        return -1;
    for (std::size_t i = 0; i < levelLabels.size(); ++i)
        if (levelLabels[i] == prize->levelLabel)
            return static_cast<int>(i);
    return -1;
}

struct Outcome {
    int level = -1;
    std::int64_t amount = 0;
};

Outcome prizeFor(int reds, int blue)
{
    const Prize* prize = findPrize(reds, blue);
    return {levelOf(prize), prize != nullptr ? prize->amount : 0};
}

} // namespace

std::vector<JudgedGroup> tickedGroups()
{
    std::vector<JudgedGroup> groups;
    for (std::int32_t k = 1; k <= 5; ++k) {
        if (readTicked(groupTickBox(k)) != 1)
            continue;
        std::array<Text, 6> reds;
        for (std::int32_t p = 1; p <= 6; ++p)
            reds[static_cast<std::size_t>(p - 1)] = readText(groupNumberBox(k, p));
        groups.push_back(
            {groupRedKey(reds[0], reds[1], reds[2], reds[3], reds[4], reds[5]), readText(groupNumberBox(k, 7))});
    }
    return groups;
}

GroupReading readGroup(const JudgedGroup& group)
{
    // The judge looks each drawn red up as "·" + text + "·" in the key, and
    // compares the blue texts byte for byte; a draw writes its numbers with
    // intToText.
    GroupReading reading;
    for (std::int32_t n = 1; n <= 33; ++n)
        if (findText(group.redKey, "·" + intToText(n) + "·") != -1)
            reading.reds |= std::uint64_t{1} << n;
    for (std::int32_t b = 1; b <= 16; ++b)
        if (group.blue == intToText(b))
            reading.blue = b;
    return reading;
}

Odds exactOdds(const std::vector<JudgedGroup>& groups)
{
    Odds odds;
    odds.groups = static_cast<int>(groups.size());
    std::vector<GroupReading> readings;
    for (const auto& group : groups)
        readings.push_back(readGroup(group));
    const std::size_t count = readings.size();

    // A red set matters only through each group's red hits: count the red
    // sets per tuple of hits (0 to 6 each, a base-7 number), then settle the
    // blue of each tuple in full. A red set's tuple is the sum of its
    // numbers' weights (a number adds 7^g for every group g it is in), and
    // no digit carries, as a group has at most six hits.
    std::size_t tuples = 1;
    std::array<std::size_t, 34> weight{};
    for (std::size_t g = 0; g < count; ++g) {
        for (int n = 1; n <= 33; ++n)
            if ((readings[g].reds >> n) & 1u)
                weight[static_cast<std::size_t>(n)] += tuples;
        tuples *= 7;
    }
    std::vector<std::int64_t> setsWith(tuples, 0);
    auto w = [&](int n) { return weight[static_cast<std::size_t>(n)]; };
    for (int a = 1; a <= 28; ++a)
        for (int b = a + 1; b <= 29; ++b)
            for (int c = b + 1; c <= 30; ++c)
                for (int d = c + 1; d <= 31; ++d) {
                    const std::size_t four = w(a) + w(b) + w(c) + w(d);
                    for (int e = d + 1; e <= 32; ++e)
                        for (int f = e + 1; f <= 33; ++f)
                            ++setsWith[four + w(e) + w(f)];
                }

    std::vector<int> hits(count);
    for (std::size_t tuple = 0; tuple < tuples; ++tuple) {
        const std::int64_t sets = setsWith[tuple];
        if (sets == 0)
            continue;
        for (std::size_t g = 0, rest = tuple; g < count; ++g, rest /= 7)
            hits[g] = static_cast<int>(rest % 7);
        for (int blue = 1; blue <= 16; ++blue) {
            std::array<std::int64_t, 6> wins{};
            bool first = false;
            for (std::size_t g = 0; g < count; ++g) {
                const Outcome won = prizeFor(hits[g], readings[g].blue == blue ? 1 : 0);
                if (won.level < 0)
                    continue;
                ++wins[static_cast<std::size_t>(won.level)];
                odds.won += sets * won.amount;
                first = first || won.level == 0;
            }
            for (std::size_t level = 0; level < wins.size(); ++level) {
                odds.wins[level] += sets * wins[level];
                odds.squares[level] += sets * wins[level] * wins[level];
            }
            if (first)
                odds.firstPrizeDraws += sets;
        }
    }
    return odds;
}

Expected& Expected::operator+=(const Expected& other)
{
    won += other.won;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        levels[level] += other.levels[level];
        variances[level] += other.variances[level];
    }
    return *this;
}

Expected expectedOver(const Odds& odds, std::uint64_t draws)
{
    Expected expected;
    const auto n = static_cast<double>(draws);
    expected.won = n * odds.meanWon();
    for (std::size_t level = 0; level < expected.levels.size(); ++level) {
        expected.levels[level] = n * odds.meanWins(level);
        expected.variances[level] = n * odds.varianceWins(level);
    }
    return expected;
}

double Odds::meanWins(std::size_t level) const
{
    return static_cast<double>(wins[level]) / static_cast<double>(outcomes);
}

double Odds::varianceWins(std::size_t level) const
{
    // (N * sum of squares - sum^2) / N^2, exact in 64 bits up to the last
    // division: the sums stay below 5^2 * N.
    const std::int64_t spread = outcomes * squares[level] - wins[level] * wins[level];
    return static_cast<double>(spread) / static_cast<double>(outcomes) / static_cast<double>(outcomes);
}

double Odds::meanWon() const
{
    return static_cast<double>(won) / static_cast<double>(outcomes);
}

double Odds::firstPrizeChance() const
{
    return static_cast<double>(firstPrizeDraws) / static_cast<double>(outcomes);
}

double Odds::backPer100() const
{
    return groups > 0 ? 100.0 * meanWon() / (2.0 * groups) : 0.0;
}

double Odds::meanDraws(std::uint64_t limit) const
{
    const double p = firstPrizeChance();
    if (limit == 0)
        return p > 0 ? 1.0 / p : std::numeric_limits<double>::infinity();
    if (p == 0)
        return static_cast<double>(limit);
    // The run makes draw i + 1 when none of the first i drew a first prize:
    // the sum of (1 - p)^i for i below the limit.
    return -std::expm1(static_cast<double>(limit) * std::log1p(-p)) / p;
}

} // namespace sim

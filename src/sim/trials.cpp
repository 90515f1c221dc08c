/*
 * Runs many separate simulator runs and sums them up. Each trial reopens the window with its own
 * tick, runs, and keeps its tallies beside the exact expectations and odds of its ticked groups.
 * trialRecord and readTrialRecord carry a trial through one text line with its doubles as raw
 * bits, so they read back exactly. The summaries turn a list of trials into JSON, a terminal table
 * and a histogram. columnsOf gives order statistics of draws and money spent, with runs that can
 * never win counted as endless, and talliesTogether pools every run's tallies and expectations for
 * the shared table and JSON parts.
 */
#include "sim/trials.h"

#include "sim/report.h"

#include "platform/headless/headless.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace sim {

std::optional<Trial> runTrial(const Options& options, std::uint64_t k)
{
    // A copy, so a fixed tick can be offset per trial: trial k uses the given tick plus k - 1,
    // wrapping in 32 bits, so trial 1 uses it unchanged and each later trial draws a different
    // sequence.
    Options own = options;
    if (own.tick)
        own.tick = static_cast<std::uint32_t>(*own.tick + static_cast<std::uint32_t>(k - 1));
    openWindow(own);
    // The odds are taken from the groups ticked once openWindow has set them up, before the run.
    const Odds odds = exactOdds(tickedGroups());
    const Outcome outcome = run(own);
    // A stopped run is dropped whole rather than kept with partial tallies.
    if (outcome.interrupted)
        return std::nullopt;
    Trial trial;
    trial.tallies = outcome.tallies;
    // Expectations are scaled to the draws actually made, which for a run until a first prize are
    // known only afterwards.
    trial.expected = expectedOver(odds, outcome.tallies.draws);
    trial.meanDraws = odds.meanDraws(own.untilFirstPrize ? 0 : own.draws);
    trial.firstPrizeChance = odds.firstPrizeChance();
    trial.groups = odds.groups;
    return trial;
}

namespace {

// A double as the 64 bits it is made of: read back to the bit, and no
// C library's idea of hexadecimal floating point is involved.
std::string exact(double value)
{
    // Example: 1.0 is written as 4607182418800017408, the decimal value of its 64 bits.
    return " " + std::to_string(std::bit_cast<std::uint64_t>(value));
}

} // namespace

std::string trialRecord(const Trial& t)
{
    // The field order here is the order readTrialRecord reads; a change to one needs the same
    // change to the other. neverFirstPrize is written as 1 or 0, which the stream reads back as a
    // bool.
    std::string record = std::to_string(t.tallies.draws) + " " + std::to_string(t.tallies.spent) + " " +
                         std::to_string(t.tallies.won) + " " + std::to_string(t.groups) + " " +
                         (t.tallies.neverFirstPrize ? "1" : "0");
    for (const auto wins : t.tallies.levels)
        record += " " + std::to_string(wins);
    record += exact(t.expected.won);
    for (std::size_t i = 0; i < 6; ++i)
        record += exact(t.expected.levels[i]) + exact(t.expected.variances[i]);
    return record + exact(t.meanDraws) + exact(t.firstPrizeChance) + "\n";
}

std::optional<Trial> readTrialRecord(const std::string& record)
{
    std::istringstream in(record);
    Trial t;
    // Reads one decimal integer and reinterprets its bits as the double, undoing exact; false when
    // the text is missing or not a number.
    auto real = [&](double& value) {
        std::uint64_t bits = 0;
        if (!(in >> bits))
            return false;
        value = std::bit_cast<double>(bits);
        return true;
    };
    // Any missing or unreadable field fails the whole record; text after the last field is not
    // looked at.
    if (!(in >> t.tallies.draws >> t.tallies.spent >> t.tallies.won >> t.groups >> t.tallies.neverFirstPrize))
        return std::nullopt;
    for (auto& wins : t.tallies.levels)
        if (!(in >> wins))
            return std::nullopt;
    if (!real(t.expected.won))
        return std::nullopt;
    for (std::size_t i = 0; i < 6; ++i)
        if (!real(t.expected.levels[i]) || !real(t.expected.variances[i]))
            return std::nullopt;
    if (!real(t.meanDraws) || !real(t.firstPrizeChance))
        return std::nullopt;
    return t;
}

// Takes the values by copy so it can sort them. An empty list leaves every field at Spread's
// defaults.
Spread spreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const auto n = static_cast<double>(values.size());
    auto rank = [&](double q) { // nearest rank: the smallest value with at least q of them at or below it
        // Example: four values and q 0.25 give rank 1, the smallest; q 0.5 gives rank 2. Infinite
        // values sort last, so they show in the maximum, the upper ranks and the mean.
        const auto r = static_cast<std::size_t>(std::max(1.0, std::ceil(q * n)));
        return values[std::min(r, values.size()) - 1];
    };
    s.minimum = values.front();
    s.lowerQuartile = rank(0.25);
    s.median = rank(0.5);
    s.upperQuartile = rank(0.75);
    s.percentile90 = rank(0.9);
    s.maximum = values.back();
    double sum = 0;
    for (const double v : values)
        sum += v;
    s.mean = sum / n;
    return s;
}

namespace {

struct Columns {
    Spread draws, spent;
    double exactDraws = 0, exactSpent = 0;
};

Columns columnsOf(const std::vector<Trial>& trials)
{
    Columns c;
    std::vector<double> draws, spent;
    for (const Trial& t : trials) {
        // A run that can never draw a first prize counts as endless.
        const double endless = std::numeric_limits<double>::infinity();
        draws.push_back(t.tallies.neverFirstPrize ? endless : static_cast<double>(t.tallies.draws));
        spent.push_back(t.tallies.neverFirstPrize ? endless : static_cast<double>(t.tallies.spent));
        c.exactDraws += t.meanDraws;
        // Each draw costs 2 per ticked group, so exact spending is that times the mean draws; both
        // exact columns are averaged over the trials, which may differ in tick and groups.
        c.exactSpent += 2.0 * t.groups * t.meanDraws;
    }
    c.draws = spreadOf(draws);
    c.spent = spreadOf(spent);
    // With no trials the exact means stay 0 instead of dividing by zero.
    if (!trials.empty()) {
        c.exactDraws /= static_cast<double>(trials.size());
        c.exactSpent /= static_cast<double>(trials.size());
    }
    return c;
}

std::string number(double value)
{
    // JSON has no infinity, so an endless minimum, rank or mean is written as null.
    if (!std::isfinite(value))
        return "null";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

std::string spreadJson(const Spread& s, double exactMean)
{
    return "{\"min\": " + number(s.minimum) + ", \"q1\": " + number(s.lowerQuartile) +
           ", \"median\": " + number(s.median) + ", \"q3\": " + number(s.upperQuartile) +
           ", \"p90\": " + number(s.percentile90) + ", \"max\": " + number(s.maximum) +
           ", \"mean\": " + number(s.mean) + ", \"exact_mean\": " + number(exactMean) + "}";
}

// expected is added to, so callers pass a fresh Expected; the pooled neverFirstPrize stays false.
Tallies talliesTogether(const std::vector<Trial>& trials, Expected& expected)
{
    Tallies all;
    for (const Trial& t : trials) {
        all.draws += t.tallies.draws;
        all.spent += t.tallies.spent;
        all.won += t.tallies.won;
        for (std::size_t i = 0; i < 6; ++i)
            all.levels[i] += t.tallies.levels[i];
        expected += t.expected;
    }
    return all;
}

std::string cell(double value)
{
    if (!std::isfinite(value))
        return "never";
    char buffer[64];
    // Whole values print without a decimal; commas then go every three digits left of the point,
    // so 1234567.5 becomes 1,234,567.5. Infinite values, runs that can never win, show as never.
    std::snprintf(buffer, sizeof buffer, value == std::floor(value) ? "%.0f" : "%.1f", value);
    std::string digits = buffer;
    const std::size_t point = std::min(digits.find('.'), digits.size());
    for (auto at = static_cast<std::ptrdiff_t>(point) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

std::string trialsJson(const std::vector<Trial>& trials, bool untilFirstPrize)
{
    (void)untilFirstPrize;
    std::string json = "{\"trials\": [";
    // Each trial becomes an object with its run number, tally fields and expectation; the spreads
    // and the pooled expectation follow the list.
    for (std::size_t i = 0; i < trials.size(); ++i)
        json += (i ? ", {\"run\": " : "{\"run\": ") + std::to_string(trials[i].run) + ", " +
                talliesJsonFields(trials[i].tallies) + ", \"expected\": " + expectedJson(trials[i].expected) + "}";
    const Columns c = columnsOf(trials);
    Expected expected;
    // Only the pooled expectation is used here; the pooled tallies are discarded.
    talliesTogether(trials, expected);
    return json + "], \"draws\": " + spreadJson(c.draws, c.exactDraws) +
           ", \"spent\": " + spreadJson(c.spent, c.exactSpent) + ", \"expected\": " + expectedJson(expected) + "}\n";
}

std::string trialsTable(const std::vector<Trial>& trials, bool untilFirstPrize, std::uint64_t asked)
{
    std::string table = std::to_string(trials.size()) + " runs";
    // Notes when the number of trials listed differs from the number asked for.
    if (trials.size() != asked)
        table += " of the " + std::to_string(asked) + " asked for";
    table += untilFirstPrize ? ", each until a first prize\n\n" : "\n\n";
    const Columns c = columnsOf(trials);
    table += padLeft("", 16) + padLeft("draws", 16) + padLeft("money spent", 16) + "\n";
    // Member pointers let one loop print every row from both spreads. Each name is shorter than 16
    // characters, which the padding below relies on.
    const std::pair<const char*, double Spread::*> rows[] = {{"minimum", &Spread::minimum},
                                                             {"lower quartile", &Spread::lowerQuartile},
                                                             {"median", &Spread::median},
                                                             {"upper quartile", &Spread::upperQuartile},
                                                             {"90th percentile", &Spread::percentile90},
                                                             {"maximum", &Spread::maximum},
                                                             {"mean", &Spread::mean}};
    for (const auto& [name, field] : rows) {
        std::string label = name;
        table += label + std::string(16 - label.size(), ' ') + padLeft(cell(c.draws.*field), 16) +
                 padLeft(cell(c.spent.*field), 16) + "\n";
    }
    table += "exact mean      " + padLeft(cell(c.exactDraws), 16) + padLeft(cell(c.exactSpent), 16) + "\n";
    // Such runs appear as never in the rows above; this line gives the reason.
    const auto never =
        std::count_if(trials.begin(), trials.end(), [](const Trial& t) { return t.tallies.neverFirstPrize; });
    if (never > 0)
        table += "\n" + std::to_string(never) +
                 " runs never draw a first prize: with the tick counter fixed the draws repeat every 16,777,216\n";

    Expected expected;
    const Tallies all = talliesTogether(trials, expected);
    // The pooled tallies go through the same table a single run uses.
    return table + "\nAll runs together:\n" + tallyTable(all, expected);
}

std::string trialsChart(const std::vector<Trial>& trials, bool untilFirstPrize)
{
    Histogram h;
    std::vector<double> values;
    // Runs that can never win are left out of the bars, though the title still counts them.
    for (const Trial& t : trials)
        if (!t.tallies.neverFirstPrize)
            values.push_back(static_cast<double>(untilFirstPrize ? t.tallies.draws : t.tallies.won));
    h.title = untilFirstPrize ? "Draws until a first prize, " + std::to_string(trials.size()) + " runs"
                              : "Money won in each of " + std::to_string(trials.size()) + " runs";
    h.what = untilFirstPrize ? "draws" : "money won";
    // Draws until a first prize are at least 1, so bins start there; money won starts at 0.
    h.from = untilFirstPrize ? 1 : 0;
    h.counts = binned(values, h.from, h.width);
    if (untilFirstPrize) {
        // Run k's draws D take the value d with chance (1-p)^(d-1) p: the
        // bin of draws a+1 to b holds it with chance (1-p)^a - (1-p)^b.
        h.expected.assign(h.counts.size(), 0.0);
        for (const Trial& t : trials) {
            // log1p keeps ln(1 - p) accurate for tiny chances where 1 - p would round. Example: p
            // 0.01 and bins of width 10 from 1 give bin 0 (draws 1 to 10) a chance of 1 - 0.99^10,
            // about 0.096 per trial.
            const double stay = std::log1p(-t.firstPrizeChance);
            for (std::size_t i = 0; i < h.counts.size(); ++i) {
                const double a = h.from + static_cast<double>(i) * h.width - 1, b = a + h.width;
                // Adding each trial's chance per bin gives the expected number of runs in that
                // bin, since trials may differ in their chance.
                h.expected[i] += std::exp(std::max(a, 0.0) * stay) - std::exp(b * stay);
            }
        }
        h.expectedName = "exact, for a fair draw";
    }
    return histogramChart(h);
}

} // namespace sim

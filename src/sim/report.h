// What the simulator prints and draws from a run's tallies. Texts are
// UTF-8, ready for the terminal and files.
#pragma once

#include "sim/odds.h"
#include "sim/simulator.h"

#include <string>
#include <vector>

namespace sim {

// {"draws": N, "spent": N, "won": N, "levels": {"一等": n, ...},
//  "expected": {"won": x, "levels": {"一等": x, ...}}} and a line end.
std::string tallyJson(const Tallies& tallies, const Expected& expected);

// The tallies in the window's own words, each level's wins beside the wins
// a fair draw gives on average and how many standard deviations they are
// off, draws per win observed and exact, and the money back per 100 spent.
std::string tallyTable(const Tallies& tallies, const Expected& expected);

// The JSON fields of the tallies ("draws": ..., "levels": {...}) and the
// object of an expectation ({"won": x, "levels": {...}}).
std::string talliesJsonFields(const Tallies& tallies);
std::string expectedJson(const Expected& expected);

// A line chart of money spent and money won over the draws, as SVG.
std::string spendingChart(const std::vector<Sample>& samples);

// A histogram: bin i counts the values from + i * width up to (not
// including) from + (i + 1) * width.
struct Histogram {
    std::string title, what; // what: the values, under the axis
    double from = 0, width = 1;
    std::vector<std::uint64_t> counts;
    std::vector<double> expected; // counts to draw over the bars, or none
    std::string expectedName;
};
// Bins of a round width, about 25 of them, from `from` to the largest value.
std::vector<std::uint64_t> binned(const std::vector<double>& values, double from, double& width);
std::string histogramChart(const Histogram& histogram);

} // namespace sim

// Many independent runs of the same command, each as the program starts:
// run k is what the command gives alone with the tick counter at T + k - 1.
#pragma once

#include "sim/odds.h"
#include "sim/options.h"
#include "sim/simulator.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

struct Trial {
    std::uint64_t run = 0; // k, 1 to N
    Tallies tallies;
    Expected expected;    // for the draws made
    double meanDraws = 0; // exact mean draws of a run of these groups
    double firstPrizeChance = 0;
    int groups = 0; // ticked
};

// Opens the window and makes run k (1, 2, ...) of the options; nullopt when
// it was interrupted. Once per process, as openWindow.
std::optional<Trial> runTrial(const Options& options, std::uint64_t k);

// A trial as one line of text and back, to come home from its process.
std::string trialRecord(const Trial& trial);
std::optional<Trial> readTrialRecord(const std::string& record);

// {"trials": [{"run": k, "draws": ..., "spent": ..., "won": ..., "levels":
// {...}, "expected": {...}}, ...] (the finished runs, in run order), "draws": {summary}, "spent": {summary},
// "expected": {...}} and a line end.
std::string trialsJson(const std::vector<Trial>& trials, bool untilFirstPrize);

// The distribution of draws and money spent over the runs, beside the exact
// mean, then the runs' tallies together as one run's table shows them.
std::string trialsTable(const std::vector<Trial>& trials, bool untilFirstPrize, std::uint64_t asked);

// A histogram of the runs' draws (until a first prize) or money won, as SVG;
// for draws until a first prize, with the counts a fair draw gives.
std::string trialsChart(const std::vector<Trial>& trials, bool untilFirstPrize);

// Minimum, quartiles, median, 90th percentile, maximum (nearest rank), mean.
struct Spread {
    double minimum = 0, lowerQuartile = 0, median = 0, upperQuartile = 0, percentile90 = 0, maximum = 0, mean = 0;
};
Spread spreadOf(std::vector<double> values);

} // namespace sim

// tavrelle-sim's options at the edges they allow, and its runs side by
// side: each run is the command alone at its own tick, whatever the jobs.
#include "reference_ticket.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace simtest;

namespace {

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The runs of a --trials --json answer: their numbers, and each as a
// one-run --json answer without its "expected" part.
struct Runs {
    std::vector<std::uint64_t> numbers;
    std::vector<std::string> tallies;
};

Runs trialRuns(const std::string& json)
{
    Runs runs;
    const std::string head = "{\"run\": ";
    for (std::size_t at = json.find(head); at != std::string::npos; at = json.find(head, at + 1)) {
        runs.numbers.push_back(std::stoull(json.substr(at + head.size())));
        const std::size_t from = json.find("\"draws\"", at);
        runs.tallies.push_back("{" + json.substr(from, json.find(", \"expected\"", from) - from));
    }
    return runs;
}

std::vector<std::string> trialTallies(const std::string& json)
{
    return trialRuns(json).tallies;
}

std::string plainTallies(const std::string& json)
{
    return json.substr(0, json.find(", \"expected\""));
}

// The ticket of draw 300 at a tick, typed into group 1: a first prize at a
// draw the generator predicts.
struct Winner {
    std::string ticket;
    std::int64_t draw = 0;
};

Winner winnerAt(std::uint32_t tick)
{
    constexpr std::size_t startUp = 5, target = 300;
    const auto tickets = drawtest::ticketsAtTick(tick, startUp + target);
    Winner w{tickets[startUp + target - 1], 0};
    for (std::size_t draw = 1; w.draw == 0; ++draw)
        if (tickets[startUp + draw - 1] == w.ticket)
            w.draw = static_cast<std::int64_t>(draw);
    return w;
}

struct Edge {
    std::vector<std::string> args;
    std::int64_t draws;
    std::int64_t spentPerDraw;
};

} // namespace

// Each allowed edge runs, with what it says; the values just past them are
// refused in SimArguments.
TEST(SimOptionEdges, AllowedEdgesRunAsTheySay)
{
    const std::vector<Edge> cases{
        {{"--random", "0", "--draws", "40"}, 40, 0},
        {{"--random", "5", "--draws", "40"}, 40, 10},
        {{"--ticket", "1+2+3+4+5+6+7", "--random", "4", "--draws", "40"}, 40, 10},
        {{"--ticket", "1+2+3+4+5+6+7", "--random", "0", "--draws", "40"}, 40, 2},
        {{"--tick", "0", "--draws", "40"}, 40, 10},
        {{"--tick", "4294967295", "--draws", "40"}, 40, 10},
        {{"--draws", "0"}, 0, 0},
    };
    std::vector<std::string> answers;
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const auto args = with(c.args, {"--json"});
        const auto result = runSim(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const auto tallies = jsonTallies(result.out);
        ASSERT_EQ(tallies.size(), 9u) << result.out;
        EXPECT_EQ(tallies[0], c.draws);
        EXPECT_EQ(tallies[1], c.draws * c.spentPerDraw);
        if (std::find(c.args.begin(), c.args.end(), "--tick") != c.args.end()) {
            EXPECT_EQ(runSim(args).out, result.out) << "the same tick, the same run";
            answers.push_back(result.out);
        }
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[0], answers[1]) << "ticks 0 and 4294967295 drew the same";
}

// Run k is the command alone at tick T + k - 1 (wrapping past 4294967295),
// and the jobs change nothing but the time taken.
TEST(SimTrials, RunKIsTheCommandAloneAtTickTPlusKMinusOneForAnyJobs)
{
    const std::vector<std::string> command{"--draws", "3000", "--random", "3", "--json"};
    const std::uint32_t firstTick = 4294967294u;
    const auto one = runSim(with(command, {"--tick", std::to_string(firstTick), "--trials", "4", "--jobs", "1"}));
    ASSERT_EQ(one.status, 0) << one.err;
    const auto runs = trialTallies(one.out);
    ASSERT_EQ(runs.size(), 4u) << one.out;
    for (std::uint32_t k = 1; k <= 4; ++k) {
        const auto alone = runSim(with(command, {"--tick", std::to_string(firstTick + (k - 1))}));
        ASSERT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(runs[k - 1], plainTallies(alone.out)) << "run " << k;
    }
    for (const char* jobs : {"2", "3", "8"}) {
        const auto many = runSim(with(command, {"--tick", std::to_string(firstTick), "--trials", "4", "--jobs", jobs}));
        EXPECT_EQ(many.status, 0) << many.err;
        EXPECT_EQ(many.out, one.out) << "--jobs " << jobs;
    }
    // --trials 1 is the plain run, with the spread of one run around it.
    const auto single = runSim(with(command, {"--tick", "77", "--trials", "1"}));
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(trialTallies(single.out),
              std::vector<std::string>{plainTallies(runSim(with(command, {"--tick", "77"})).out)});
}

TEST(SimTrials, UntilFirstPrizeGivesTheDrawsEachRunTookBesideTheExactMean)
{
    const std::uint32_t tick = 4242;
    const Winner w = winnerAt(tick);
    const std::string chart = scratchPath("trials.svg");
    const auto result = runSim({"--tick", std::to_string(tick), "--ticket", w.ticket, "--until-first-prize", "--trials",
                                "1", "--json", "--chart", chart});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto numbers = jsonNumbers(result.out);
    ASSERT_GE(numbers.size(), 4u) << result.out;
    EXPECT_EQ(numbers[0], 1) << "run";
    EXPECT_EQ(numbers[1], w.draw);
    EXPECT_EQ(numbers[2], 2 * w.draw);
    // One ticket: a first prize once in 17,721,088 draws on average.
    EXPECT_NE(result.out.find("\"median\": " + std::to_string(w.draw) + ", "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"exact_mean\": 17721088}"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"exact_mean\": 35442176}"), std::string::npos) << result.out;

    const std::string svg = readFile(chart);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("Draws until a first prize, 1 runs"), std::string::npos);
    EXPECT_NE(svg.find("exact, for a fair draw"), std::string::npos);
    std::remove(chart.c_str());

    const auto table =
        runSim({"--tick", std::to_string(tick), "--ticket", w.ticket, "--until-first-prize", "--trials", "1"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("1 runs, each until a first prize"), std::string::npos) << table.out;
    const auto exactLine = table.out.find("\nexact mean ");
    ASSERT_NE(exactLine, std::string::npos) << table.out;
    const std::string line = table.out.substr(exactLine + 1, table.out.find('\n', exactLine + 1) - exactLine - 1);
    EXPECT_NE(line.find(" 17,721,088 "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 11), " 35,442,176") << line;
}

// Ctrl+C ends every job after its draw in progress; the runs that finished
// are reported whole and in order, the others not at all, and the status is
// the signal's.
TEST(SimTrials, InterruptReportsTheFinishedRunsOnly)
{
    const std::vector<std::string> command{"--tick",   "9",  "--random", "5", "--draws", "300000",
                                           "--trials", "40", "--jobs",   "2", "--json"};
    const auto result = runSim(
        command,
        [](pid_t pid) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            kill(pid, SIGINT);
        },
        30000);
    EXPECT_EQ(result.status, 130) << result.err;
    const auto runs = trialRuns(result.out);
    EXPECT_NE(result.err.find("interrupted after " + std::to_string(runs.tallies.size()) + " of 40 runs"),
              std::string::npos)
        << result.err;
    ASSERT_LT(runs.tallies.size(), 40u);
    EXPECT_TRUE(std::is_sorted(runs.numbers.begin(), runs.numbers.end()));
    for (std::size_t i = 0; i < runs.tallies.size(); ++i) {
        const std::uint64_t k = runs.numbers[i];
        SCOPED_TRACE(k);
        // Whole, as the command gives it alone at its tick.
        const auto alone =
            runSim({"--tick", std::to_string(9 + k - 1), "--random", "5", "--draws", "300000", "--json"});
        EXPECT_EQ(runs.tallies[i], plainTallies(alone.out));
    }
}

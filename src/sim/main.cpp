// tavrelle-sim: the program's draws without a window.
#include "sim/console.h"
#include "sim/odds.h"
#include "sim/options.h"
#include "sim/report.h"
#include "sim/simulator.h"
#include "sim/trials.h"

#include "draw/run.h"
#include "platform/headless/headless.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Wraps the handle so it closes with fclose. A failed open yields an empty File, which the callers
// test, and no deleter runs on it.
File openForWriting(const std::string& name)
{
    return File(console::openForWriting(name), std::fclose);
}

// Only differences of these values are used: steady_clock's epoch is unspecified, but its time
// never goes backwards.
double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Errors go to the error stream, prefixed with the program name, one line each.
void complain(const std::string& message)
{
    console::writeError("tavrelle-sim: " + message + "\n");
}

// Progress once a run has taken a second: how far, of how many, the pace.
class ProgressLine {
public:
    // The pace is measured from construction. When known is false there is no total, so no "of N"
    // and no percentage is printed.
    ProgressLine(std::uint64_t total, bool known, const char* unit)
        : total_(total), known_(known), unit_(unit), start_(secondsNow())
    {
    }

    void update(std::uint64_t done)
    {
        const double now = secondsNow();
        // Nothing is shown during the first second, then at most one line every quarter second, so
        // frequent calls stay cheap.
        if (now - start_ < 1.0 || now - shown_ < 0.25)
            return;
        shown_ = now;
        char line[160];
        // Elapsed time is at least one second here, so there is no division by zero. For example,
        // 3,000,000 draws after 2 s print "1.50 million draws a second".
        const double pace = static_cast<double>(done) / (now - start_);
        if (known_)
            std::snprintf(line, sizeof line, "%llu of %llu %s (%.0f%%), %.2f million draws a second",
                          static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_), unit_,
                          100.0 * static_cast<double>(done) / static_cast<double>(total_), pace / 1e6);
        else
            std::snprintf(line, sizeof line, "%llu %s, %.2f million a second", static_cast<unsigned long long>(done),
                          unit_, pace / 1e6);
        console::showProgress(line);
    }

    // For runs side by side: the runs done.
    void updateRuns(std::uint64_t runs)
    {
        // Unlike update, this is not throttled: it runs once for each finished run.
        console::showProgress(std::to_string(runs) + " of " + std::to_string(total_) + " runs done");
    }

private:
    std::uint64_t total_;
    bool known_;
    const char* unit_;
    double start_;
    // The time of the last line shown; update compares against it.
    double shown_ = 0;
};

bool writeAll(std::FILE* file, const std::string& text)
{
    // A short write counts as failure, just like an error.
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// A run until a first prize must be able to end: some ticked group must be
// able to win one. Random groups always can; typed ones are read as the
// judge reads them.
bool firstPrizePossible(const sim::Options& options)
{
    // With neither --ticket nor --random, the window's random groups are used.
    if (!options.groupsGiven || options.randomGroups > 0)
        return true;
    std::vector<sim::JudgedGroup> groups;
    for (const auto& t : options.tickets)
        groups.push_back({groupRedKey(t[0], t[1], t[2], t[3], t[4], t[5]), t[6]});
    // Counts the outcomes where some group wins a first prize; zero means no draw can end the run.
    return sim::exactOdds(groups).firstPrizeDraws > 0;
}

int runTrials(const sim::Options& options, std::FILE* chart, const std::string& chartName)
{
    // hardware_concurrency may report 0, so at least one job always runs.
    const unsigned jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    ProgressLine progress(options.trials, true, "runs");
    std::uint64_t finished = 0;
    std::vector<std::optional<std::string>> records = console::runTasks(
        options.trials, jobs,
        [&options](std::uint64_t k) {
            // Each run's log is dropped, since --log cannot go with --trials.
            headless::setLogSink([](std::string_view) {});
            const auto trial = sim::runTrial(options, k);
            return trial ? sim::trialRecord(*trial) : std::string();
        },
        [] { return sim::stopRequested(); },
        [&](std::uint64_t) {
            // finished is shared by reference with runTasks' completion callback and counts runs
            // as they end, in any order.
            ++finished;
            if (console::progressShown())
                progress.updateRuns(finished);
        });
    // The progress line is cleared before the chart and report are written, so they are not mixed
    // with it.
    console::clearProgress();

    // The finished runs in run order; a run cut short by Ctrl+C is left out.
    std::vector<sim::Trial> trials;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i])
            if (auto trial = sim::readTrialRecord(*records[i])) {
                // Run numbers are positions in the full list, starting at 1. If records 0 and 2
                // are read but 1 is not, the runs are numbered 1 and 3, so the gap stays visible.
                trial->run = i + 1;
                trials.push_back(*trial);
            }
    int status = 0;
    // A chart failure sets status 1, but the report is still written.
    if (chart && (!writeAll(chart, sim::trialsChart(trials, options.untilFirstPrize)) || std::fflush(chart) != 0)) {
        complain("--chart " + chartName + ": could not write the chart");
        status = 1;
    }
    const std::string report = options.json ? sim::trialsJson(trials, options.untilFirstPrize)
                                            : sim::trialsTable(trials, options.untilFirstPrize, options.trials);
    if (!console::writeOut(report))
        status = 1;
    // An interrupt is reported instead of a count of failed runs, and a write failure's status
    // takes precedence over the interrupted status.
    if (sim::stopRequested()) {
        complain("interrupted after " + std::to_string(trials.size()) + " of " + std::to_string(options.trials) +
                 " runs");
        return status != 0 ? status : console::interruptedStatus();
    }
    if (trials.size() != options.trials) {
        // Asked minus read: 10 runs asked and 8 read print "2 runs failed".
        complain(std::to_string(options.trials - trials.size()) + " runs failed");
        return 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const sim::Parsed parsed = sim::parseArguments(console::commandLine(argc, argv));
    // Any argument error exits with 2, before any file is opened.
    if (!parsed.error.empty()) {
        complain(parsed.error);
        return 2;
    }
    const sim::Options& options = parsed.options;
    if (options.help)
        return console::writeOut(sim::usageText) ? 0 : 1;
    // Checked before files are opened, so a run that could never end creates neither file.
    if (options.untilFirstPrize && !firstPrizePossible(options)) {
        complain("--until-first-prize: no ticked group can win a first prize, the run would never end");
        return 2;
    }

    // Both files are opened before anything runs, so a path that cannot be
    // written is a bad argument like any other; by the program, not by the
    // process it starts again to run one of its runs.
    const bool ownFiles = !console::runsOneTask();
    // Each File is given fclose from the start, so an assignment from openForWriting keeps a
    // working deleter.
    File log(nullptr, std::fclose), chart(nullptr, std::fclose);
    if (ownFiles && !options.logFile.empty() && !(log = openForWriting(options.logFile))) {
        complain("--log " + options.logFile + ": " + std::strerror(errno));
        return 2;
    }
    if (ownFiles && !options.chartFile.empty() && !(chart = openForWriting(options.chartFile))) {
        complain("--chart " + options.chartFile + ": " + std::strerror(errno));
        return 2;
    }

    // Ctrl+C only requests a stop; both the runs and the single run check for it.
    console::onInterrupt(sim::requestStop);
    if (options.trials > 0)
        return runTrials(options, chart.get(), options.chartFile);

    // Static so the buffer outlives log. log is declared earlier, so a local array would be
    // destroyed before fclose flushes into it. setvbuf comes before any write to the stream.
    static char logBuffer[1 << 20];
    if (log) {
        std::setvbuf(log.get(), logBuffer, _IOFBF, sizeof logBuffer);
        std::FILE* file = log.get();
        if (options.utf8)
            headless::setLogSink([file](std::string_view text) {
                const std::string utf8 = headless::toUtf8(text);
                std::fwrite(utf8.data(), 1, utf8.size(), file);
            });
        else
            headless::setLogSink([file](std::string_view text) { std::fwrite(text.data(), 1, text.size(), file); });
    } else {
        headless::setLogSink([](std::string_view) {}); // nobody reads the log: keep none of it
    }

    sim::openWindow(options);
    // The odds come from the groups the boxes hold after sim::openWindow, so they match what the
    // run judges.
    const sim::Odds odds = sim::exactOdds(sim::tickedGroups());

    // A run until a first prize has no set length, so no total or percentage is shown.
    ProgressLine progressLine(options.draws, !options.untilFirstPrize, "draws");
    sim::Watch watch;
    // Samples are kept only when there is a chart to draw them on.
    watch.samples = static_cast<bool>(chart);
    if (console::progressShown())
        watch.progress = [&](std::uint64_t draws) { progressLine.update(draws); };
    const sim::Outcome outcome = sim::run(options, watch);
    console::clearProgress();

    int status = 0;
    if (log && (std::fflush(log.get()) != 0 || std::ferror(log.get()))) {
        complain("--log " + options.logFile + ": could not write the log");
        status = 1;
    }
    if (chart && (!writeAll(chart.get(), sim::spendingChart(outcome.samples)) || std::fflush(chart.get()) != 0)) {
        complain("--chart " + options.chartFile + ": could not write the chart");
        status = 1;
    }
    // Expectations are scaled by the draws actually made, so a run ended by a first prize or by
    // Ctrl+C is compared fairly.
    const sim::Expected expected = sim::expectedOver(odds, outcome.tallies.draws);
    const std::string report =
        options.json ? sim::tallyJson(outcome.tallies, expected) : sim::tallyTable(outcome.tallies, expected);
    if (!console::writeOut(report))
        status = 1;
    if (outcome.interrupted) {
        complain("interrupted after " + std::to_string(outcome.tallies.draws) + " draws");
        return status != 0 ? status : console::interruptedStatus();
    }
    return status;
}

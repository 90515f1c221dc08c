// tavrelle-sim: the program's draws without a window.
#include "sim/console.h"
#include "sim/options.h"
#include "sim/report.h"
#include "sim/simulator.h"

#include "platform/headless/headless.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openForWriting(const std::string& name)
{
    return File(sim::openForWriting(name), std::fclose);
}

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Progress on a terminal, once a run has taken a second: the draws so far,
// of how many, and the pace.
class ProgressLine {
public:
    ProgressLine(std::uint64_t total, bool known) : total_(total), known_(known), start_(secondsNow()) {}

    void update(std::uint64_t draws)
    {
        const double now = secondsNow();
        if (now - start_ < 1.0 || now - shown_ < 0.25)
            return;
        shown_ = now;
        const double pace = static_cast<double>(draws) / (now - start_);
        char line[160];
        if (known_)
            std::snprintf(line, sizeof line, "%llu of %llu draws (%.0f%%), %.2f million a second ",
                          static_cast<unsigned long long>(draws), static_cast<unsigned long long>(total_),
                          100.0 * static_cast<double>(draws) / static_cast<double>(total_), pace / 1e6);
        else
            std::snprintf(line, sizeof line, "%llu draws, %.2f million a second ",
                          static_cast<unsigned long long>(draws), pace / 1e6);
        sim::showProgress(line);
        written_ = true;
    }

    void clear()
    {
        if (written_)
            sim::showProgress("");
    }

private:
    std::uint64_t total_;
    bool known_;
    double start_;
    double shown_ = 0;
    bool written_ = false;
};

bool writeAll(std::FILE* file, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    const sim::Parsed parsed = sim::parseArguments(sim::commandLine(argc, argv));
    if (!parsed.error.empty()) {
        sim::writeErr("tavrelle-sim: " + parsed.error + "\n");
        return 2;
    }
    const sim::Options& options = parsed.options;
    if (options.help) {
        sim::writeOut(sim::usageText);
        return 0;
    }

    // Both files are opened before anything runs, so a path that cannot be
    // written is a bad argument like any other.
    File log(nullptr, std::fclose), chart(nullptr, std::fclose);
    if (!options.logFile.empty() && !(log = openForWriting(options.logFile))) {
        sim::writeErr("tavrelle-sim: --log " + options.logFile + ": " + std::strerror(errno) + "\n");
        return 2;
    }
    if (!options.chartFile.empty() && !(chart = openForWriting(options.chartFile))) {
        sim::writeErr("tavrelle-sim: --chart " + options.chartFile + ": " + std::strerror(errno) + "\n");
        return 2;
    }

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

    sim::installInterruptHandler();

    sim::openWindow(options);

    ProgressLine progressLine(options.draws, !options.untilFirstPrize);
    sim::Watch watch;
    watch.samples = static_cast<bool>(chart);
    if (sim::errIsTerminal())
        watch.progress = [&](std::uint64_t draws) { progressLine.update(draws); };
    const sim::Outcome outcome = sim::run(options, watch);
    progressLine.clear();

    int status = 0;
    if (log && (std::fflush(log.get()) != 0 || std::ferror(log.get()))) {
        sim::writeErr("tavrelle-sim: --log " + options.logFile + ": could not write the log\n");
        status = 1;
    }
    if (chart && (!writeAll(chart.get(), sim::spendingChart(outcome.samples)) || std::fflush(chart.get()) != 0)) {
        sim::writeErr("tavrelle-sim: --chart " + options.chartFile + ": could not write the chart\n");
        status = 1;
    }
    const std::string report = options.json ? sim::tallyJson(outcome.tallies) : sim::tallyTable(outcome.tallies);
    sim::writeOut(report);
    if (outcome.interrupted) {
        sim::writeErr("tavrelle-sim: interrupted after " + std::to_string(outcome.tallies.draws) + " draws\n");
        return status != 0 ? status : sim::interruptExitCode();
    }
    return status;
}

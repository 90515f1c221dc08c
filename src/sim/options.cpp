/*
 * Parses the argument list into Options in one pass, then checks the combinations that depend on
 * several options. Each option takes its value either as "--name=value" or from the next argument.
 * Flags just set a field. The first problem found ends parsing: the result carries a one-line
 * message and whatever options were filled so far. usageText is the text --help prints and
 * describes the same options.
 */
#include "sim/options.h"

#include "platform/headless/headless.h"

#include <charconv>
#include <limits>

namespace sim {

const char* const usageText =
    "Usage: tavrelle-sim [options]\n"
    "Runs Tavrelle's draws without a window and prints the tallies.\n"
    "\n"
    "  --ticket R+R+R+R+R+R+B  a ticket in the next group, ticked (up to five)\n"
    "  --random K              the next K groups filled at random, ticked\n"
    "                          (neither option: five random groups, as the window opens)\n"
    "  --draws N               draws in the run (default 100); a first prize ends it\n"
    "  --until-first-prize     draw until a first prize\n"
    "  --tick T                the tick counter reads T (0-4294967295): a repeatable run\n"
    "  --log FILE              the log as the window's log box holds it (GBK, CR LF)\n"
    "  --utf8                  the log in UTF-8 instead\n"
    "  --json                  the tallies as one JSON object\n"
    "  --chart FILE.svg        a chart of money spent and won over the draws; with\n"
    "                          --trials, a histogram of the runs\n"
    "  --trials N              N runs, each as the program starts (run k as with\n"
    "                          --tick T+k-1): the spread of draws and money spent\n"
    "  --jobs J                runs side by side (default: one a core); the same\n"
    "                          results for any J\n"
    "  --help                  this text\n";

namespace {

// The number of groups a ticket or random fill can occupy; --ticket and --random share it.
constexpr int maxGroups = 5;
// Each run is a process and comes back as a line: beyond these the machine
// gives out before the answer grows any surer.
constexpr std::uint64_t maxTrials = 1000000;
constexpr std::uint64_t maxJobs = 256;

// Rejects a leading sign itself, because from_chars accepts '-' for signed types. The whole text
// must be consumed and the value must fit Number, so "12x", "" and "4294967296" into a uint32_t
// all fail.
template <typename Number>
bool readNumber(const std::string& text, Number& value)
{
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

Parsed parseArguments(const std::vector<std::string>& arguments)
{
    Parsed parsed;
    Options& o = parsed.options;
    // These flags catch options given twice. --ticket has none, because it may repeat up to
    // maxGroups times.
    bool drawsGiven = false, randomGiven = false, tickGiven = false, trialsGiven = false, jobsGiven = false;
    // Returns a copy of parsed with the message set, so every error exit is one line.
    auto fail = [&](const std::string& message) {
        parsed.error = message;
        return parsed;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool inlineValue = false;
        // Only arguments starting with "--" are split, at their first '='. "--draws=50" gives name
        // "--draws" and value "50". "-h=x" is not split, so it is rejected as unknown.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        const bool takesValue = name == "--ticket" || name == "--random" || name == "--draws" || name == "--tick" ||
                                name == "--log" || name == "--chart" || name == "--trials" || name == "--jobs";
        const bool flag =
            name == "--until-first-prize" || name == "--utf8" || name == "--json" || name == "--help" || name == "-h";
        if (!takesValue && !flag)
            return fail("unknown argument: " + arguments[i]);
        if (flag && inlineValue)
            return fail(name + " takes no value: " + arguments[i]);
        // The next argument is taken as the value even if it looks like an option: "--log --json"
        // writes the log to a file named "--json".
        if (takesValue && !inlineValue) {
            if (i + 1 >= arguments.size())
                return fail(name + " needs a value");
            value = arguments[++i];
        }

        if (name == "--ticket") {
            Text typed;
            // The ticket is converted into the window's text encoding first, so it can be split
            // and judged as the boxes would hold it.
            if (!headless::fromUtf8(value, typed))
                return fail("--ticket " + value + ": a character the window's boxes cannot hold");
            // The parts are kept as texts and not checked as numbers. "1+2+3+4+5+6+7" gives seven
            // parts, and the judge later reads them as it reads the boxes.
            auto parts = splitText(typed, "+");
            if (parts.size() != 7)
                return fail("--ticket " + value + ": not seven numbers separated by +");
            // Checked before the push, so the sixth --ticket is the one refused.
            if (o.tickets.size() == maxGroups)
                return fail("--ticket " + value + ": more than five tickets");
            o.tickets.push_back(std::move(parts));
            o.groupsGiven = true;
        } else if (name == "--random") {
            if (randomGiven)
                return fail("--random given twice");
            // readNumber rejects signs, so this leaves 0 to 5.
            if (!readNumber(value, o.randomGroups) || o.randomGroups > maxGroups)
                return fail("--random " + value + ": not a number of groups from 0 to 5");
            randomGiven = true;
            o.groupsGiven = true;
        } else if (name == "--draws") {
            if (drawsGiven)
                return fail("--draws given twice");
            // Any unsigned 64-bit count is accepted here, including 0.
            if (!readNumber(value, o.draws))
                return fail("--draws " + value + ": not a whole number of draws");
            drawsGiven = true;
        } else if (name == "--tick") {
            // Parsing straight into a uint32_t makes from_chars enforce the 0 to 4294967295 range.
            std::uint32_t tick = 0;
            if (tickGiven)
                return fail("--tick given twice");
            if (!readNumber(value, tick))
                return fail("--tick " + value + ": not a number from 0 to 4294967295");
            o.tick = tick;
            tickGiven = true;
        } else if (name == "--trials" || name == "--jobs") {
            const bool trials = name == "--trials";
            bool& given = trials ? trialsGiven : jobsGiven;
            if (given)
                return fail(name + " given twice");
            std::uint64_t count = 0;
            const std::uint64_t most = trials ? maxTrials : maxJobs;
            // One check serves both options: 0 is refused, and so is anything above maxTrials or
            // maxJobs respectively.
            if (!readNumber(value, count) || count == 0 || count > most)
                return fail(name + " " + value + ": not a number of " + (trials ? "runs" : "jobs") + " from 1 to " +
                            std::to_string(most));
            if (trials)
                o.trials = count;
            else
                o.jobs = static_cast<unsigned>(count);
            given = true;
        } else if (name == "--log" || name == "--chart") {
            // An empty file name doubles as "not given yet". That is why an empty value is
            // refused: "--log=" would otherwise leave it looking unset.
            std::string& file = name == "--log" ? o.logFile : o.chartFile;
            if (!file.empty())
                return fail(name + " given twice");
            if (value.empty())
                return fail(name + " needs a file name");
            file = value;
        } else if (name == "--until-first-prize") {
            o.untilFirstPrize = true;
        } else if (name == "--utf8") {
            o.utf8 = true;
        } else if (name == "--json") {
            o.json = true;
        } else {
            o.help = true;
        }
    }

    // The combination checks run after the loop because options may come in any order. Two
    // --ticket with --random 4 make 6 groups, which is more than five, and fail.
    if (o.tickets.size() + static_cast<std::size_t>(o.randomGroups) > maxGroups)
        return fail("--random " + std::to_string(o.randomGroups) + ": more than five groups with the " +
                    std::to_string(o.tickets.size()) + " --ticket given");
    // --draws also ends at a first prize; --until-first-prize removes the limit instead, so giving
    // both contradicts.
    if (o.untilFirstPrize && drawsGiven)
        return fail("--until-first-prize: cannot go with --draws");
    if (jobsGiven && !trialsGiven)
        return fail("--jobs: only with --trials");
    if (trialsGiven && !o.logFile.empty()) // every run would write the same file
        return fail("--log: cannot go with --trials");
    // The UTF-8 choice only affects the log sink, so without a log file it would do nothing.
    if (o.utf8 && o.logFile.empty())
        return fail("--utf8: only with --log");
    return parsed;
}

} // namespace sim

/*
 * Turns a run's tallies and expectations into text: JSON objects, a terminal table and two SVG
 * charts. Small helpers format numbers (printf patterns, k/M suffixes, comma grouping), and the
 * level names feed both the JSON keys and the table rows. Every chart shares one fixed 720 by 400
 * page. scalesFor picks round axis ends from the data's largest values, and chartFrame draws the
 * grid and axes with those scales. spendingChart or histogramChart then adds lines, bars and a
 * legend in the same coordinates. binned prepares the counts histogramChart draws, and the width
 * it hands back must be stored in the Histogram beside them.
 */
#include "sim/report.h"

#include "platform/headless/headless.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

// The level labels' names, as the window's prize rules call the levels.
const std::array<Text, 6> levelNames{"一等", "二等", "三等", "四等", "五等", "六等"};

// Formats one double with a printf pattern, and the pattern must take exactly one double; snprintf
// cuts output longer than the 64-byte buffer instead of overrunning it.
std::string format(const char* pattern, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Right-aligns in a column of width characters counted as bytes, so UTF-8 text with multi-byte
// characters comes out narrower; text already as wide or wider is returned whole, never cut.
std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A round step for about `parts` divisions of 0..top: 1, 2 or 5 times a
// power of ten.
double niceStep(double top, int parts)
{
    // Example: top 720 in 6 parts gives raw 120 and power 100; 1 × 100 is too small, so 2 × 100 =
    // 200 is the step. Tops under 1 are taken as 1 so log10 always sees a positive number.
    const double raw = std::max(top, 1.0) / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10.0 * power;
}

// 1500 as "1.5k", 2000000 as "2M".
std::string shortNumber(double value)
{
    static constexpr std::array<std::pair<double, const char*>, 4> units{
        {{1e12, "T"}, {1e9, "G"}, {1e6, "M"}, {1e3, "k"}}};
    // Units are tried largest first, so 2,500,000 takes M (2.5M) before k can match; values under
    // 1000 in size get no unit. %.4g keeps four significant digits, so 1234567 becomes 1.235M.
    for (const auto& [size, unit] : units)
        if (std::fabs(value) >= size)
            return format("%.4g", value / size) + unit;
    return format("%.4g", value);
}

// 1000000 as "1,000,000".
std::string grouped(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose count of digits from it to the end is a multiple of
        // three: for 1000000 (seven digits) that is before index 1 and before index 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

namespace {

// A JSON object of the six levels: {"一等": v, ...}.
template <typename Value>
std::string levelsJson(const std::array<Value, 6>& values, std::string (*write)(Value))
{
    std::string json = "{";
    // Keys follow levelNames' order, first prize first, converted to UTF-8; write turns each value
    // into its JSON text.
    for (std::size_t i = 0; i < levelNames.size(); ++i)
        json += (i ? ", \"" : "\"") + headless::toUtf8(levelNames[i]) + "\": " + write(values[i]);
    return json + "}";
}

// Adapters with the signature levelsJson expects: whole counts for tallies, and reals to ten
// significant digits for expectations, which is close but not exact to the bit.
std::string wholeNumber(std::int64_t value)
{
    return std::to_string(value);
}

std::string realNumber(double value)
{
    return format("%.10g", value);
}

} // namespace

std::string talliesJsonFields(const Tallies& t)
{
    // Fields without braces so callers can wrap them with more fields, as tallyJson and the trial
    // list do; the first_prize key appears only when the run found that no first prize can come.
    return "\"draws\": " + std::to_string(t.draws) + ", \"spent\": " + std::to_string(t.spent) +
           ", \"won\": " + std::to_string(t.won) + ", \"levels\": " + levelsJson(t.levels, wholeNumber) +
           (t.neverFirstPrize ? ", \"first_prize\": \"never\"" : "");
}

std::string expectedJson(const Expected& e)
{
    return "{\"won\": " + realNumber(e.won) + ", \"levels\": " + levelsJson(e.levels, realNumber) + "}";
}

// One complete JSON object ended by a newline, so successive results can be appended as lines.
std::string tallyJson(const Tallies& t, const Expected& expected)
{
    return "{" + talliesJsonFields(t) + ", \"expected\": " + expectedJson(expected) + "}\n";
}

std::string tallyTable(const Tallies& t, const Expected& e)
{
    // The heading is built in the program's own text type and converted as one piece; the column
    // header starts with four spaces to stand above the level names, which take four terminal
    // columns.
    std::string table = headless::toUtf8("第" + std::to_string(t.draws) + "期  共消费" + std::to_string(t.spent) +
                                         "  已中桨" + std::to_string(t.won)) +
                        "\n\n    " + padLeft("wins", 10) + padLeft("expected", 14) + padLeft("off by", 12) +
                        padLeft("draws per win", 16) + padLeft("exact", 16) + "\n";
    const auto draws = static_cast<double>(t.draws);
    for (std::size_t i = 0; i < levelNames.size(); ++i) {
        const std::int64_t wins = t.levels[i];
        // The spread is the square root of the exact variance. Example: mean 100 and variance 100
        // give spread 10, so 120 wins show +2.00 sd; zero variance shows '-' instead of dividing
        // by zero.
        const double mean = e.levels[i], spread = std::sqrt(e.variances[i]);
        // Example: 1000 draws and 4 wins give 250.0 draws per win; the exact column divides by the
        // mean instead, so a mean of 5 gives 200.0. Zero wins or a zero mean show '-'.
        const std::string perWin = wins > 0 ? format("%.1f", draws / static_cast<double>(wins)) : "-";
        const std::string exactPerWin = mean > 0 ? format("%.1f", draws / mean) : "-";
        // How far the wins are from the mean, in the exact standard
        // deviations of these groups' wins together.
        const std::string off = spread > 0 ? format("%+.2f sd", (static_cast<double>(wins) - mean) / spread) : "-";
        // A level's name is two characters, four columns on a terminal.
        table += headless::toUtf8(levelNames[i]) + padLeft(std::to_string(wins), 10) +
                 padLeft(format("%.1f", mean), 14) + padLeft(off, 12) + padLeft(perWin, 16) + padLeft(exactPerWin, 16) +
                 "\n";
    }
    table += "\nmoney won: " + std::to_string(t.won) + ", expected " + format("%.1f", e.won);
    table += "\nmoney back per 100 spent: ";
    // Both figures are divided by the money actually spent: 4500 won of 10000 spent gives 45.00.
    // With nothing spent the line shows '-'.
    if (t.spent > 0) {
        const auto spent = static_cast<double>(t.spent);
        table += format("%.2f", 100.0 * static_cast<double>(t.won) / spent) + " (exact " +
                 format("%.2f", 100.0 * e.won / spent) + ")";
    } else {
        table += "-";
    }
    // Set only for a run until a first prize with a fixed tick that drew the whole repeat length,
    // was not stopped and had no first prize.
    if (t.neverFirstPrize)
        table +=
            "\nno first prize, and none will come: with the tick counter fixed the draws repeat every "
            "16,777,216";
    return table + "\n";
}

namespace {

// One page size for every chart; chartFrame writes 720 and 400 as literals in the SVG header, so
// these must change together with it. The plot area is 630 by 295, inside margins for the title,
// axis numbers and axis names.
constexpr double chartWidth = 720, chartHeight = 400;
constexpr double chartLeft = 70, chartRight = 20, chartTop = 50, chartBottom = 55;
constexpr double plotWidth = chartWidth - chartLeft - chartRight, plotHeight = chartHeight - chartTop - chartBottom;

std::string at(double v)
{
    return format("%.1f", v);
}

// A chart's scales: 0 to xMax across, 0 to yMax up, in round steps.
struct Scales {
    double xMax, xStep, yMax, yStep;
    // Maps data to page coordinates: x from 0 at 70 to xMax at 700; y flipped so 0 sits at the
    // bottom (345) and yMax at the top (50). xMax and yMax must not be zero; scalesFor keeps both
    // at least 1.
    double x(double value) const { return chartLeft + value / xMax * plotWidth; }
    double y(double value) const { return chartTop + plotHeight - value / yMax * plotHeight; }
};

Scales scalesFor(double xTop, double yTop)
{
    Scales s{};
    s.xStep = niceStep(xTop, 6);
    s.yStep = niceStep(yTop, 5);
    // Axis ends are rounded up to a whole number of steps so the last grid line falls on the end:
    // a top of 720 with step 200 gives xMax 800.
    s.xMax = std::ceil(std::max(xTop, 1.0) / s.xStep) * s.xStep;
    s.yMax = std::ceil(std::max(yTop, 1.0) / s.yStep) * s.yStep;
    return s;
}

// The white page, the title, the grid with its numbers and both axes.
std::string chartFrame(const std::string& title, const Scales& s, const std::string& xName, const std::string& yName)
{
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"400\" "
        "viewBox=\"0 0 720 400\" font-family=\"sans-serif\" font-size=\"12\">\n"
        "<rect width=\"720\" height=\"400\" fill=\"white\"/>\n";
    svg += "<text x=\"" + at(chartLeft) + "\" y=\"24\" font-size=\"15\">" + title + "</text>\n";
    // The half step of slack lets the line at yMax be drawn even when repeatedly adding yStep
    // lands slightly above it.
    for (double v = 0; v <= s.yMax + s.yStep / 2; v += s.yStep) { // grid and vertical axis
        svg += "<line x1=\"" + at(chartLeft) + "\" y1=\"" + at(s.y(v)) + "\" x2=\"" + at(chartLeft + plotWidth) +
               "\" y2=\"" + at(s.y(v)) + "\" stroke=\"#e0e0e0\"/>\n";
        svg += "<text x=\"" + at(chartLeft - 6) + "\" y=\"" + at(s.y(v) + 4) + "\" text-anchor=\"end\">" +
               shortNumber(v) + "</text>\n";
    }
    // Short ticks below the axis with their numbers centred under them, the same half-step slack
    // applying.
    for (double v = 0; v <= s.xMax + s.xStep / 2; v += s.xStep) { // horizontal axis
        svg += "<line x1=\"" + at(s.x(v)) + "\" y1=\"" + at(chartTop + plotHeight) + "\" x2=\"" + at(s.x(v)) +
               "\" y2=\"" + at(chartTop + plotHeight + 5) + "\" stroke=\"black\"/>\n";
        svg += "<text x=\"" + at(s.x(v)) + "\" y=\"" + at(chartTop + plotHeight + 19) + "\" text-anchor=\"middle\">" +
               shortNumber(v) + "</text>\n";
    }
    // One polyline draws both axes as an L: down the left side, then along the bottom.
    svg += "<polyline points=\"" + at(chartLeft) + "," + at(chartTop) + " " + at(chartLeft) + "," +
           at(chartTop + plotHeight) + " " + at(chartLeft + plotWidth) + "," + at(chartTop + plotHeight) +
           "\" fill=\"none\" stroke=\"black\"/>\n";
    svg += "<text x=\"" + at(chartLeft + plotWidth / 2) + "\" y=\"" + at(chartHeight - 10) +
           "\" text-anchor=\"middle\">" + xName + "</text>\n";
    // The vertical axis name is rotated a quarter turn about its own anchor, 16 from the left edge
    // and centred on the plot's height.
    svg += "<text transform=\"translate(16 " + at(chartTop + plotHeight / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + yName + "</text>\n";
    return svg;
}

// One entry of the legend, its line from x at the given height.
std::string legendEntry(double x, double legendY, const std::string& colour, const std::string& name)
{
    // A 24-wide sample of the line, then the name starting 30 from x; the +4 drops the text so its
    // middle sits about level with the line.
    return "<line x1=\"" + at(x) + "\" y1=\"" + at(legendY) + "\" x2=\"" + at(x + 24) + "\" y2=\"" + at(legendY) +
           "\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n" + "<text x=\"" + at(x + 30) + "\" y=\"" +
           at(legendY + 4) + "\">" + name + "</text>\n";
}

} // namespace

std::string spendingChart(const std::vector<Sample>& samples)
{
    // Starting both at 1 keeps the scales non-zero when there are no samples or every value is
    // zero.
    double lastDraw = 1, topMoney = 1;
    for (const Sample& s : samples) {
        lastDraw = std::max(lastDraw, static_cast<double>(s.draws));
        topMoney = std::max({topMoney, static_cast<double>(s.spent), static_cast<double>(s.won)});
    }
    const Scales scales = scalesFor(lastDraw, topMoney);
    auto x = [&](double draws) { return scales.x(draws); };
    auto y = [&](double money) { return scales.y(money); };
    // The title counts the last sample's draws, or 0 when there are no samples.
    std::string svg =
        chartFrame("Money spent and won over " + grouped(samples.empty() ? 0 : samples.back().draws) + " draws", scales,
                   "draws", "money");
    struct Line {
        const char* name;
        const char* colour;
        bool spent;
    };
    const Line lines[] = {{"spent", "#0088FF", true}, {"won", "#FF0000", false}};
    double legendY = chartTop + 14;
    for (const Line& line : lines) {
        svg += "<polyline fill=\"none\" stroke=\"" + std::string(line.colour) + "\" stroke-width=\"2\" points=\"";
        // Carries the previous sample's winnings forward, so each step of the won line runs flat
        // at the old amount to the new draw count, then straight up.
        double previousWon = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Sample& s = samples[i];
            const double money = line.spent ? static_cast<double>(s.spent) : static_cast<double>(s.won);
            if (!line.spent && i > 0) // winnings rise in steps
                svg += at(x(static_cast<double>(s.draws))) + "," + at(y(previousWon)) + " ";
            svg += at(x(static_cast<double>(s.draws))) + "," + at(y(money)) + " ";
            previousWon = money;
        }
        svg += "\"/>\n";
        // Legend entries stack 18 apart from just inside the top left of the plot, spent first.
        svg += legendEntry(chartLeft + 12, legendY, line.colour,
                           std::string(line.name) + " (" + headless::toUtf8(line.spent ? "共消费" : "已中桨") + ")");
        legendY += 18;
    }
    return svg + "</svg>\n";
}

// Example: from 1 and a largest value of 1000 give niceStep(1000, 25) = 50, so 20 bins; 1000 lands
// in bin floor(999 / 50) = 19, the last. Values below from count in bin 0; no values give one
// empty bin. The width is never below 1.
std::vector<std::uint64_t> binned(const std::vector<double>& values, double from, double& width)
{
    double top = from;
    for (const double v : values)
        top = std::max(top, v);
    width = std::max(1.0, niceStep(top - from + 1, 25));
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(std::floor((top - from) / width)) + 1, 0);
    for (const double v : values)
        ++counts[static_cast<std::size_t>(std::floor((std::max(v, from) - from) / width))];
    return counts;
}

std::string histogramChart(const Histogram& h)
{
    // The y scale takes the larger of the tallest bar and the highest expected count so both fit;
    // runs totals the counts for the legend.
    double topCount = 1;
    std::uint64_t runs = 0;
    for (const auto c : h.counts) {
        topCount = std::max(topCount, static_cast<double>(c));
        runs += c;
    }
    for (const double e : h.expected)
        topCount = std::max(topCount, e);
    // The x axis always starts at 0, so with from at 1 the bars begin just right of the axis; the
    // axis ends at the right edge of the last bin.
    const double end = h.from + h.width * static_cast<double>(h.counts.size());
    const Scales scales = scalesFor(end, topCount);
    std::string svg = chartFrame(h.title, scales, h.what, "runs");
    for (std::size_t i = 0; i < h.counts.size(); ++i) {
        const double x0 = scales.x(h.from + h.width * static_cast<double>(i));
        const double x1 = scales.x(h.from + h.width * static_cast<double>(i + 1));
        const double y = scales.y(static_cast<double>(h.counts[i]));
        // One unit narrower than the bin to leave a gap between bars, but never under 0.5 so
        // narrow bins stay visible; the height reaches down to the axis.
        svg += "<rect x=\"" + at(x0) + "\" y=\"" + at(y) + "\" width=\"" + at(std::max(x1 - x0 - 1, 0.5)) +
               "\" height=\"" + at(chartTop + plotHeight - y) + "\" fill=\"#0088FF\" fill-opacity=\"0.6\"/>\n";
    }
    // The legend at the top right: the bars start at the left.
    const double legendX = chartLeft + plotWidth - 180, legendY = chartTop + 14;
    // A mostly opaque white box behind the legend keeps it readable over bars; it is taller when a
    // second entry, for the expected counts, follows.
    svg += "<rect x=\"" + at(legendX - 6) + "\" y=\"" + at(legendY - 12) + "\" width=\"180\" height=\"" +
           (h.expected.empty() ? "24" : "42") + "\" fill=\"white\" fill-opacity=\"0.85\"/>\n";
    svg += "<rect x=\"" + at(legendX) + "\" y=\"" + at(legendY - 5) +
           "\" width=\"24\" height=\"10\" fill=\"#0088FF\" fill-opacity=\"0.6\"/>\n<text x=\"" + at(legendX + 30) +
           "\" y=\"" + at(legendY + 4) + "\">runs (" + grouped(runs) + ")</text>\n";
    if (!h.expected.empty()) {
        svg += "<polyline fill=\"none\" stroke=\"#FF0000\" stroke-width=\"2\" points=\"";
        for (std::size_t i = 0; i < h.expected.size(); ++i) {
            const double y = scales.y(h.expected[i]);
            // Expected counts are drawn as steps, flat across each bin at its height, so they line
            // up with the bars.
            svg += at(scales.x(h.from + h.width * static_cast<double>(i))) + "," + at(y) + " " +
                   at(scales.x(h.from + h.width * static_cast<double>(i + 1))) + "," + at(y) + " ";
        }
        svg += "\"/>\n" + legendEntry(legendX, legendY + 18, "#FF0000", h.expectedName);
    }
    return svg + "</svg>\n";
}

} // namespace sim

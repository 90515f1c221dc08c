#include "draw/draw_once.h"

#include "draw/globals.h"
#include "draw/groups.h"
#include "draw/judge.h"
#include "draw/run_state.h"
#include "draw/ticket.h"
#include "window/control_model.h"
#include "window/locks.h"
#include "window/thread_scratch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

// A draw's control work is carried out in two steps on the user-interface
// thread rather than one hop per control operation: each hop costs two
// thread switches and a chance to repaint, while the worker waits. The
// first step writes the ticket and reads back what the worker judges by;
// the second shows the results, and as the worker reads none of it back it
// is handed over without waiting: the user-interface thread does it during
// the pause, and the next step of any kind comes after it. Nobody can see
// a state that lasts a fraction of a millisecond, so the spending label
// shows the draw's last charge only. The steps run with the worker gate let
// go, so they read and write none of the worker's globals: the worker hands
// them what they show and takes back what they read.

namespace {

constexpr std::array<ControlId, 7> drawRow{编辑框1中奖1, 编辑框1中奖2, 编辑框1中奖3, 编辑框1中奖4,
                                           编辑框1中奖5, 编辑框1中奖6, 编辑框1中奖7};

// The counters wrap like 32-bit registers should a process ever draw that
// long, instead of overflowing.
void addWrapping(std::int32_t& counter, std::int32_t amount)
{
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + static_cast<std::uint32_t>(amount));
}

// The ticket, its parts and the boxes they go to, kept by the drawing
// thread from draw to draw, so a draw allocates none.
struct TicketBoxes {
    Text ticket;
    std::vector<Text> parts;
    std::vector<ControlRef> boxes;
};

// A new ticket's numbers with the boxes they go to, found by their tags.
const TicketBoxes& newTicketBoxes()
{
    auto& scratch = threadScratch<TicketBoxes>();
    makeTicketPartsInto(scratch.parts);
    // Tags never change: the boxes found for the first ticket serve the
    // next ones, which have as many parts.
    if (scratch.boxes.size() != scratch.parts.size()) {
        scratch.boxes.resize(scratch.parts.size(), WindowSelf);
        for (std::int32_t i = 1; i <= static_cast<std::int32_t>(scratch.parts.size()); ++i)
            scratch.boxes[static_cast<std::size_t>(i - 1)] = findEditBoxByTag(100 + i);
    }
    return scratch;
}

// What the window shows once the ticket is in: the draw row as it reads
// back, and the blue number of every ticked group (empty for the others).
struct Shown {
    std::array<Text, 7> row;
    std::array<bool, 5> ticked{};
    std::array<Text, 5> blues;
};

// First step: the ticket into the draw row, the period, then what the row
// (into row) and the groups show.
void showTicket(const TicketBoxes& ticket, const Text& period, std::array<Text, 7>& row, Shown& shown)
{
    for (std::size_t i = 0; i < ticket.parts.size(); ++i)
        writeText(ticket.boxes[i], ticket.parts[i]);
    writeText(透明标签1期数, period);

    for (std::size_t i = 0; i < drawRow.size(); ++i)
        readTextInto(drawRow[i], row[i]);
    for (std::int32_t k = 1; k <= 5; ++k) {
        const auto g = static_cast<std::size_t>(k - 1);
        shown.ticked[g] = readTicked(groupTickBox(k)) == 1;
        if (shown.ticked[g])
            readTextInto(groupNumberBox(k, 7), shown.blues[g]);
        else
            shown.blues[g].clear();
    }
}

// What a draw shows once its ticked groups are judged: each win in group
// order, the spending label after the last charge (empty: no group was
// ticked, the label stays), and the draw line.
struct Results {
    struct Win {
        const Prize* prize;
        std::int32_t group;
    };
    std::array<Win, 5> wins{};
    std::size_t winCount = 0;
    bool firstPrize = false;
    Text spending;
    Text line; // the draw line: "第N期:", the draw, then lineEnd
    std::string_view lineHead() const { return std::string_view(line).substr(0, line.size() - lineEnd.size()); }
    static constexpr std::string_view lineEnd = "  \r\n";
    std::uint32_t run = 0;
};

// prefix, the number and suffix, put together in one copy (for the short
// labels of a draw: prefix and suffix together fit 36 bytes).
void writeNumbered(Text& text, std::string_view prefix, std::int32_t number, std::string_view suffix)
{
    char buffer[48];
    char* out = std::copy(prefix.begin(), prefix.end(), buffer);
    out = std::to_chars(out, out + 11, number).ptr; // "-2147483648" at most
    out = std::copy(suffix.begin(), suffix.end(), out);
    setText(text, std::string_view(buffer, static_cast<std::size_t>(out - buffer)));
}

// On the worker, touching no control: every ticked group in order, under
// one hold of drawLock. Every judgement would set lastDrawText to this
// draw's text, and so does a draw that judges none: it is written once.
void judgeTicked(const Shown& shown, Results& results)
{
    const auto& n = drawnNumbers;
    const DrawnReds reds = readDrawnReds(n[0], n[1], n[2], n[3], n[4], n[5]);
    LockScope lock(drawLock);
    bool charged = false;
    for (std::int32_t k = 1; k <= 5; ++k) {
        const auto g = static_cast<std::size_t>(k - 1);
        if (!shown.ticked[g])
            continue;
        const Prize* prize = judgeHitsHoldingLock(groupRedKeys[g], reds, n[6], shown.blues[g]);
        if (prize != nullptr) {
            results.wins[results.winCount++] = {prize, k};
            results.firstPrize = results.firstPrize || isFirstPrize(*prize);
        }
        addWrapping(totalSpent, 2);
        charged = true;
    }
    if (charged)
        writeNumbered(results.spending, "共消费", totalSpent, "");
    else
        results.spending.clear();
    writeDrawDisplayText(lastDrawText, n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
}

// The second step: the prize lines with their tallies, the spending label,
// then the draw line.
void showResults(const Results& results)
{
    for (std::size_t i = 0; i < results.winCount; ++i) {
        const auto& win = results.wins[i];
        showPrize(*win.prize, results.lineHead(), groupName(win.group), results.run);
    }
    if (!results.spending.empty())
        writeText(透明标签1消费金额, results.spending);
    appendText(编辑框1输出, results.line);
}

} // namespace

void drawOnce()
{
    const auto& ticket = newTicketBoxes();
    addWrapping(drawCount, 1);
    // Kept from draw to draw, as the ticket's parts are: the draw's texts
    // keep their storage.
    struct Kept {
        Text period;
        Results results;
    };
    Kept& kept = threadScratch<Kept>();
    Text& period = kept.period;
    writeNumbered(period, "第", drawCount, "期");

    Shown& shown = threadScratch<Shown>();
    // A step from a worker reads and writes none of its globals, so the row
    // is read into the worker's own texts and copied over. On the
    // user-interface thread (a window-less program's worker runs there)
    // nothing runs meanwhile: the row is read straight into place.
    const bool onUiThread = platform::onUiThread();
    auto& row = onUiThread ? drawnNumbers : shown.row;
    asOneStep([&] { showTicket(ticket, period, row, shown); });
    if (!onUiThread)
        for (std::size_t i = 0; i < drawnNumbers.size(); ++i)
            setText(drawnNumbers[i], shown.row[i]);

    Results& results = kept.results;
    results.winCount = 0;
    results.firstPrize = false;
    judgeTicked(shown, results);
    joinTexts(results.line, {period, ":", lastDrawText, Results::lineEnd});
    results.run = ownRun();
    // A first prize stops the run inside the step (showPrize): the worker
    // waits for it, so it sees the stop before it would draw again.
    if (results.firstPrize)
        asOneStep([&] { showResults(results); });
    else
        handOverLater(showResults, std::move(results));
}

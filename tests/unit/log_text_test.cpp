// The log views' text model: lines, wrapping, words, lines, selections.
#include "platform/common/log_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using logtext::LogText;

// A typeface of fixed cells: Chinese characters two wide, the rest one.
int cells(char16_t c)
{
    return c >= 0x2E80 ? 2 : 1;
}

std::vector<std::u16string> linesOf(const LogText& text)
{
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < text.lineCount(); ++i)
        lines.emplace_back(text.line(i));
    return lines;
}

std::vector<std::u16string> rowsOf(const LogText& text)
{
    std::vector<std::u16string> rows;
    for (std::size_t row = 0; row < text.rowCount(); ++row) {
        const auto [from, to] = text.rowSpan(row);
        rows.emplace_back(text.text().substr(from, to - from));
    }
    return rows;
}

std::vector<std::u16string> wrapped(std::u16string_view line, int width)
{
    const std::vector<std::size_t> starts = logtext::wrap(line, width, cells);
    std::vector<std::u16string> rows;
    for (std::size_t k = 0; k < starts.size(); ++k)
        rows.emplace_back(line.substr(starts[k], (k + 1 < starts.size() ? starts[k + 1] : line.size()) - starts[k]));
    return rows;
}

TEST(LogText, LinesEndInCrLfOrLf)
{
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"", {u""}},
        {u"one", {u"one"}},
        {u"one\r\ntwo\r\n", {u"one", u"two", u""}},
        {u"\r\n\r\n", {u"", u"", u""}},
        {u"a\nb\r\nc", {u"a", u"b", u"c"}},
        {u"a\rb\r\n", {u"a\rb", u""}}, // a lone CR is a character of its line
    };
    for (const Case& c : cases) {
        LogText text;
        text.assign(c.text);
        EXPECT_EQ(linesOf(text), c.lines);
        EXPECT_EQ(text.text(), c.text);
    }
}

// Appending in pieces, a CR LF split between two of them too, indexes and
// wraps as the whole text at once does.
TEST(LogText, AppendsAsAWhole)
{
    const std::u16string whole = u"第1期:01  02  03 + 04  \r\nlong line of several words here\r\n\r\n第2期:完\r\n";
    LogText once;
    once.setWrap(10, cells);
    once.assign(whole);
    for (std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{24}, std::size_t{25}, whole.size() - 1}) {
        LogText pieces;
        pieces.setWrap(10, cells);
        pieces.replace(0, 0, whole.substr(0, cut));
        pieces.replace(pieces.size(), pieces.size(), whole.substr(cut));
        EXPECT_EQ(linesOf(pieces), linesOf(once)) << cut;
        EXPECT_EQ(rowsOf(pieces), rowsOf(once)) << cut;
    }
}

// An append measures only what it added, however long the log: the cost of
// one line stays the same at the ten-thousandth.
TEST(LogText, AppendMeasuresOnlyWhatItAdds)
{
    long long measured = 0;
    LogText text;
    text.setWrap(20, [&measured](char16_t c) {
        ++measured;
        return cells(c);
    });
    const std::u16string line = u"第12345期:01  02  03  04  05  06 + 07  \r\n";
    for (int i = 0; i < 10000; ++i)
        text.replace(text.size(), text.size(), line);
    measured = 0;
    text.replace(text.size(), text.size(), line);
    EXPECT_LE(measured, static_cast<long long>(4 * line.size()));
    EXPECT_EQ(text.lineCount(), 10002u);
}

TEST(LogText, ReplacesInTheMiddleAndClamps)
{
    LogText text;
    text.setWrap(4, cells);
    text.assign(u"aaaa\r\nbbbb\r\ncccc");
    EXPECT_EQ(text.replace(6, 10, u"x\r\ny"), 1u);
    EXPECT_EQ(linesOf(text), (std::vector<std::u16string>{u"aaaa", u"x", u"y", u"cccc"}));
    // Beyond the end, and the wrong way round: nothing is lost.
    text.replace(1000, 5, u"!");
    EXPECT_EQ(text.text(), u"aaaa\r\nx\r\ny\r\ncccc!");
    EXPECT_EQ(rowsOf(text), (std::vector<std::u16string>{u"aaaa", u"x", u"y", u"cccc", u"!"}));
    text.assign(u"");
    EXPECT_EQ(text.rowCount(), 1u);
    EXPECT_EQ(text.rowSpan(5), (std::pair<std::size_t, std::size_t>{0, 0}));
}

// Unwrapped (the Qt view lays out rows itself), a row is a line.
TEST(LogText, UnwrappedRowsAreLines)
{
    LogText text;
    text.assign(u"one\r\n\r\na much longer line than any row\r\nend");
    ASSERT_EQ(text.rowCount(), text.lineCount());
    for (std::size_t line = 0; line < text.lineCount(); ++line) {
        EXPECT_EQ(text.rowSpan(line), (std::pair{text.lineStart(line), text.lineEnd(line)}));
        EXPECT_EQ(text.rowOf(text.lineEnd(line)), line);
        EXPECT_EQ(text.lineOfRow(line), line);
    }
    text.replace(text.size(), text.size(), u"ing\r\nmore");
    EXPECT_EQ(text.rowCount(), 5u);
    EXPECT_EQ(text.line(3), u"ending");
}

// Three draw lines, as the log holds them.
const std::u16string draws = u"第1期:01  02\r\n第2期:03  04\r\n第3期:05  06\r\n";

// A copy takes the text between the two ends, whichever comes first: a drag
// upward, or Shift and a click above the caret, leaves the caret before the
// anchor.
TEST(LogSelection, SelectsTheSameTextForwardAndBackward)
{
    LogText text;
    text.assign(draws);
    struct Case {
        const char* how;
        std::size_t anchor;
        std::vector<std::size_t> moves; // where the caret goes, in turn
        std::u16string selected;
    };
    const Case cases[] = {
        {"a drag down", 2, {5, 16}, u"期:01  02\r\n第2期:"},
        {"a drag up", 16, {14, 2}, u"期:01  02\r\n第2期:"},
        {"a drag up within a line", 9, {5}, u"1  0"},
        {"a drag up and back down past the anchor", 16, {2, 26}, u"03  04\r\n第3"},
        {"Shift and a click above, then below", 20, {3, 30}, u"04\r\n第3期:05"},
        {"Shift and a click on the anchor", 20, {3, 20}, u""},
        {"up past the start", 5, {1000, 0}, u"第1期:0"},
        {"down past the end", 40, {1000}, u""},
    };
    for (const Case& c : cases) {
        logtext::Selection selection;
        selection.place(text, c.anchor);
        for (std::size_t to : c.moves)
            selection.extend(text, to);
        EXPECT_EQ(selection.selected(text), c.selected) << c.how;
        EXPECT_LE(selection.from(), selection.to()) << c.how;
        EXPECT_EQ(selection.empty(), c.selected.empty()) << c.how;
        EXPECT_EQ(selection.anchor, std::min(c.anchor, text.size())) << c.how; // the anchor stays
    }
}

// A double click selects the word, a triple click the line as it was
// written (wrapped rows and all, without its CR LF), anchored at the start.
TEST(LogSelection, SelectsAWordOrALine)
{
    LogText text;
    text.setWrap(4, cells); // rows play no part
    text.assign(draws);
    struct Case {
        std::size_t offset;
        std::u16string word, line;
    };
    const Case cases[] = {
        {0, u"第", u"第1期:01  02"},
        {13, u"2", u"第2期:03  04"},
        {16, u"03", u"第2期:03  04"},
        {18, u"  ", u"第2期:03  04"},
        {22, u"04", u"第2期:03  04"}, // on the CR: the line it ends
        {23, u"04", u"第2期:03  04"},
        {36, u"", u""}, // the empty last line
        {500, u"", u""},
    };
    for (const Case& c : cases) {
        logtext::Selection selection;
        selection.selectWord(text, c.offset);
        EXPECT_EQ(selection.selected(text), c.word) << c.offset;
        EXPECT_EQ(selection.anchor, selection.from()) << c.offset;
        selection.selectLine(text, c.offset);
        EXPECT_EQ(selection.selected(text), c.line) << c.offset;
        EXPECT_EQ(selection.anchor, selection.from()) << c.offset;
    }
    logtext::Selection all;
    all.place(text, 7);
    all.selectAll(text);
    EXPECT_EQ(all.selected(text), draws);
    text.assign(u"short");
    all.clamp(text);
    EXPECT_EQ(all.selected(text), u"short");
}

TEST(LogSelection, AThirdClickComesSoonAndNearADoubleClick)
{
    struct Case {
        const char* how;
        std::uint64_t after; // ms after the double click
        int dx, dy;
        bool third;
    };
    const Case cases[] = {
        {"soon, on the spot", 100, 0, 0, true}, {"at the last moment", 500, 2, -2, true},
        {"too late", 501, 0, 0, false},         {"too far across", 100, 5, 0, false},
        {"too far down", 100, 0, 5, false},     {"at the same moment", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        logtext::ClickCount clicks;
        clicks.doubleClicked(10000, 50, 60);
        EXPECT_EQ(clicks.thirdClick(10000 + c.after, 50 + c.dx, 60 + c.dy, 500, 4, 4), c.third) << c.how;
        // Whatever it was, the next press is a first click again.
        EXPECT_FALSE(clicks.thirdClick(10000 + c.after + 1, 50, 60, 500, 4, 4)) << c.how;
    }
    logtext::ClickCount none;
    EXPECT_FALSE(none.thirdClick(5, 0, 0, 500, 4, 4)); // no double click before it
}

TEST(LogText, WrapsAtWordsAndBesideChineseCharacters)
{
    struct Case {
        std::u16string line;
        int width;
        std::vector<std::u16string> rows;
    };
    const Case cases[] = {
        {u"", 5, {u""}},
        {u"abc def", 7, {u"abc def"}},
        {u"abc def", 5, {u"abc ", u"def"}},
        {u"abc   def", 4, {u"abc   ", u"def"}},            // spaces hang past the edge
        {u"abcdefgh", 3, {u"abc", u"def", u"gh"}},         // a word longer than the row is cut
        {u"第1期:01", 4, {u"第1", u"期", u":01"}},         // beside a Chinese character
        {u"中文字", 1, {u"中", u"文", u"字"}},             // wider than the row: one a row
        {u"a\U0001F600b", 2, {u"a", u"\U0001F600", u"b"}}, // a surrogate pair is never split
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapped(c.line, c.width), c.rows) << c.width;
}

// Rows of the whole text: a place and its row agree both ways, and rows
// tile the text without gaps.
TEST(LogText, RowsAndPlacesAgree)
{
    LogText text;
    text.setWrap(6, cells);
    text.assign(u"第1期:01  02\r\n\r\nabcdefghijklm nop\r\n末");
    std::size_t expectedStart = 0;
    for (std::size_t row = 0; row < text.rowCount(); ++row) {
        const auto [from, to] = text.rowSpan(row);
        const std::size_t line = text.lineOfRow(row);
        if (row == text.firstRow(line))
            expectedStart = text.lineStart(line);
        EXPECT_EQ(from, expectedStart) << row;
        EXPECT_EQ(text.rowOf(from), row);
        expectedStart = to;
    }
    EXPECT_EQ(text.rowOf(text.size() + 100), text.rowCount() - 1);
    // A narrower box wraps into more rows; wider, into one a line.
    const std::size_t rows = text.rowCount();
    text.setWrap(3, cells);
    EXPECT_GT(text.rowCount(), rows);
    text.setWrap(1000, cells);
    EXPECT_EQ(text.rowCount(), text.lineCount());
}

TEST(LogText, WordsAsADoubleClickSelects)
{
    struct Case {
        std::u16string line;
        std::size_t column;
        std::size_t from, to;
    };
    const Case cases[] = {
        {u"第12期:01  02", 1, 1, 3}, // the digits of 12
        {u"第12期:01  02", 0, 0, 1}, // a Chinese character alone
        {u"第12期:01  02", 4, 4, 5}, // the colon
        {u"第12期:01  02", 7, 7, 9}, // the run of spaces
        {u"abc_def x", 2, 0, 7},
        {u"abc", 99, 0, 3}, // past the end: the last word
        {u"", 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logtext::wordAt(c.line, c.column), (std::pair{c.from, c.to})) << c.column;
}

TEST(LogText, SelectionsClampAsAnEditBoxDoes)
{
    struct Case {
        std::ptrdiff_t start, end;
        std::size_t anchor, caret;
    };
    // A text of 10 characters, the caret at 4.
    const Case cases[] = {
        {2, 5, 2, 5}, {5, 2, 5, 2}, {0, -1, 0, 10}, {-1, 3, 4, 4}, {20, 30, 10, 10}, {-5, 3, 10, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logtext::clampSelection(c.start, c.end, 10, 4), (std::pair{c.anchor, c.caret}))
            << c.start << "," << c.end;
}

} // namespace

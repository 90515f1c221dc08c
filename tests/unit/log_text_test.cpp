// The Windows log view's text logic: lines, wrapping, words, selections.
#include "platform/win32/log_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using logtext::LogText;

// A typeface of fixed cells: Chinese characters two wide, the rest one.
int cells(wchar_t c)
{
    return c >= 0x2E80 ? 2 : 1;
}

std::vector<std::wstring> linesOf(const LogText& text)
{
    std::vector<std::wstring> lines;
    for (std::size_t i = 0; i < text.lineCount(); ++i)
        lines.emplace_back(text.line(i));
    return lines;
}

std::vector<std::wstring> rowsOf(const LogText& text)
{
    std::vector<std::wstring> rows;
    for (std::size_t row = 0; row < text.rowCount(); ++row) {
        const auto [from, to] = text.rowSpan(row);
        rows.emplace_back(text.text().substr(from, to - from));
    }
    return rows;
}

std::vector<std::wstring> wrapped(std::wstring_view line, int width)
{
    const std::vector<std::size_t> starts = logtext::wrap(line, width, cells);
    std::vector<std::wstring> rows;
    for (std::size_t k = 0; k < starts.size(); ++k)
        rows.emplace_back(line.substr(starts[k], (k + 1 < starts.size() ? starts[k + 1] : line.size()) - starts[k]));
    return rows;
}

TEST(LogText, LinesEndInCrLfOrLf)
{
    struct Case {
        std::wstring text;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"", {L""}},
        {L"one", {L"one"}},
        {L"one\r\ntwo\r\n", {L"one", L"two", L""}},
        {L"\r\n\r\n", {L"", L"", L""}},
        {L"a\nb\r\nc", {L"a", L"b", L"c"}},
        {L"a\rb\r\n", {L"a\rb", L""}}, // a lone CR is a character of its line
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
    const std::wstring whole = L"第1期:01  02  03 + 04  \r\nlong line of several words here\r\n\r\n第2期:完\r\n";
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
    text.setWrap(20, [&measured](wchar_t c) {
        ++measured;
        return cells(c);
    });
    const std::wstring line = L"第12345期:01  02  03  04  05  06 + 07  \r\n";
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
    text.assign(L"aaaa\r\nbbbb\r\ncccc");
    EXPECT_EQ(text.replace(6, 10, L"x\r\ny"), 1u);
    EXPECT_EQ(linesOf(text), (std::vector<std::wstring>{L"aaaa", L"x", L"y", L"cccc"}));
    // Beyond the end, and the wrong way round: nothing is lost.
    text.replace(1000, 5, L"!");
    EXPECT_EQ(text.text(), L"aaaa\r\nx\r\ny\r\ncccc!");
    EXPECT_EQ(rowsOf(text), (std::vector<std::wstring>{L"aaaa", L"x", L"y", L"cccc", L"!"}));
    text.assign(L"");
    EXPECT_EQ(text.rowCount(), 1u);
    EXPECT_EQ(text.rowSpan(5), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(LogText, WrapsAtWordsAndBesideChineseCharacters)
{
    struct Case {
        std::wstring line;
        int width;
        std::vector<std::wstring> rows;
    };
    const Case cases[] = {
        {L"", 5, {L""}},
        {L"abc def", 7, {L"abc def"}},
        {L"abc def", 5, {L"abc ", L"def"}},
        {L"abc   def", 4, {L"abc   ", L"def"}},         // spaces hang past the edge
        {L"abcdefgh", 3, {L"abc", L"def", L"gh"}},       // a word longer than the row is cut
        {L"第1期:01", 4, {L"第1", L"期", L":01"}},          // beside a Chinese character
        {L"中文字", 1, {L"中", L"文", L"字"}},               // wider than the row: one a row
        {L"a\U0001F600b", 2, {L"a", L"\U0001F600", L"b"}}, // a pair is never split (where wchar_t is 16 bits)
    };
    for (const Case& c : cases) {
        if (sizeof(wchar_t) > 2 && c.line.find(L'\U0001F600') != std::wstring::npos)
            continue;
        EXPECT_EQ(wrapped(c.line, c.width), c.rows) << c.width;
    }
}

// Rows of the whole text: a place and its row agree both ways, and rows
// tile the text without gaps.
TEST(LogText, RowsAndPlacesAgree)
{
    LogText text;
    text.setWrap(6, cells);
    text.assign(L"第1期:01  02\r\n\r\nabcdefghijklm nop\r\n末");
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
        std::wstring line;
        std::size_t column;
        std::size_t from, to;
    };
    const Case cases[] = {
        {L"第12期:01  02", 1, 1, 3},   // the digits of 12
        {L"第12期:01  02", 0, 0, 1},   // a Chinese character alone
        {L"第12期:01  02", 4, 4, 5},   // the colon
        {L"第12期:01  02", 7, 7, 9},   // the run of spaces
        {L"abc_def x", 2, 0, 7},
        {L"abc", 99, 0, 3},            // past the end: the last word
        {L"", 0, 0, 0},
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
        {2, 5, 2, 5}, {5, 2, 5, 2},  {0, -1, 0, 10}, {-1, 3, 4, 4},
        {20, 30, 10, 10}, {-5, 3, 10, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logtext::clampSelection(c.start, c.end, 10, 4), (std::pair{c.anchor, c.caret}))
            << c.start << "," << c.end;
}

} // namespace

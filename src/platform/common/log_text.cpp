/*
 * Keeps a log's UTF-16 text with an index of where each line starts and, once a wrap width and
 * advance function are set, the first row of each line, so rows, words and selections can be found
 * without a window. fitCount, rowEnd and wrap break one line into rows; replace and setWrap
 * re-index through indexFrom from the first line that changed, and rowsWithin caches one line's
 * rows for the row queries. Selection keeps an anchor and a caret clamped against a LogText, and
 * ClickCount remembers one double click until the next press.
 */
#include "platform/common/log_text.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace logtext {

namespace {

// Surrogate halves are at or above 0x2E80 too, so a row may break before or after a pair; rowEnd
// never breaks inside one, since it skips low-surrogate positions.
bool isWide(char16_t c)
{
    return c >= 0x2E80; // CJK and full-width forms: a line may break beside any of them
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// Runs of Letters or of Spaces grow into one word in wordAt; a Sign is always a word of one
// character or one surrogate pair.
enum class Kind { Letters, Spaces, Sign };

Kind kindOf(char16_t c)
{
    // U+3000, the ideographic space, counts with the ASCII space and tab.
    if (c == u' ' || c == u'\t' || c == 0x3000)
        return Kind::Spaces;
    const bool ascii = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    // Latin, Greek, Cyrillic and the like, but not the general punctuation.
    const bool alphabetic = c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7;
    return ascii || alphabetic ? Kind::Letters : Kind::Sign;
}

} // namespace

// Sums each step's advances, with negatives counted as 0, and stops before the step that would
// pass width. With every advance 7 and width 20: 7 and 14 fit, 21 does not, so 2 is returned.
std::size_t fitCount(std::u16string_view text, int width, const Advance& advance)
{
    long long used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // A high surrogate followed by a low one is one step; an unpaired surrogate steps alone.
        const std::size_t step = isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]) ? 2 : 1;
        long long wide = 0;
        for (std::size_t k = 0; k < step; ++k)
            wide += std::max(0, advance(text[i + k]));
        // A step that reaches exactly width still fits.
        if (used + wide > width)
            break;
        used += wide;
        i += step;
    }
    return i;
}

std::size_t rowEnd(std::u16string_view text, std::size_t fit)
{
    if (fit >= text.size())
        return text.size();
    std::size_t end = fit;
    if (text[end] == u' ') { // spaces need no room at the end of a row
        while (end < text.size() && text[end] == u' ')
            ++end;
        return end;
    }
    // Walks back from fit to the last break. For "ab cd" with fit 4: at 4 'c' is no space and
    // nothing is wide; at 3 text[2] is a space, so the row is "ab " and the next starts at "cd".
    for (std::size_t at = fit; at > 0; --at) {
        if (isLowSurrogate(text[at]))
            continue;
        if (text[at - 1] == u' ' || isWide(text[at]) || isWide(text[at - 1]))
            return at;
    }
    // With a fit of 0 this is skipped, and the last line forces one character or one pair into the
    // row so wrap always advances.
    if (fit > 0 && !isLowSurrogate(text[fit]))
        return fit;
    // Not even one character fits: it takes the row anyway.
    return text.size() > 1 && isHighSurrogate(text[0]) && isLowSurrogate(text[1]) ? 2 : 1;
}

// An empty line gives fitCount 0 and rowEnd 0, which already reaches its end, so it stays one row
// starting at 0.
std::vector<std::size_t> wrap(std::u16string_view line, int width, const Advance& advance)
{
    std::vector<std::size_t> starts{0};
    if (width <= 0)
        return starts;
    std::size_t at = 0;
    while (true) {
        const std::u16string_view rest = line.substr(at);
        const std::size_t end = rowEnd(rest, fitCount(rest, width, advance));
        // The last row, or spaces hanging to the line's end, ends the line.
        if (end >= rest.size())
            break;
        at += end;
        starts.push_back(at);
    }
    return starts;
}

std::pair<std::size_t, std::size_t> wordAt(std::u16string_view line, std::size_t column)
{
    if (line.empty())
        return {0, 0};
    // A column at or past the end selects around the last character.
    const std::size_t at = std::min(column, line.size() - 1);
    const Kind kind = kindOf(line[at]);
    if (kind == Kind::Sign) {
        std::size_t end = at + 1;
        if (isHighSurrogate(line[at]) && end < line.size() && isLowSurrogate(line[end]))
            ++end;
        else if (isLowSurrogate(line[at]) && at > 0 && isHighSurrogate(line[at - 1]))
            return {at - 1, end};
        return {at, end};
    }
    // Letters or spaces extend both ways while the kind stays the same.
    std::size_t from = at;
    while (from > 0 && kindOf(line[from - 1]) == kind)
        --from;
    std::size_t to = at + 1;
    while (to < line.size() && kindOf(line[to]) == kind)
        ++to;
    return {from, to};
}

std::pair<std::size_t, std::size_t> clampSelection(std::ptrdiff_t start, std::ptrdiff_t end, std::size_t length,
                                                   std::size_t oldCaret)
{
    // Example: start 5, end -1, length 10 gives {5, 10}; start -1 gives the old caret twice.
    if (start == -1) {
        const std::size_t caret = std::min(oldCaret, length);
        return {caret, caret};
    }
    // As unsigned numbers: a negative one lies past any text.
    const auto clamp = [length](std::ptrdiff_t value) {
        return value < 0 ? length : std::min(static_cast<std::size_t>(value), length);
    };
    return {clamp(start), clamp(end)};
}

LogText::LogText() = default;

std::pair<std::size_t, std::size_t> LogText::wordAround(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    const std::size_t start = starts_[lineOf(offset)];
    // An offset on the CR or LF is moved to the line's end, and wordAt then takes its last
    // character.
    const auto [from, to] = wordAt(line(lineOf(offset)), std::min(offset, lineEnd(lineOf(offset))) - start);
    return {start + from, start + to};
}

std::pair<std::size_t, std::size_t> LogText::lineAround(std::size_t offset) const
{
    const std::size_t at = lineOf(std::min(offset, text_.size()));
    return {starts_[at], lineEnd(at)};
}

std::size_t LogText::lineEnd(std::size_t line) const
{
    if (line + 1 >= starts_.size())
        return text_.size();
    // The last line has no LF and ends at the text's end; a CR is dropped only when it lies within
    // the line.
    std::size_t end = starts_[line + 1] - 1; // the LF
    if (end > starts_[line] && text_[end - 1] == u'\r')
        --end;
    return end;
}

std::u16string_view LogText::line(std::size_t line) const
{
    return std::u16string_view(text_).substr(starts_[line], lineEnd(line) - starts_[line]);
}

std::size_t LogText::lineOf(std::size_t offset) const
{
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::size_t LogText::replace(std::size_t from, std::size_t to, std::u16string_view insert)
{
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    // Taken before the edit: line starts before from do not move.
    const std::size_t changed = lineOf(from);
    if (from == text_.size())
        text_.append(insert);
    else
        text_.replace(from, to - from, insert);
    indexFrom(changed);
    return changed;
}

void LogText::setWrap(int width, Advance advance)
{
    width_ = std::max(0, width);
    advance_ = std::move(advance);
    // Without an advance function nothing is wrapped, whatever the width.
    if (!advance_)
        width_ = 0;
    indexFrom(0);
}

void LogText::indexFrom(std::size_t line)
{
    // The cached rows belong to a line that may have changed.
    if (cachedLine_ != static_cast<std::size_t>(-1) && cachedLine_ >= line)
        cachedLine_ = static_cast<std::size_t>(-1);
    // The start of line itself is kept, as an edit at or after it cannot move it.
    starts_.resize(line + 1);
    const char16_t* const first = text_.data();
    const std::size_t size = text_.size();
    for (std::size_t at = starts_[line]; at < size;) {
        const auto* feed = std::char_traits<char16_t>::find(first + at, size - at, u'\n');
        if (feed == nullptr)
            break;
        at = static_cast<std::size_t>(feed - first) + 1;
        starts_.push_back(at);
    }
    // Rows: an index of two numbers a line (the start and the first row),
    // no more, however long the log; one when unwrapped.
    if (!wrapped()) {
        firstRows_.clear();
        return;
    }
    // The first time rows are indexed, every line is wrapped.
    if (firstRows_.empty())
        line = 0;
    // firstRows_[line] is the sum of the rows above it and stays valid; each push adds one line's
    // rows, leaving the total last.
    firstRows_.resize(line + 1);
    for (std::size_t i = line; i < starts_.size(); ++i)
        firstRows_.push_back(firstRows_.back() + wrap(this->line(i), width_, advance_).size());
}

std::size_t LogText::lineOfRow(std::size_t row) const
{
    if (!wrapped())
        return std::min(row, lineCount() - 1);
    // The total at the end is left out of the search, so a row past the last maps to the last
    // line.
    const auto after = std::upper_bound(firstRows_.begin(), firstRows_.end() - 1, row);
    return static_cast<std::size_t>(after - firstRows_.begin()) - 1;
}

const std::vector<std::size_t>& LogText::rowsWithin(std::size_t line) const
{
    // The returned reference holds until a different line is asked for.
    if (line != cachedLine_) {
        cachedStarts_ = width_ > 0 ? wrap(this->line(line), width_, advance_) : std::vector<std::size_t>{0};
        cachedLine_ = line;
    }
    return cachedStarts_;
}

std::vector<std::size_t> LogText::rowStarts(std::size_t line) const
{
    std::vector<std::size_t> starts = rowsWithin(line);
    for (std::size_t& start : starts)
        start += starts_[line];
    return starts;
}

std::size_t LogText::rowOf(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    const std::size_t line = lineOf(offset);
    const std::vector<std::size_t>& starts = rowsWithin(line);
    // Row starts {0, 8}: relative offset 8 gives index 1, the second row, as the header says.
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset - starts_[line]);
    return firstRow(line) + static_cast<std::size_t>(after - starts.begin()) - 1;
}

std::pair<std::size_t, std::size_t> LogText::rowSpan(std::size_t row) const
{
    row = std::min(row, rowCount() - 1);
    const std::size_t line = lineOfRow(row);
    const std::vector<std::size_t>& starts = rowsWithin(line);
    const std::size_t k = row - firstRow(line);
    // A row other than the last in its line ends where the next begins, so its hanging spaces are
    // in it.
    return {starts_[line] + starts[k], k + 1 < starts.size() ? starts_[line] + starts[k + 1] : lineEnd(line)};
}

// --- Selection -----------------------------------------------------------------

void Selection::place(const LogText& text, std::size_t offset)
{
    anchor = caret = std::min(offset, text.size());
}

void Selection::extend(const LogText& text, std::size_t offset)
{
    caret = std::min(offset, text.size());
}

void Selection::selectAll(const LogText& text)
{
    anchor = 0;
    caret = text.size();
}

void Selection::selectWord(const LogText& text, std::size_t offset)
{
    std::tie(anchor, caret) = text.wordAround(offset);
}

void Selection::selectLine(const LogText& text, std::size_t offset)
{
    std::tie(anchor, caret) = text.lineAround(offset);
}

void Selection::clamp(const LogText& text)
{
    anchor = std::min(anchor, text.size());
    caret = std::min(caret, text.size());
}

std::u16string_view Selection::selected(const LogText& text) const
{
    const std::size_t size = text.size();
    const std::size_t start = std::min(from(), size);
    // Both ends are clamped in case the text shrank without clamp being called.
    return text.text().substr(start, std::min(to(), size) - start);
}

// --- Clicks ----------------------------------------------------------------------

void ClickCount::doubleClicked(std::uint64_t ms, int x, int y)
{
    armed_ = true;
    ms_ = ms;
    x_ = x;
    y_ = y;
}

bool ClickCount::thirdClick(std::uint64_t ms, int x, int y, std::uint64_t intervalMs, int slopX, int slopY)
{
    // ms >= ms_ keeps the unsigned difference from wrapping around on an earlier timestamp.
    const bool third =
        armed_ && ms >= ms_ && ms - ms_ <= intervalMs && std::abs(x - x_) <= slopX && std::abs(y - y_) <= slopY;
    armed_ = false;
    return third;
}

} // namespace logtext

// The text of a log view and what can be known of it without a window: its
// lines, their wrapping into rows, words, lines and selections. Both log
// views (Win32 and Qt) keep their text here, in UTF-16 code units, so a
// Windows wide string and a QString's utf16() feed it alike and the two
// programs select the same way. No toolkit header comes in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace logtext {

// The width of a UTF-16 code unit, in pixels, in the view's font.
using Advance = std::function<int(char16_t)>;

// How many characters from the start of text fit in width (none when the
// first does not). A surrogate pair is never split.
std::size_t fitCount(std::u16string_view text, int width, const Advance& advance);

// Where a row that starts at text[0] ends, when fit characters fit in it:
// all of text when it fits; else the last break within the fit, a break
// lying after a space or beside a Chinese character; else the fit, at
// least one character (a word longer than the row is cut). Spaces at the
// end of a row hang past its edge, as in an edit box.
std::size_t rowEnd(std::u16string_view text, std::size_t fit);

// The starts of the rows one line wraps into at width (relative to the
// line; the first is 0, an empty line is one row).
std::vector<std::size_t> wrap(std::u16string_view line, int width, const Advance& advance);

// The word around column of line, as a double click selects it: a run of
// letters and digits, a run of spaces, or one other sign (a Chinese
// character is a word of its own). Past the end of the line: its last one.
std::pair<std::size_t, std::size_t> wordAt(std::u16string_view line, std::size_t column);

// A selection as EM_SETSEL takes it: start -1 keeps only the caret (at the
// old caret), other values beyond the text (a negative one is a large
// unsigned one) stand for its end. Returns {anchor, caret}.
std::pair<std::size_t, std::size_t> clampSelection(std::ptrdiff_t start, std::ptrdiff_t end, std::size_t length,
                                                   std::size_t oldCaret);

// The log's text (UTF-16, lines ending in CR LF; a lone LF ends a line too)
// with the start of each line and, once wrapped, the first row of each. An
// append indexes and wraps only what it added, so it costs the same
// whatever the log's length. Unwrapped (a view that lays out rows itself),
// a line is one row and nothing is kept for rows.
class LogText {
public:
    LogText();

    std::u16string_view text() const { return text_; }
    std::size_t size() const { return text_.size(); }

    std::size_t lineCount() const { return starts_.size(); }
    std::size_t lineStart(std::size_t line) const { return starts_[line]; }
    // The end of a line's characters, before its CR LF.
    std::size_t lineEnd(std::size_t line) const;
    std::u16string_view line(std::size_t line) const;
    // The line holding offset (a CR LF belongs to the line it ends).
    std::size_t lineOf(std::size_t offset) const;

    // The word around offset within its line (see wordAt), and the whole
    // line holding it without its line break: what a double and a triple
    // click select.
    std::pair<std::size_t, std::size_t> wordAround(std::size_t offset) const;
    std::pair<std::size_t, std::size_t> lineAround(std::size_t offset) const;

    // Puts insert in place of [from, to) (both clamped to the text);
    // returns the first line that changed.
    std::size_t replace(std::size_t from, std::size_t to, std::u16string_view insert);
    void assign(std::u16string_view text) { replace(0, size(), text); }

    // Wraps every line anew; the rows follow the text from then on.
    void setWrap(int width, Advance advance);
    int wrapWidth() const { return width_; }
    std::size_t rowCount() const { return wrapped() ? firstRows_.back() : lineCount(); }
    std::size_t firstRow(std::size_t line) const { return wrapped() ? firstRows_[line] : line; }
    std::size_t rowsOf(std::size_t line) const { return firstRow(line + 1) - firstRow(line); }
    std::size_t lineOfRow(std::size_t row) const;
    // The offsets where the rows of a line start (the first is the line's).
    std::vector<std::size_t> rowStarts(std::size_t line) const;
    // The row holding offset; an offset where a row wraps belongs to the
    // row it starts.
    std::size_t rowOf(std::size_t offset) const;
    // The offsets a row covers, without the line's CR LF.
    std::pair<std::size_t, std::size_t> rowSpan(std::size_t row) const;

private:
    bool wrapped() const { return width_ > 0; }
    void indexFrom(std::size_t line);
    // The row starts of a line, relative to it.
    const std::vector<std::size_t>& rowsWithin(std::size_t line) const;

    std::u16string text_;
    std::vector<std::size_t> starts_{0};
    // Wrapped only: the first row of each line and, last, the number of rows.
    std::vector<std::size_t> firstRows_;
    int width_ = 0; // 0: not wrapped, one row a line
    Advance advance_;
    // The rows of the line last asked for: painting asks for each row of a
    // line in turn, and a very long line would be wrapped each time.
    mutable std::size_t cachedLine_ = static_cast<std::size_t>(-1);
    mutable std::vector<std::size_t> cachedStarts_;
};

// What the user selected: the anchor stays where the selection began, the
// caret follows the pointer or the keys, so the caret lies before the anchor
// in a selection made backwards (a drag upward, Shift and a click above).
// Every use of the selected text goes through from() and to().
struct Selection {
    std::size_t anchor = 0;
    std::size_t caret = 0;

    std::size_t from() const { return anchor < caret ? anchor : caret; }
    std::size_t to() const { return anchor < caret ? caret : anchor; }
    bool empty() const { return anchor == caret; }
    bool operator==(const Selection&) const = default;

    // Both ends at offset (a plain click), or the caret alone (a drag, Shift
    // and a click); clamped to the text.
    void place(const LogText& text, std::size_t offset);
    void extend(const LogText& text, std::size_t offset);
    void selectAll(const LogText& text);
    // The word or the line around offset, anchored at its start.
    void selectWord(const LogText& text, std::size_t offset);
    void selectLine(const LogText& text, std::size_t offset);
    // Keeps both ends within the text (after it shrank).
    void clamp(const LogText& text);
    std::u16string_view selected(const LogText& text) const;
};

// Tells a third click from a new one: a press soon after a double click and
// near it (within the system's double-click time and distance).
class ClickCount {
public:
    void doubleClicked(std::uint64_t ms, int x, int y);
    // Whether this press is the third click; either way the double click is
    // forgotten, so a fourth press starts afresh.
    bool thirdClick(std::uint64_t ms, int x, int y, std::uint64_t intervalMs, int slopX, int slopY);

private:
    bool armed_ = false;
    std::uint64_t ms_ = 0;
    int x_ = 0;
    int y_ = 0;
};

} // namespace logtext

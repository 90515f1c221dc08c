// The text of the Windows log view and what can be known of it without a
// window: its lines, their wrapping into rows, words and selections. Kept
// free of the Win32 headers so that it is tested on Linux too.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace logtext {

// The width of a UTF-16 code unit, in pixels, in the view's font.
using Advance = std::function<int(wchar_t)>;

// How many characters from the start of text fit in width (none when the
// first does not). A surrogate pair is never split.
std::size_t fitCount(std::wstring_view text, int width, const Advance& advance);

// Where a row that starts at text[0] ends, when fit characters fit in it:
// all of text when it fits; else the last break within the fit, a break
// lying after a space or beside a Chinese character; else the fit, at
// least one character (a word longer than the row is cut). Spaces at the
// end of a row hang past its edge, as in an edit box.
std::size_t rowEnd(std::wstring_view text, std::size_t fit);

// The starts of the rows one line wraps into at width (relative to the
// line; the first is 0, an empty line is one row).
std::vector<std::size_t> wrap(std::wstring_view line, int width, const Advance& advance);

// The word around column of line, as a double click selects it: a run of
// letters and digits, a run of spaces, or one other sign (a Chinese
// character is a word of its own). Past the end of the line: its last one.
std::pair<std::size_t, std::size_t> wordAt(std::wstring_view line, std::size_t column);

// A selection as EM_SETSEL takes it: start -1 keeps only the caret (at the
// old caret), other values beyond the text (a negative one is a large
// unsigned one) stand for its end. Returns {anchor, caret}.
std::pair<std::size_t, std::size_t> clampSelection(std::ptrdiff_t start, std::ptrdiff_t end, std::size_t length,
                                                   std::size_t oldCaret);

// The log's text (UTF-16, lines ending in CR LF; a lone LF ends a line too)
// with the start of each line and the first row of each once wrapped. An
// append indexes and wraps only what it added, so it costs the same
// whatever the log's length.
class LogText {
public:
    LogText();

    std::wstring_view text() const { return text_; }
    std::size_t size() const { return text_.size(); }

    std::size_t lineCount() const { return starts_.size(); }
    std::size_t lineStart(std::size_t line) const { return starts_[line]; }
    // The end of a line's characters, before its CR LF.
    std::size_t lineEnd(std::size_t line) const;
    std::wstring_view line(std::size_t line) const;
    // The line holding offset (a CR LF belongs to the line it ends).
    std::size_t lineOf(std::size_t offset) const;

    // Puts insert in place of [from, to) (both clamped to the text);
    // returns the first line that changed.
    std::size_t replace(std::size_t from, std::size_t to, std::wstring_view insert);
    void assign(std::wstring_view text) { replace(0, size(), text); }

    // Wraps every line anew; the rows follow the text from then on.
    void setWrap(int width, Advance advance);
    int wrapWidth() const { return width_; }
    std::size_t rowCount() const { return firstRows_.back(); }
    std::size_t firstRow(std::size_t line) const { return firstRows_[line]; }
    std::size_t rowsOf(std::size_t line) const { return firstRows_[line + 1] - firstRows_[line]; }
    std::size_t lineOfRow(std::size_t row) const;
    // The offsets where the rows of a line start (the first is the line's).
    std::vector<std::size_t> rowStarts(std::size_t line) const;
    // The row holding offset; an offset where a row wraps belongs to the
    // row it starts.
    std::size_t rowOf(std::size_t offset) const;
    // The offsets a row covers, without the line's CR LF.
    std::pair<std::size_t, std::size_t> rowSpan(std::size_t row) const;

private:
    void indexFrom(std::size_t line);
    // The row starts of a line, relative to it.
    const std::vector<std::size_t>& rowsWithin(std::size_t line) const;

    std::wstring text_;
    std::vector<std::size_t> starts_{0};
    // The first row of each line and, last, the number of rows.
    std::vector<std::size_t> firstRows_{0, 1};
    int width_ = 0; // 0: not wrapped, one row a line
    Advance advance_;
    // The rows of the line last asked for: painting asks for each row of a
    // line in turn, and a very long line would be wrapped each time.
    mutable std::size_t cachedLine_ = static_cast<std::size_t>(-1);
    mutable std::vector<std::size_t> cachedStarts_;
};

} // namespace logtext

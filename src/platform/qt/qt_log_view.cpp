/*
 * A read-only, multi-line log box built on QAbstractScrollArea. The text lives in text_, a logtext
 * model that counts UTF-16 code units. Each logical line is laid out only when first needed, into
 * layouts_ keyed by line index, and that cache is trimmed to the lines near the view. The vertical
 * scroll bar's value is the index of the top logical line, not a pixel position. endTop gives its
 * largest value. offsets_ caches where each line starts for the screen-reader side, counting one
 * character per line break, and is filled lazily. Every mouse and key action builds a
 * logtext::Selection and hands it to select, which clamps it to the text, repaints and notifies
 * logaccess.
 */
#include "platform/qt/qt_log_view.h"

#include "platform/qt/qt_log_view_accessible.h"
#include "platform/qt/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringEncoder>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QtMath>

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// Room between the frame and the text, as Qt's text boxes leave.
constexpr int Margin = 4;
// Laid-out lines kept beyond those in view, so that scrolling back a little
// does not lay them out again.
constexpr qsizetype KeptAround = 128;

// The model counts UTF-16 code units, as a QString does.
std::u16string_view utf16(const QString& text)
{
    // The view borrows the QString's storage without copying. It must be used up within the full
    // expression that holds the string, as it is in setBytes and appendBytes, where toQString's
    // temporary lives until assign or replace returns.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The reverse direction, also without a copy: it is valid only while the model's text stays
// unchanged.
QStringView asView(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// A scroll bar that repaints only when what it shows changes: in a long log
// an append moves the handle by less than a pixel, and painting the bar
// costs more than painting the line.
class ScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // The range and the value at its end in one step: the bar looks the
    // same before and after an append, but not in between.
    void showEnd(int maximum)
    {
        // holding_ keeps sliderChange from painting the half-done state after setRange and before
        // setValue. The single refresh afterwards compares only the final look. Example: the range
        // grows from 1000 to 1001 and the value follows. The handle rect stays on the same pixels
        // and the bar is still at its maximum, so nothing is repainted.
        holding_ = true;
        setRange(0, maximum);
        setValue(maximum);
        holding_ = false;
        refresh(SliderValueChange);
    }

protected:
    // Every range, value or step change of QAbstractSlider arrives here. Skipping the base call is
    // what skips the repaint.
    void sliderChange(SliderChange change) override
    {
        if (!holding_)
            refresh(change);
    }

private:
    // The parts of the bar's picture this class compares. Two equal looks mean the repaint can be
    // skipped.
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };

    void refresh(SliderChange change)
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const Look look{style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                        value() == minimum(), value() == maximum()};
        // Any other change, such as a step or orientation change, forgets the remembered look, so
        // the comparison below can never swallow it.
        if (change != SliderValueChange && change != SliderRangeChange)
            shown_.reset();
        if (look == shown_)
            return;
        shown_ = look;
        // Only here does the base class get the change and repaint the bar.
        QScrollBar::sliderChange(change);
    }

    bool holding_ = false;
    std::optional<Look> shown_;
};

} // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBar(new ScrollBar(Qt::Vertical, this));
    // The bar is always shown, so the viewport's width never changes when the text grows past one
    // page. A width change would drop every laid-out line in resizeEvent.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    // One step is one logical line, because the value is a line index.
    verticalScrollBar()->setSingleStep(1);
    logaccess::install();
}

LogView::~LogView() = default;

// --- Text -------------------------------------------------------------------

QByteArray LogView::bytes() const
{
    // The stored text goes back out as GBK bytes, the same bytes setBytes and appendBytes take in.
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder(asView(text_.text()));
}

void LogView::setBytes(QByteArrayView text)
{
    // The old text is copied only when logaccess is listening, since only textReplaced needs it.
    const QString before = logaccess::listening() ? textRange(0, characterCount()) : QString();
    text_.assign(utf16(toQString(text)));
    // Line starts and laid-out lines belong to the old text: the indexes now name other lines, so
    // both caches are emptied, and offsets_ releases its memory as well.
    offsets_.clear();
    offsets_.shrink_to_fit();
    forgetLayouts();
    // Places the caret at the very start with nothing selected, and the view returns to the first
    // line.
    selection_.place(text_, 0);
    updateRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (logaccess::listening()) {
        logaccess::textReplaced(*this, before);
        logaccess::selectionChanged(*this);
    }
}

void LogView::appendBytes(QByteArrayView text)
{
    // These are captured before the text changes: the code below compares the old top line, its y
    // and the old selection with the new ones.
    const qsizetype oldTop = top();
    const int oldY = topY();
    const bool hadSelection = hasSelection();
    const qsizetype charactersBefore = logaccess::listening() ? characterCount() : 0;
    // Only the last line may change: the rest keep their layouts.
    const auto changed = static_cast<qsizetype>(text_.replace(text_.size(), text_.size(), utf16(toQString(text))));
    // changed is the index of the former last line, the only existing line the append can alter.
    // Only its layout is dropped, while the lines after it are new and were never laid out.
    layouts_.erase(changed);
    // The start of line changed does not move, so the first changed+1 line starts stay valid and
    // only later ones are dropped. indexOffsets refills them on demand.
    if (offsets_.size() > static_cast<std::size_t>(changed + 1))
        offsets_.resize(static_cast<std::size_t>(changed + 1));
    // The caret goes to the new end and any selection is removed, which is why a selection shown
    // before forces a full repaint below.
    selection_.place(text_, text_.size());
    if (logaccess::listening()) {
        logaccess::textInserted(*this, charactersBefore);
        logaccess::selectionChanged(*this);
    }

    // appending_ keeps scrollContentsBy from repainting the whole viewport: the code below moves
    // pixels and repaints only the part that changed.
    appending_ = true;
    static_cast<ScrollBar*>(verticalScrollBar())->showEnd(endTop());
    appending_ = false;
    // Trimmed here as well as in paintEvent, because a hidden or minimised window never paints and
    // the cache would otherwise grow with every append.
    trimLayouts(); // the window may not be painting: hidden or minimised

    // The lines above the changed one look as they did: move their pixels
    // and paint only from the changed line down.
    const qsizetype newTop = top();
    // A full repaint happens when the selection vanished, when the view moved up, when the changed
    // line now lies above the view, or when more than KeptAround lines scrolled off and summing
    // their heights would lay them out again.
    if (hadSelection || newTop < oldTop || newTop > changed || newTop - oldTop > KeptAround) {
        viewport()->update();
        return;
    }
    int shift = topY() - oldY;
    for (qsizetype i = oldTop; i < newTop; ++i)
        shift -= height(i);
    // The margin above the text stays blank: only what lies below it moves.
    if (shift != 0)
        viewport()->scroll(0, shift, QRect(0, Margin, viewport()->width(), viewport()->height() - Margin));
    // Finds the y of the changed line, stopping early once it passes the bottom. Everything from
    // there down is repainted.
    int y = topY();
    for (qsizetype i = newTop; i < changed && y < viewport()->height(); ++i)
        y += height(i);
    if (y < viewport()->height())
        viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
}

std::size_t LogView::textOffset(Spot spot) const
{
    // An out-of-range spot is clamped into the text. The line is kept within 0 to lineCount-1 and
    // the column within that line's length, so a column past the end means the end of the line.
    const auto line = static_cast<std::size_t>(std::clamp<qsizetype>(spot.line, 0, lineCount() - 1));
    const std::size_t column =
        static_cast<std::size_t>(std::clamp<qsizetype>(spot.column, 0, lineLength(qsizetype(line))));
    return text_.lineStart(line) + column;
}

LogView::Spot LogView::spotOf(std::size_t offset) const
{
    // An offset past the text maps to its end. An offset inside a line break maps to the end of
    // its line, because the column is capped at lineEnd.
    const std::size_t line = text_.lineOf(std::min(offset, text_.size()));
    const std::size_t column = std::min(offset, text_.lineEnd(line)) - text_.lineStart(line);
    return {static_cast<qsizetype>(line), static_cast<qsizetype>(column)};
}

qsizetype LogView::lineLength(qsizetype line) const
{
    const auto index = static_cast<std::size_t>(line);
    return static_cast<qsizetype>(text_.lineEnd(index) - text_.lineStart(index));
}

QString LogView::lineText(qsizetype line) const
{
    return asView(text_.line(static_cast<std::size_t>(line))).toString();
}

// --- Selection --------------------------------------------------------------

void LogView::select(logtext::Selection next)
{
    // Clamped before it is stored, so every later read of selection_ stays within text_.
    next.clamp(text_);
    selection_ = next;
    viewport()->update();
    logaccess::selectionChanged(*this);
}

void LogView::select(Spot anchor, Spot caret)
{
    // Both spots pass through textOffset, so out-of-range spots are clamped rather than rejected.
    select(logtext::Selection{textOffset(anchor), textOffset(caret)});
}

void LogView::selectAll()
{
    logtext::Selection all;
    all.selectAll(text_);
    select(all);
}

QString LogView::selectedText() const
{
    QString text = asView(selection_.selected(text_)).toString();
    // Line breaks in the copied text become single LF characters.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void LogView::copy() const
{
    // With nothing selected, the clipboard keeps what it had.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

QMenu* LogView::createContextMenu()
{
    auto* menu = new QMenu(this);
    // The captions go through toQString like every other text of the program. The menu is a child
    // of the box, and contextMenuEvent deletes it when it closes.
    QAction* copying = menu->addAction(toQString("复制"), this, &LogView::copy);
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(hasSelection());
    menu->addSeparator();
    QAction* all = menu->addAction(toQString("全选"), this, &LogView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    // Select all is disabled only when the log is empty.
    all->setEnabled(text_.size() > 0);
    return menu;
}

// --- What a screen reader reads ------------------------------------------------

qsizetype LogView::characterCount() const
{
    // The offset of the end spot counts every character plus one per line break, as the model seen
    // by a screen reader joins lines with LF.
    return offsetOf(end());
}

qsizetype LogView::offsetOf(Spot spot) const
{
    indexOffsets();
    // spot.line is not clamped here, so callers pass lines that exist: end() and spotAt both do.
    return offsets_[static_cast<std::size_t>(spot.line)] + spot.column;
}

LogView::Spot LogView::spotAt(qsizetype offset) const
{
    indexOffsets();
    offset = std::clamp<qsizetype>(offset, 0, characterCount());
    const auto after = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
    const qsizetype line = (after - offsets_.begin()) - 1;
    // The cap maps an offset on a line break to the end of its line.
    return {line, std::min(offset - offsets_[static_cast<std::size_t>(line)], lineLength(line))};
}

QString LogView::textRange(qsizetype fromOffset, qsizetype toOffset) const
{
    const qsizetype count = characterCount();
    fromOffset = std::clamp<qsizetype>(fromOffset, 0, count);
    toOffset = std::clamp<qsizetype>(toOffset, 0, count);
    if (fromOffset >= toOffset)
        return {};
    const Spot from = spotAt(fromOffset);
    const Spot to = spotAt(toOffset);
    QString text;
    for (qsizetype line = from.line; line <= to.line; ++line) {
        const QStringView whole = asView(text_.line(static_cast<std::size_t>(line)));
        const qsizetype start = line == from.line ? from.column : 0;
        const qsizetype stop = line == to.line ? to.column : whole.size();
        // Lines are joined with one LF, matching the offsets counted in indexOffsets.
        if (line != from.line)
            text += QLatin1Char('\n');
        text += whole.mid(start, stop - start);
    }
    return text;
}

QRect LogView::characterRect(qsizetype offset) const
{
    const Spot spot = spotAt(offset);
    // A character above the top line, or below the viewport in the loop, has no rectangle: an
    // empty one is returned.
    if (spot.line < top())
        return {};
    int y = topY();
    for (qsizetype line = top(); line < spot.line; ++line) {
        y += height(line);
        if (y >= viewport()->height())
            return {};
    }
    const QTextLayout& laidOut = layout(spot.line);
    const QTextLine row = laidOut.lineForTextPosition(int(spot.column));
    if (!row.isValid())
        return {};
    const qreal left = row.cursorToX(int(spot.column));
    // The width reaches to the next cursor position. At a line's end, or when the next position
    // does not lie further right, one average character width stands in so that the rectangle is
    // never empty.
    qreal right = spot.column < laidOut.text().size() ? row.cursorToX(int(spot.column) + 1) : left;
    if (right <= left)
        right = left + fontMetrics().averageCharWidth();
    return QRectF(Margin + left, y + row.y(), right - left, row.height()).toAlignedRect();
}

void LogView::scrollToLine(qsizetype line)
{
    const qsizetype shown = verticalScrollBar()->pageStep();
    // Scrolls only when the line is outside the page, and never beyond the bar's maximum. pageStep
    // counts single-row lines, so a wrapped line can still be partly hidden.
    if (line < top() || line >= top() + shown)
        verticalScrollBar()->setValue(int(std::min<qsizetype>(line, verticalScrollBar()->maximum())));
}

// Lines joined with LF: each line start is the last one's plus its length
// and one.
void LogView::indexOffsets() const
{
    // The first line starts at offset 0. Later starts are appended from where the cache stopped,
    // so after an append only the lines past changed are counted again.
    if (offsets_.empty())
        offsets_.push_back(0);
    for (auto line = static_cast<qsizetype>(offsets_.size()); line < lineCount(); ++line)
        offsets_.push_back(offsets_.back() + lineLength(line - 1) + 1);
}

// --- Painting ---------------------------------------------------------------

void LogView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    // The colour group follows the focus, so the Inactive highlight colours apply as soon as the
    // focus leaves. focusInEvent and focusOutEvent repaint for that reason.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter.setPen(palette().color(group, QPalette::Text));
    const std::size_t from = selection_.from();
    const std::size_t to = selection_.to();
    int y = topY();
    // Starts at the top line and stops once y passes the bottom of the area to repaint.
    for (qsizetype line = top(); line < lineCount() && y <= area.bottom(); ++line) {
        const int lineHeight = height(line);
        // Lines wholly above the repainted area are skipped without being laid out, but their
        // height is still added.
        if (y + lineHeight > area.top()) {
            QTextLayout& laidOut = layout(line);
            const auto index = static_cast<std::size_t>(line);
            // The selection is clipped to this line. start and stop are offsets in text_ and
            // become columns by subtracting the line's start.
            const std::size_t start = std::max(from, text_.lineStart(index));
            const std::size_t stop = std::min(to, text_.lineEnd(index));
            QList<QTextLayout::FormatRange> selection;
            if (start < stop) {
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(start - text_.lineStart(index));
                range.length = static_cast<int>(stop - start);
                range.format.setBackground(palette().brush(group, QPalette::Highlight));
                range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
                selection.append(range);
            }
            laidOut.draw(&painter, QPointF(Margin, y), selection);
        }
        y += lineHeight;
    }
    trimLayouts();
}

// --- Layout -----------------------------------------------------------------

QTextLayout& LogView::layout(qsizetype line) const
{
    // operator[] inserts an empty entry for a line not yet laid out, and it is filled just below.
    std::unique_ptr<QTextLayout>& laidOut = layouts_[line];
    if (!laidOut) {
        laidOut = std::make_unique<QTextLayout>(lineText(line), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        laidOut->setTextOption(option);
        laidOut->setCacheEnabled(true);
        laidOut->beginLayout();
        qreal y = 0;
        for (QTextLine row = laidOut->createLine(); row.isValid(); row = laidOut->createLine()) {
            // Rows are as wide as the viewport less both margins, at least 1, so a very narrow box
            // still yields valid rows.
            row.setLineWidth(qMax(1, viewport()->width() - 2 * Margin));
            row.setPosition(QPointF(0, y));
            y += row.height();
        }
        laidOut->endLayout();
    }
    return *laidOut;
}

void LogView::forgetLayouts()
{
    layouts_.clear();
}

// Keeps only the laid-out lines near the view.
void LogView::trimLayouts() const
{
    // Nothing is trimmed until more than 4 × 128 = 512 lines are cached. Then only lines from 128
    // above the top to 128 past the page are kept.
    if (static_cast<qsizetype>(layouts_.size()) <= 4 * KeptAround)
        return;
    const qsizetype first = top() - KeptAround;
    const qsizetype last = top() + verticalScrollBar()->pageStep() + KeptAround;
    std::erase_if(layouts_, [&](const auto& entry) { return entry.first < first || entry.first > last; });
}

// The scroll bar's largest value is the first line from which the rest fit
// in the view: found from the end, laying out only those lines.
int LogView::endTop() const
{
    const int view = viewport()->height();
    // If even the last line does not fit, first stays on it. Example: a view 100 high with margins
    // of 4 starts at 8. Five 16-pixel lines make 88, and the sixth would make 104, so first
    // becomes lineCount-5.
    qsizetype first = lineCount() - 1;
    int used = 2 * Margin;
    for (qsizetype line = lineCount() - 1; line >= 0; --line) {
        used += height(line);
        if (used > view)
            break;
        first = line;
    }
    // The bar holds an int, so a larger line count is capped.
    return static_cast<int>(std::min<qsizetype>(first, std::numeric_limits<int>::max()));
}

void LogView::updateRange()
{
    const int lineSpacing = qMax(1, fontMetrics().lineSpacing());
    // The page step counts lines at the font's line spacing, at least one. Wrapped lines make it
    // larger than the lines actually shown.
    verticalScrollBar()->setPageStep(qMax(1, (viewport()->height() - 2 * Margin) / lineSpacing));
    verticalScrollBar()->setRange(0, endTop());
}

qsizetype LogView::top() const
{
    return verticalScrollBar()->value();
}

int LogView::topY() const
{
    const qsizetype last = lineCount() - 1;
    if (top() == last) {
        const int lineHeight = height(last);
        if (2 * Margin + lineHeight > viewport()->height())
            return viewport()->height() - Margin - lineHeight;
    }
    return Margin;
}

LogView::Spot LogView::spotAt(QPoint point, QTextLine::CursorPosition edge) const
{
    int y = topY();
    // A point above the text maps to the start of the top line, and one below all lines maps to
    // the end.
    if (point.y() < y)
        return {top(), 0};
    for (qsizetype line = top(); line < lineCount(); ++line) {
        const int lineHeight = height(line);
        if (point.y() < y + lineHeight) {
            const QTextLayout& laidOut = layout(line);
            for (int r = 0; r < laidOut.lineCount(); ++r) {
                const QTextLine row = laidOut.lineAt(r);
                // Within a wrapped line, the row whose bottom lies below the point is taken, or
                // else the last row. The margin is removed before converting x.
                if (point.y() < y + row.rect().bottom() || r == laidOut.lineCount() - 1)
                    return {line, row.xToCursor(point.x() - Margin, edge)};
            }
        }
        y += lineHeight;
    }
    return end();
}

void LogView::resizeEvent(QResizeEvent* event)
{
    // Taken before the base class resizes, so a view that followed the end of the log keeps
    // following it under the new range.
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    QAbstractScrollArea::resizeEvent(event);
    // Only a width change rewraps lines. A height change alters just the range and the page step.
    if (event->oldSize().width() != event->size().width())
        forgetLayouts();
    updateRange();
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::scrollContentsBy(int, int)
{
    // During an append, appendBytes moves and repaints the pixels itself.
    if (!appending_)
        viewport()->update();
}

void LogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The new font changes every line's height: layouts are dropped and the range recomputed,
        // and a view at the end stays there.
        const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
        forgetLayouts();
        updateRange();
        if (atEnd)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        viewport()->update();
    }
}

// --- Input ------------------------------------------------------------------

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    const std::size_t at = textOffset(spotAt(point));
    const int slop = QApplication::startDragDistance();
    logtext::Selection next = selection_;
    // A third press within the double-click interval and drag distance of the double click
    // recorded by mouseDoubleClickEvent selects the whole line.
    if (clicks_.thirdClick(event->timestamp(), point.x(), point.y(),
                           quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()), slop, slop))
        next.selectLine(text_, at); // the whole line as it was written, not the row it wraps to
    else if (event->modifiers() & Qt::ShiftModifier)
        next.extend(text_, at);
    else
        next.place(text_, at);
    select(next);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const QPoint point = event->position().toPoint();
    // The double click is recorded so that thirdClick can recognise a following press.
    clicks_.doubleClicked(event->timestamp(), point.x(), point.y());
    // The word (or the run of spaces or the sign) under the pointer; past
    // the end of a line, its last one.
    logtext::Selection word;
    // CursorOnCharacter picks the character under the pointer rather than the nearest boundary
    // between two characters.
    word.selectWord(text_, textOffset(spotAt(point, QTextLine::CursorOnCharacter)));
    select(word);
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    // Dragging past the top or bottom scrolls that way.
    const QPoint point = event->position().toPoint();
    // Each move event outside the viewport scrolls by one line, so holding the mouse still outside
    // does not keep scrolling.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    logtext::Selection next = selection_;
    next.extend(text_, textOffset(spotAt(point)));
    select(next);
}

void LogView::mouseReleaseEvent(QMouseEvent* event)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The selection also goes to the primary selection clipboard, only where the platform has one.
    if (event->button() == Qt::LeftButton && hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
    event->accept();
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    // Keys handled nowhere else go to the base class, which scrolls for the arrow and page keys.
    if (event == QKeySequence::Copy)
        copy();
    else if (event == QKeySequence::SelectAll)
        selectAll();
    else if (event == QKeySequence::MoveToStartOfDocument)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event == QKeySequence::MoveToEndOfDocument)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

// What is selected shows in the focus colours only while the box has the focus.
void LogView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

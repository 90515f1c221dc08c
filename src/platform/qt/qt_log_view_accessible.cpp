/*
 * Makes each LogView reachable by Qt's accessibility. A factory, registered once by install, wraps
 * every LogView in a LogViewAccessible. That wrapper answers text, selection, caret and geometry
 * queries by converting between the view's Spots and screen-reader offsets (UTF-16, lines joined
 * with LF), clamped to int. The logaccess functions post change events. textReplaced sends the old
 * and new whole text. textInserted sends the tail from the insert point. selectionChanged sends
 * either a selection or a cursor event.
 */
#include "platform/qt/qt_log_view_accessible.h"

#include "platform/qt/qt_log_view.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A read-only multi-line text box with its text, selection and caret, as a
// screen reader gets them from Qt's own text boxes.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // Answering TextInterface with this object is what lets Qt reach the text methods below; every
    // other interface type falls through to the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        state.focusable = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return view()->textRange(0, view()->characterCount());
        return QAccessibleWidget::text(kind);
    }

    // Both outputs are zeroed first, so a caller asking for an index other than 0, or asking with
    // nothing selected, reads 0..0. Ordering makes start ≤ end even when the caret sits before the
    // anchor.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !view()->hasSelection())
            return;
        const auto [from, to] = ordered();
        *start = offset(from);
        *end = offset(to);
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Collapsing the anchor onto the caret drops the selection but leaves the caret where it was.
    void removeSelection(int index) override
    {
        if (index == 0)
            view()->select(view()->caret(), view()->caret());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            view()->select(view()->spotAt(qsizetype(start)), view()->spotAt(qsizetype(end)));
    }
    int cursorPosition() const override { return offset(view()->caret()); }
    void setCursorPosition(int position) override
    {
        const LogView::Spot spot = view()->spotAt(qsizetype(position));
        view()->select(spot, spot);
    }
    QString text(int start, int end) const override { return view()->textRange(start, end); }
    int characterCount() const override { return clampInt(view()->characterCount()); }
    QRect characterRect(int offset) const override
    {
        const QRect inView = view()->characterRect(offset);
        if (inView.isEmpty())
            return {};
        return QRect(view()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }
    // The point arrives in global coordinates; any point outside the viewport yields -1 rather
    // than the nearest spot.
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(point);
        if (!view()->viewport()->rect().contains(local))
            return -1;
        return offset(view()->spotAt(local));
    }
    // Only the line holding start is brought into view; the end offset is ignored.
    void scrollToSubstring(int start, int) override { view()->scrollToLine(view()->spotAt(qsizetype(start)).line); }
    // One run without attributes: the whole log has a single look.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Offsets past INT_MAX are capped rather than wrapped: 3,000,000,000 becomes 2,147,483,647.
    static int clampInt(qsizetype value) { return int(std::min<qsizetype>(value, std::numeric_limits<int>::max())); }

private:
    LogView* view() const { return static_cast<LogView*>(widget()); }
    std::pair<LogView::Spot, LogView::Spot> ordered() const
    {
        const LogView::Spot anchor = view()->anchor();
        const LogView::Spot caret = view()->caret();
        return {std::min(anchor, caret), std::max(anchor, caret)};
    }
    int offset(LogView::Spot spot) const { return clampInt(view()->offsetOf(spot)); }
};

// Returning null for any object that is not a LogView leaves it to Qt's other factories.
QAccessibleInterface* logViewAccessible(const QString&, QObject* object)
{
    if (auto* view = dynamic_cast<LogView*>(object))
        return new LogViewAccessible(view);
    return nullptr;
}

} // namespace

namespace logaccess {

void install()
{
    // A function-local static is initialised exactly once, even across threads, so repeated
    // install calls register the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(logViewAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

bool listening()
{
    return QAccessible::isActive();
}

void textReplaced(LogView& view, const QString& before)
{
    QAccessibleTextUpdateEvent changed(&view, 0, before, view.textRange(0, view.characterCount()));
    QAccessible::updateAccessibility(&changed);
}

void textInserted(LogView& view, qsizetype at)
{
    QAccessibleTextInsertEvent inserted(&view, LogViewAccessible::clampInt(at),
                                        view.textRange(at, view.characterCount()));
    QAccessible::updateAccessibility(&inserted);
}

void selectionChanged(const LogView& view)
{
    // Skipping the work when no accessibility client is active saves converting both spots to
    // offsets on every selection change.
    if (!QAccessible::isActive())
        return;
    auto* self = const_cast<LogView*>(&view);
    const int caret = LogViewAccessible::clampInt(view.offsetOf(view.caret()));
    if (view.hasSelection()) {
        const LogView::Spot anchor = view.anchor();
        const LogView::Spot end = view.caret();
        // Start and end are sent in order. The cursor position is set to the caret, so a reader
        // can tell which end moved.
        QAccessibleTextSelectionEvent selected(self, LogViewAccessible::clampInt(view.offsetOf(std::min(anchor, end))),
                                               LogViewAccessible::clampInt(view.offsetOf(std::max(anchor, end))));
        selected.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selected);
    } else {
        QAccessibleTextCursorEvent moved(self, caret);
        QAccessible::updateAccessibility(&moved);
    }
}

} // namespace logaccess

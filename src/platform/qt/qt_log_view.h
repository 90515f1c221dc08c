// The multi-line read-only log box of the Linux build.
#pragma once

#include "platform/common/log_text.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QTextLayout>

class QMenu;

#include <compare>
#include <memory>
#include <unordered_map>
#include <vector>

// Keeps its text once, in the log text model both log views share (UTF-16,
// CR LF line breaks, the start of each line), and lays out and paints only
// the lines in view: a log of 100,000 lines costs little more than its
// text, and an append moves the pixels already shown and paints only what it
// added. Long lines wrap at the box's width. The scroll bar counts lines
// (its value is the top line in view), so a line out of view is never laid
// out. Selecting (a drag, Shift and a click, a double and a triple click,
// select all) follows the model's rules, as the Windows log view does.
class LogView : public QAbstractScrollArea {
public:
    // A place in the text: a line and a UTF-16 column in it.
    struct Spot {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Spot&) const = default;
    };

    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // The text as the program's CP936 bytes.
    QByteArray bytes() const;
    void setBytes(QByteArrayView text);
    // Adds at the end whatever the user selected, puts the caret at the end
    // and scrolls the end into view.
    void appendBytes(QByteArrayView text);

    qsizetype lineCount() const { return static_cast<qsizetype>(text_.lineCount()); }
    Spot caret() const { return spotOf(selection_.caret); }
    Spot anchor() const { return spotOf(selection_.anchor); }
    Spot end() const { return spotOf(text_.size()); }
    bool hasSelection() const { return !selection_.empty(); }
    void select(Spot anchor, Spot caret);
    // Lines joined with LF, as Qt's text boxes copy them.
    QString selectedText() const;
    void copy() const;
    void selectAll();
    // The right-click menu: 复制 and 全选, each enabled when it applies.
    QMenu* createContextMenu();

    // The text as a screen reader sees it: lines joined with LF, places as
    // offsets of UTF-16 characters from its start.
    qsizetype characterCount() const;
    qsizetype offsetOf(Spot spot) const;
    Spot spotAt(qsizetype offset) const;
    QString textRange(qsizetype from, qsizetype to) const;
    // Where a character shows in the box, or an empty rectangle when it is
    // out of view.
    QRect characterRect(qsizetype offset) const;
    void scrollToLine(qsizetype line);
    // The place under a point of the viewport: between the characters
    // nearest to it, or with CursorOnCharacter before the one under it.
    Spot spotAt(QPoint point, QTextLine::CursorPosition edge = QTextLine::CursorBetweenCharacters) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Places in the model's text (CR LF counted) and spots.
    std::size_t textOffset(Spot spot) const;
    Spot spotOf(std::size_t offset) const;
    qsizetype lineLength(qsizetype line) const;
    QString lineText(qsizetype line) const;
    // Every change of the selection comes here: it shows at once and the
    // accessibility bus hears of it.
    void select(logtext::Selection next);
    // The laid-out line (cached while near the view) and its height.
    QTextLayout& layout(qsizetype line) const;
    int height(qsizetype line) const { return qCeil(layout(line).boundingRect().height()); }
    void forgetLayouts();
    void trimLayouts() const;
    int endTop() const;
    void updateRange();
    qsizetype top() const;
    // Where the top line starts: the margin, or above the view when the
    // last line alone is taller than it and the end is in view.
    int topY() const;
    void indexOffsets() const;

    logtext::LogText text_;
    logtext::Selection selection_;
    logtext::ClickCount clicks_;
    mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> layouts_;
    bool appending_ = false;
    // The offset of the start of each line in the text a screen reader
    // sees: made when one asks, kept while those lines do not change (an
    // append changes only the last line).
    mutable std::vector<qsizetype> offsets_;
};

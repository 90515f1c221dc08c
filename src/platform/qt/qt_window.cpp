/*
 * Builds the program's main window in Qt from the control table, and lets the rest of the program
 * read and change each control by its id. buildMainWindow must run first. It creates the
 * MainWindow, then one widget per table row into the file-level widgets array, with containers
 * made before their contents. It then sets stacking, the tab chain and Enter handling, calls
 * events.created, shows the window and gives the first focus. The platform functions find each
 * control through qt::widget, which gives null until the window exists, and act according to the
 * widget's concrete Qt type. MainWindow holds the outer size the program asked for against the
 * frame the window manager adds. It reports closing only on the first close, walks Tab in the
 * table's order, and, as event filter of itself and of the dragging kinds, drags the window on a
 * left press.
 */
#include "platform/qt/qt_window.h"

#include "platform/qt/qt_log_view.h"
#include "platform/qt/qt_text.h"
#include "table/tab_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <array>

using namespace qt;

namespace {

class MainWindow : public QWidget {
public:
    // The events are copied into events_, and closing is later called on that copy.
    explicit MainWindow(const platform::WindowEvents& events) : events_(events) {}

    // Turns false in the first closeEvent; mainWindowOpen reads it.
    bool isOpen() const { return open_; }

    // The outer size the program asked for; the client area is that less
    // the frame, which is only known once the window manager has framed it.
    void setOuterSize(int width, int height)
    {
        outerWidth_ = width;
        outerHeight_ = height;
        applyOuterSize();
    }
    int outerWidth() const { return outerWidth_; }
    int outerHeight() const { return outerHeight_; }

    // Client size is the outer size less the frame, e.g. outer 640x480 with a frame 8 wider and 30
    // taller gives a fixed client 632x450; setFixedSize also keeps the user from resizing.
    void applyOuterSize()
    {
        const QRect frame = frameGeometry();
        const QRect client = geometry();
        // While hidden the frame is taken as 0, so the client gets the whole outer size until
        // showEvent applies it again.
        const int frameWidth = isVisible() ? frame.width() - client.width() : 0;
        const int frameHeight = isVisible() ? frame.height() - client.height() : 0;
        // qMax keeps a frame larger than the asked size from giving a negative size.
        setFixedSize(qMax(0, outerWidth_ - frameWidth), qMax(0, outerHeight_ - frameHeight));
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Only the first close reaches events_.closing; a later close of a window already closed
        // is accepted silently.
        if (open_) {
            events_.closing();
            open_ = false;
        }
        event->accept();
    }

    // A window manager frames the window after it is shown and may change
    // the frame later (theme, title font): the client area follows so that
    // the outer size stays what the program asked for.
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        applyOuterSize();
    }
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        applyOuterSize();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        applyOuterSize();
    }

    // Tab and Shift+Tab walk the reading order among what can be reached:
    // Qt's own chain would also visit the controls beneath the download
    // panel while it shows.
    bool focusNextPrevChild(bool next) override
    {
        // A control counts as shown when it exists, is visible relative to this window (so a
        // hidden parent hides it) and is enabled.
        const auto shown = [this](ControlId id) {
            QWidget* control = widget(id);
            return control && control->isVisibleTo(this) && control->isEnabled();
        };
        // tabReaches judges by the shown rule; a control that refuses focus is skipped as well.
        const auto reachable = [&shown](ControlId id) {
            return tabReaches(id, shown) && widget(id)->focusPolicy() != Qt::NoFocus;
        };
        // When the focus is on none of the tab-order controls, the walk starts from the window
        // itself.
        ControlId from = WindowSelf;
        for (const ControlId id : TabOrder)
            if (widget(id) == focusWidget())
                from = id;
        const ControlId to = nextInTabOrder(from, next, reachable);
        // Returning false tells Qt that no focus was moved.
        if (!reachable(to))
            return false;
        widget(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Pressing on the background, a group box, a label or the panel
        // and moving drags the window.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Where the window system moves windows itself (a Wayland
                // compositor, an X11 window manager), it does so here, as by
                // the title bar; elsewhere the window follows the mouse.
                if (windowHandle() && windowHandle()->startSystemMove())
                    return true;
                // The offset is taken from the frame's corner because move() places the frame,
                // e.g. press at (500,300) with the frame at (400,200) gives (100,100), and the
                // mouse at (520,310) moves the frame to (420,210).
                dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                dragging_ = true;
                // Consuming the press keeps the label or box under it from acting on it.
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            // A move drags only after a press started a drag here and while the left button is
            // still held.
            if (dragging_ && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
                return true;
            }
            break;
        // The release is not consumed, so it still reaches the watched widget.
        case QEvent::MouseButtonRelease: dragging_ = false; break;
        default: break;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    platform::WindowEvents events_;
    bool open_ = true;
    // Until setOuterSize is called these hold the default size.
    int outerWidth_ = MainWindowWidth;
    int outerHeight_ = MainWindowHeight;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// The single main window, null until buildMainWindow; qt::widget and mainWindowOpen check it.
MainWindow* window = nullptr;
// Indexed by ControlId; the slot of WindowSelf holds the window and buildMainWindow fills the
// others.
std::array<QWidget*, ControlCount> widgets{};

// Only buttons (push buttons and tick boxes) get a click handler; other kinds pass through
// unchanged.
void connectClicks(ControlId id, QWidget* widget, void (*clicked)(ControlId))
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        QObject::connect(button, &QAbstractButton::clicked, button, [id, clicked] { clicked(id); });
}

} // namespace

namespace qt {

QWidget* widget(ControlId id)
{
    // Out-of-range ids and calls before the window is built give null, and every platform function
    // below treats null as nothing to do.
    if (!window || id < 0 || id >= ControlCount)
        return nullptr;
    return widgets[static_cast<std::size_t>(id)];
}

QWidget* mainWindow()
{
    return window;
}

} // namespace qt

namespace platform {

bool buildMainWindow(const WindowEvents& events)
{
    const ControlSpec& self = controlSpec(WindowSelf);
    window = new MainWindow(events);
    window->setWindowTitle(toQString(self.text));
    // There is no maximise button, in keeping with the fixed size applyOuterSize sets.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    paintWhite(window);
    // Set before show, so the frame counts as 0 here; showEvent applies the size again once the
    // frame is known.
    window->setOuterSize(self.width, self.height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres by the outer size on the primary screen, e.g. a 1920x1080 screen at the origin
        // and 640x480 gives (640,300).
        window->move(area.x() + (area.width() - self.width) / 2, area.y() + (area.height() - self.height) / 2);
    }
    widgets[WindowSelf] = window;
    // controlText reads the window's caption from this property, so it returns the exact bytes.
    window->setProperty(CaptionProperty, QByteArray(self.text));

    // Escape goes through close(), so it takes the same closeEvent path as the close button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);

    // Created in table order (the tab order); the containers come later in
    // the table than what they hold, so they are made first.
    for (int pass = 0; pass < 2; ++pass) {
        // Index 0 is not created here; each pass covers the rest of the table.
        for (int i = 1; i < ControlCount; ++i) {
            const ControlSpec& entry = controlSpec(static_cast<ControlId>(i));
            const bool container = entry.kind == ControlKind::GroupBox || entry.kind == ControlKind::Panel;
            if ((pass == 0) != container)
                continue;
            // The parent must already exist, which the container pass provides for controls inside
            // a group box or the panel.
            QWidget* parent = widgets[static_cast<std::size_t>(entry.container)];
            // The font is made first because an edit box's height is measured in it.
            const QFont font = fontFor(entry);
            QWidget* control = createControl(entry, parent);
            control->setFont(font);
            control->setGeometry(entry.left, entry.top, entry.width,
                                 entry.kind == ControlKind::EditBox ? editBoxHeight(entry, font, entry.height)
                                                                    : entry.height);
            control->setFocusPolicy(entry.isTabStop() ? Qt::StrongFocus : Qt::NoFocus);
            control->setVisible(entry.visible);
            if (dragsWindow(entry.kind))
                control->installEventFilter(window);
            connectClicks(entry.id, control, events.clicked);
            widgets[static_cast<std::size_t>(i)] = control;
        }
    }
    // The window filters its own events too, so a press on its background drags it.
    window->installEventFilter(window);

    // Earlier in the table lies on top: raise from the last entry to the first.
    for (int i = ControlCount - 1; i >= 1; --i)
        widgets[static_cast<std::size_t>(i)]->raise();
    // Tab walks the controls in reading order, kept beside the table.
    for (std::size_t i = 1; i < TabOrder.size(); ++i)
        QWidget::setTabOrder(widgets[static_cast<std::size_t>(TabOrder[i - 1])],
                             widgets[static_cast<std::size_t>(TabOrder[i])]);
    // Enter presses the button that has the focus, as Space does.
    for (const ControlId id : TabOrder)
        if (auto* button = qobject_cast<QPushButton*>(widgets[static_cast<std::size_t>(id)]))
            button->setAutoDefault(true);

    // Every widget exists by now, so the handler can set texts and visibility through the
    // functions below before the window shows.
    events.created();

    window->show();
    window->activateWindow();
    window->raise();
    // The first focus is chosen after created has run, so controls it hid or disabled are passed
    // over.
    const ControlId first = focusAtStart([](ControlId id) {
        QWidget* control = widgets[static_cast<std::size_t>(id)];
        return control->isVisibleTo(window) && control->isEnabled();
    });
    widgets[static_cast<std::size_t>(first)]->setFocus(Qt::OtherFocusReason);
    return true;
}

void runMessageLoop()
{
    // Returns only when the application's event loop ends.
    QApplication::exec();
}

bool mainWindowOpen()
{
    return window && window->isOpen();
}

Text controlText(ControlId id)
{
    QWidget* control = qt::widget(id);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return fromQString(line->text());
    // LogView is not matched with qobject_cast, so dynamic_cast finds it; it returns its stored
    // bytes.
    if (auto* log = dynamic_cast<LogView*>(control))
        return log->bytes().toStdString();
    // Tick boxes are tested before push buttons; both report their caption.
    if (auto* tick = qobject_cast<QCheckBox*>(control))
        return fromQString(tick->text());
    if (auto* button = qobject_cast<QPushButton*>(control))
        return fromQString(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return fromQString(group->title());
    // Labels and the window give the bytes kept in CaptionProperty, not their displayed text; a
    // null control gives an empty Text.
    const QVariant caption = control ? control->property(CaptionProperty) : QVariant();
    return caption.isValid() ? caption.toByteArray().toStdString() : Text();
}

void controlTextInto(ControlId id, Text& out)
{
    out = controlText(id);
}

void setControlText(ControlId id, const Text& text)
{
    QWidget* control = qt::widget(id);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(toQString(text));
    } else if (auto* log = dynamic_cast<LogView*>(control)) {
        log->setBytes(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(toQString(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(toQString(text));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // A label shows the text converted by toDisplayLines but keeps the original bytes, so
        // controlText gives back what was set.
        label->setText(toDisplayLines(text));
        label->setProperty(CaptionProperty, QByteArray::fromStdString(text));
    } else if (control == window) {
        window->setWindowTitle(toQString(text));
        window->setProperty(CaptionProperty, QByteArray::fromStdString(text));
    }
}

bool controlTicked(ControlId id)
{
    auto* tick = qobject_cast<QCheckBox*>(qt::widget(id));
    // False for a missing control or any kind other than a tick box.
    return tick && tick->isChecked();
}

void appendControlText(ControlId id, const Text& text)
{
    QWidget* control = qt::widget(id);
    // Only the log and line edits take an append; other kinds ignore it.
    if (auto* log = dynamic_cast<LogView*>(control)) {
        log->appendBytes(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(line->text() + toQString(text));
        // Puts the cursor at the end without selecting, so the newest text is in view.
        line->end(false);
    }
}

void setControlLeft(ControlId id, int left)
{
    if (QWidget* control = qt::widget(id))
        control->move(left, control == window ? window->frameGeometry().top() : control->y());
}

void setControlTop(ControlId id, int top)
{
    if (QWidget* control = qt::widget(id))
        control->move(control == window ? window->frameGeometry().left() : control->x(), top);
}

void setControlWidth(ControlId id, int width)
{
    QWidget* control = qt::widget(id);
    // For the window, the width is the outer width, and the client follows through applyOuterSize.
    if (control == window)
        window->setOuterSize(width, window->outerHeight());
    else if (control)
        control->resize(width, control->height());
}

void setControlHeight(ControlId id, int height)
{
    QWidget* control = qt::widget(id);
    if (control == window) {
        window->setOuterSize(window->outerWidth(), height);
    } else if (control) {
        const ControlSpec& entry = controlSpec(id);
        // Like at creation, a single-line edit box is kept at least one line of its font tall.
        control->resize(control->width(),
                        entry.kind == ControlKind::EditBox ? editBoxHeight(entry, control->font(), height) : height);
    }
}

void setControlVisible(ControlId id, bool visible)
{
    if (QWidget* control = qt::widget(id))
        control->setVisible(visible);
}

} // namespace platform

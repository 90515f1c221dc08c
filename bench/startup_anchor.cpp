// A plain Qt program that builds the window's 68 controls from the same
// table, with the same fonts, stacked alike, and no program logic: no update
// check, no fill, no log view of its own (a read-only QPlainTextEdit stands
// in for it). Start-up is measured against it, since a bare window without
// controls or a Chinese font says little about what the program adds.
#include "shown.h"
#include "table/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QWidget>

#include <array>
#include <cstddef>

namespace {

QString fromCp936(const char* text)
{
    QStringDecoder decode("GBK");
    return decode(QByteArrayView(text));
}

QWidget* make(const ControlSpec& entry, QWidget* parent)
{
    const QString text = fromCp936(entry.text);
    switch (entry.kind) {
    case ControlKind::EditBox:
        if (entry.multiLine) {
            auto* box = new QPlainTextEdit(text, parent);
            box->setReadOnly(entry.readOnly);
            return box;
        } else {
            auto* box = new QLineEdit(text, parent);
            box->setReadOnly(entry.readOnly);
            return box;
        }
    case ControlKind::Label:
    case ControlKind::TransparentLabel: {
        auto* label = new QLabel(text, parent);
        label->setWordWrap(entry.wraps);
        return label;
    }
    case ControlKind::TickBox: {
        auto* box = new QCheckBox(text, parent);
        box->setChecked(entry.ticked);
        return box;
    }
    case ControlKind::GroupBox: return new QGroupBox(text, parent);
    case ControlKind::Panel: return new QFrame(parent);
    case ControlKind::PushButton: return new QPushButton(text, parent);
    case ControlKind::Window: break;
    }
    return new QWidget(parent);
}

} // namespace

int main(int argc, char** argv)
{
    bench::reportMain();
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(fromCp936(controlSpec(WindowSelf).text));
    window.resize(MainWindowWidth, MainWindowHeight);

    // Containers stand later in the table than what they hold: made first.
    std::array<QWidget*, ControlCount> widgets{};
    widgets[WindowSelf] = &window;
    for (int i = ControlCount - 1; i > 0; --i) {
        const ControlSpec& entry = controlSpec(static_cast<ControlId>(i));
        QWidget* parent = widgets[static_cast<std::size_t>(entry.container)];
        QWidget* control = make(entry, parent ? parent : &window);
        if (entry.fontPixels > 0) {
            QFont font = QApplication::font();
            font.setPixelSize(entry.fontPixels);
            control->setFont(font);
        }
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
        control->setVisible(entry.visible);
        widgets[static_cast<std::size_t>(i)] = control;
    }
    // Earlier in the table lies on top.
    for (int i = ControlCount - 1; i > 0; --i)
        widgets[static_cast<std::size_t>(i)]->raise();
    window.show();
    bench::reportWhenShown(&window);
}

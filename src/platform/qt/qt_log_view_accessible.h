// What a screen reader gets from the log view (a read-only multi-line text
// box with its text, selection and caret), and what it hears of changes.
#pragma once

#include <QString>

class LogView;

namespace logaccess {

// Makes the log views known to Qt's accessibility; once is enough.
void install();
// Whether anyone listens: announcing costs a copy of the text.
bool listening();
void textReplaced(LogView& view, const QString& before);
void textInserted(LogView& view, qsizetype at);
void selectionChanged(const LogView& view);

} // namespace logaccess

#pragma once

#include <QString>

class QWidget;

namespace platform {

/**
 * Captions, file names and texts that come from a kit, a file name or the user are shown as the
 * characters they are. Qt guesses that a label's text is markup when it looks like some
 * ("<b>x</b>" would show a bold x), so the windows' labels are told it is plain text.
 */
void showLabelsAsPlainText(QWidget *root);

/** `text` as a window title that shows it as it is: Qt takes "[*]" for the unsaved-changes mark. */
QString plainWindowTitle(QString text);

} // namespace platform

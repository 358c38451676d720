#include "platform/plaintext.h"

#include <QLabel>

namespace platform {

void showLabelsAsPlainText(QWidget *root)
{
    if (auto *label = qobject_cast<QLabel *>(root))
        label->setTextFormat(Qt::PlainText);
    for (QLabel *label : root->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

QString plainWindowTitle(QString text)
{
    // Qt shows a doubled mark as one mark, and drops or replaces a single one.
    return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

} // namespace platform

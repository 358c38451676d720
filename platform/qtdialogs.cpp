#include "platform/qtdialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>

namespace platform {

namespace {

QWidget *activeParent() { return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow(); }

QString kindTitle(MessageKind kind, const QString &applicationTitle)
{
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Warning");
    case MessageKind::Error:
        return QStringLiteral("Error");
    case MessageKind::Information:
        return QStringLiteral("Information");
    case MessageKind::Plain:
        break;
    }
    return applicationTitle;
}

QMessageBox::Icon kindIcon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// "desc|pattern" pairs as Qt's "desc (pattern)" filters; Windows separates patterns with ';'.
QStringList qtFilters(const QString &filter)
{
    QStringList filters;
    for (const auto &[description, pattern] : Dialogs::filterPairs(filter)) {
        QString patterns = pattern;
        patterns.replace(u';', u' ');
        filters.append(QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.trimmed()));
    }
    return filters;
}

// The file types are listed by their descriptions as the program writes them, as Windows lists
// them: Qt would add the patterns again and fold runs of blanks ("Files of Orbelan   *.qbk").
void setFilters(QFileDialog &dialog, const QString &filter)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtFilters(filter));
    const auto pairs = Dialogs::filterPairs(filter);
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    if (!types || types->count() != pairs.size())
        return;
    for (int i = 0; i < types->count(); ++i)
        types->setItemText(i, pairs.at(i).first);
}

// Texts built from file names and kits are shown as the characters they are, never as markup.
void showPlain(QMessageBox &box) { box.setTextFormat(Qt::PlainText); }

} // namespace

QtDialogs::QtDialogs(const WinPath &paths, QString applicationTitle)
    : m_paths(paths), m_title(std::move(applicationTitle))
{
}

MessageAnswer QtDialogs::message(MessageKind kind, const QString &text, MessageButtons buttons)
{
    QMessageBox box(kindIcon(kind), kindTitle(kind, m_title), text,
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    activeParent());
    showPlain(box);
    const int answer = box.exec();
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

std::optional<QString> QtDialogs::openFile(const FileDialogOptions &options)
{
    return runFileDialog(options, false);
}

std::optional<QString> QtDialogs::openPicture(const FileDialogOptions &options)
{
    return runFileDialog(options, true);
}

std::optional<QString> QtDialogs::runFileDialog(const FileDialogOptions &options, bool withPreview)
{
    QFileDialog dialog(activeParent());
    // Qt's own dialog on every desktop: in open mode the GTK and portal dialogs of other platform
    // themes refuse a typed name of a file that does not exist, which Windows' open dialog accepts.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    setFilters(dialog, options.filter);

    const FileDialogStart start = startOf(options, m_paths);
    if (!start.folder.isEmpty())
        dialog.setDirectory(m_paths.toHost(start.folder));
    if (!start.fileName.isEmpty()) {
        if (WinPath::folder(start.fileName).isEmpty()) {
            dialog.selectFile(dialog.directory().filePath(start.fileName));
        } else if (auto *nameEdit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            // A whole path goes into the name box as it is; selecting it would open its missing folder.
            nameEdit->setText(m_paths.toHost(start.fileName));
        }
    }

    QLabel *preview = nullptr;
    if (withPreview) {
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            preview = new QLabel(&dialog);
            preview->setFixedSize(160, 160);
            preview->setAlignment(Qt::AlignCenter);
            preview->setFrameShape(QFrame::StyledPanel);
            grid->addWidget(preview, 1, grid->columnCount(), Qt::AlignTop);
            QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString &path) {
                const QPixmap picture(path);
                preview->setPixmap(picture.isNull() ? QPixmap()
                                                    : picture.scaled(preview->size(), Qt::KeepAspectRatio,
                                                                     Qt::SmoothTransformation));
            });
        }
    }

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return m_paths.toWindows(dialog.selectedFiles().constFirst());
}

void QtDialogs::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, m_title, text, QMessageBox::Ok, activeParent());
    showPlain(box);
    box.exec();
}

} // namespace platform

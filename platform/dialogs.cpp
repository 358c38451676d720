#include "platform/dialogs.h"

#include "platform/winpath.h"

#include <QStringList>

namespace platform {

Dialogs::~Dialogs() = default;

FileDialogStart Dialogs::startOf(const FileDialogOptions &options, const WinPath &paths)
{
    const QString presetFolder = WinPath::folder(options.fileName);
    if (!presetFolder.isEmpty() && paths.directoryExists(presetFolder))
        return {presetFolder, WinPath::fileName(options.fileName)};
    const bool initialThere = !options.initialFolder.isEmpty() && paths.directoryExists(options.initialFolder);
    const QString folder = initialThere ? options.initialFolder : QString();
    // A preset whose folder is gone is offered whole: taking it again gives the same file, never a
    // namesake in the initial folder.
    return {folder, options.fileName};
}

QList<std::pair<QString, QString>> Dialogs::filterPairs(const QString &filter)
{
    const QStringList fields = filter.split(u'|');
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        pairs.append({fields[i], fields[i + 1]});
    return pairs;
}

} // namespace platform

#pragma once

#include <QString>

#include <optional>

namespace platform {

class WinPath;

enum class MessageKind { Plain, Information, Warning, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

/** What a file-open or picture-open dialog starts with. Paths are Windows paths. */
struct FileDialogOptions
{
    /** Description and pattern fields separated by `|`: "RTF files|*.rtf|all|*.*". */
    QString filter;
    QString initialFolder;
    /** The file name shown preset in the dialog: a bare name, or a whole path whose folder it opens in. */
    QString fileName;
};

/** Where a file dialog opens and the name it shows preselected, as Windows paths. */
struct FileDialogStart
{
    /** Empty: the dialog's own choice. */
    QString folder;
    /** A bare name inside `folder`, or a whole path when the preset name's own folder is gone. */
    QString fileName;

    bool operator==(const FileDialogStart &) const = default;
};

/**
 * The boxes and dialogs the program shows: message boxes, file and picture dialogs and the
 * standard error box. One implementation shows real windows; the tests' one answers from a script.
 */
class Dialogs
{
public:
    virtual ~Dialogs();

    virtual MessageAnswer message(MessageKind kind, const QString &text, MessageButtons buttons) = 0;

    /** The chosen file as a Windows path, or nothing when the user cancels. The file need not exist. */
    virtual std::optional<QString> openFile(const FileDialogOptions &options) = 0;

    /** As openFile, with a preview of the picture under the cursor. */
    virtual std::optional<QString> openPicture(const FileDialogOptions &options) = 0;

    /** The application's standard error box, which shows an error that ended a handler. */
    virtual void showError(const QString &text) = 0;

    /**
     * Where a dialog with these options starts, as Windows' open dialog does: a preset name that
     * holds a folder opens that folder with the name selected, so the file chosen last is offered
     * again where it lies; otherwise the initial folder. A folder that does not exist is skipped.
     */
    static FileDialogStart startOf(const FileDialogOptions &options, const WinPath &paths);

    /** "desc|pattern|desc|pattern" as pairs; a last description without a pattern is dropped. */
    static QList<std::pair<QString, QString>> filterPairs(const QString &filter);
};

} // namespace platform

#include "platform/qtdialogs.h"
#include "support/tempdrive.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using platform::FileDialogOptions;

/** The file dialogs as the user meets them: Qt's own dialog, on the offscreen platform. */
class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startsInThePresetsFolder_data();
    void startsInThePresetsFolder();
    void offersThePresetWhereItLies_data();
    void offersThePresetWhereItLies();
    void acceptsATypedNameThatDoesNotExist_data();
    void acceptsATypedNameThatDoesNotExist();

private:
    std::unique_ptr<TempDrive> m_drive;
};

namespace {

const QString KitFilter = QStringLiteral("Files of Orbelan   *.qbk|*.qbk");
const QString Temes = QStringLiteral("C:\\KARVEL\\TEMES");

/** What the file dialog showed when it came up. */
struct Seen
{
    bool shown = false;
    bool qtsOwn = false;
    QString folder;
};

/**
 * Answers the next file dialog once it is up: types `typed` into its name box unless that is
 * empty, then presses Open.
 */
void answerNextDialog(const platform::WinPath &paths, Seen &seen, const QString &typed)
{
    QTimer::singleShot(0, qApp, [&paths, &seen, typed] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.shown = true;
        seen.qtsOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
        seen.folder = paths.toWindows(dialog->directory().absolutePath());
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (nameEdit && !typed.isEmpty())
            nameEdit->setText(typed);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (open && open->isEnabled())
            open->click();
        else
            dialog->reject();
    });
}

} // namespace

void TestQtDialogs::init()
{
    m_drive = std::make_unique<TempDrive>();
    m_drive->write(QStringLiteral("C:\\KARVEL\\TEMES\\First.qbk"), "[TemaArtist]\r\n");
    m_drive->write(QStringLiteral("C:\\Concerts\\Live.qbk"), "[TemaArtist]\r\n");
}

void TestQtDialogs::startsInThePresetsFolder_data()
{
    QTest::addColumn<QString>("initialFolder");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("preset in another folder") << Temes << "C:\\Concerts\\Live.qbk"
                                              << "C:\\Concerts"
                                              << "Live.qbk";
    QTest::newRow("preset not yet a file") << Temes << "C:\\Concerts\\New.qbk"
                                           << "C:\\Concerts"
                                           << "New.qbk";
    QTest::newRow("preset in the initial folder")
        << Temes << "C:\\KARVEL\\TEMES\\First.qbk" << Temes << "First.qbk";
    QTest::newRow("bare preset") << Temes << "First.qbk" << Temes << "First.qbk";
    QTest::newRow("preset's folder gone")
        << Temes << "C:\\Gone\\Live.qbk" << Temes << "C:\\Gone\\Live.qbk";
    QTest::newRow("initial folder gone") << "C:\\Gone"
                                         << "First.qbk" << QString() << "First.qbk";
    QTest::newRow("no preset") << Temes << QString() << Temes << QString();
    QTest::newRow("nothing given") << QString() << QString() << QString() << QString();
}

void TestQtDialogs::startsInThePresetsFolder()
{
    // As Windows' open dialog: a preset with a folder opens there; else the initial folder, when it
    // exists.
    QFETCH(QString, initialFolder);
    QFETCH(QString, preset);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    const platform::FileDialogStart start = platform::Dialogs::startOf(
        FileDialogOptions{KitFilter, initialFolder, preset}, m_drive->paths());
    QCOMPARE(start.folder, folder);
    QCOMPARE(start.fileName, name);
}

void TestQtDialogs::offersThePresetWhereItLies_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("folder");
    QTest::newRow("kit outside the kit folder") << "C:\\Concerts\\Live.qbk"
                                                << "C:\\Concerts";
    QTest::newRow("kit named but not yet made") << "C:\\Concerts\\New.qbk"
                                                << "C:\\Concerts";
    QTest::newRow("bare name") << "First.qbk" << Temes;
    QTest::newRow("kit whose folder is gone") << "C:\\Gone\\Live.qbk" << Temes;
}

void TestQtDialogs::offersThePresetWhereItLies()
{
    // Open pressed at once takes the preset file itself, wherever it lies, never a namesake
    // elsewhere.
    QFETCH(QString, preset);
    QFETCH(QString, folder);
    platform::QtDialogs dialogs(m_drive->paths(), QStringLiteral("Karvel"));
    Seen seen;
    answerNextDialog(m_drive->paths(), seen, QString());
    const std::optional<QString> chosen = dialogs.openFile({KitFilter, Temes, preset});
    QVERIFY(seen.shown);
    QCOMPARE(seen.folder, folder);
    const QString expected = preset.contains(u'\\') ? preset : Temes + u'\\' + preset;
    QCOMPARE(chosen, std::optional<QString>(expected));
}

void TestQtDialogs::acceptsATypedNameThatDoesNotExist_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("file dialog, a name") << false << "Nowhere.qbk"
                                         << "C:\\KARVEL\\TEMES\\Nowhere.qbk";
    QTest::newRow("file dialog, a whole path") << false << "C:\\Gone\\x.rtf"
                                               << "C:\\Gone\\x.rtf";
    QTest::newRow("picture dialog, a name") << true << "nothing.bmp"
                                            << "C:\\KARVEL\\TEMES\\nothing.bmp";
}

void TestQtDialogs::acceptsATypedNameThatDoesNotExist()
{
    // Qt's own dialog, on every desktop: a typed name of a missing file is taken, as Windows'
    // dialog takes it.
    QFETCH(bool, picture);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    platform::QtDialogs dialogs(m_drive->paths(), QStringLiteral("Karvel"));
    Seen seen;
    // A whole path is typed as the user types it: the host's.
    answerNextDialog(m_drive->paths(), seen, typed.contains(u'\\') ? m_drive->host(typed) : typed);
    const FileDialogOptions options{KitFilter, Temes, QString()};
    const std::optional<QString> result =
        picture ? dialogs.openPicture(options) : dialogs.openFile(options);
    QVERIFY(seen.shown);
    QVERIFY(seen.qtsOwn);
    QCOMPARE(result, std::optional<QString>(chosen));
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"

#include "platform/qtdialogs.h"
#include "support/tempdrive.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using platform::MessageButtons;
using platform::MessageKind;

namespace {

/** Runs `look` on the modal window once it is up; `look` closes it. */
void whenModal(std::function<void(QWidget *)> look)
{
    QTimer::singleShot(0, qApp, [look] { look(QApplication::activeModalWidget()); });
}

/** What a screen reader reads from a label. */
QString spokenText(QLabel *label)
{
    return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
}

} // namespace

class TestDialogTexts : public QObject
{
    Q_OBJECT

private slots:
    void boxesShowFileNamesAsTheyAre_data();
    void boxesShowFileNamesAsTheyAre();
    void fileTypesReadAsTheProgramWritesThem_data();
    void fileTypesReadAsTheProgramWritesThem();
};

void TestDialogTexts::boxesShowFileNamesAsTheyAre_data()
{
    QTest::addColumn<bool>("errorBox");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("warning with markup in a kit name")
        << false << int(MessageKind::Warning)
        << QStringLiteral("файл C:\\KARVEL\\TEMES\\<b>x</b>.qbk существует, заменить его?");
    QTest::newRow("plain box with a link in a name")
        << false << int(MessageKind::Plain)
        << QStringLiteral("Создан файл C:\\<a href=\"x\">kit</a>.qbk");
    QTest::newRow("error naming a picture")
        << true << int(MessageKind::Error)
        << QStringLiteral("Cannot load picture C:\\KARVEL\\ICONS\\<i>a</i>.bmp");
    QTest::newRow("line break in a song name")
        << true << int(MessageKind::Error)
        << QStringLiteral("Cannot open C:\\KARVEL\\SONGS\\one<br>two.mp3");
}

void TestDialogTexts::boxesShowFileNamesAsTheyAre()
{
    // Message and error boxes built from file names show every character, never markup.
    QFETCH(bool, errorBox);
    QFETCH(int, kind);
    QFETCH(QString, text);
    TempDrive drive;
    platform::QtDialogs dialogs(drive.paths(), QStringLiteral("Karvel"));

    Qt::TextFormat format = Qt::AutoText;
    QString spoken;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        format = box->textFormat();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            spoken = spokenText(label);
        box->done(QMessageBox::Ok);
    });
    if (errorBox)
        dialogs.showError(text);
    else
        dialogs.message(MessageKind(kind), text, MessageButtons::Ok);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(spoken, text);
}

void TestDialogTexts::fileTypesReadAsTheProgramWritesThem_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("firstPatterns");

    QTest::newRow("kits") << QStringLiteral("Files of Orbelan   *.qbk|*.qbk") << false
                          << QStringList{QStringLiteral("Files of Orbelan   *.qbk")}
                          << QStringList{QStringLiteral("*.qbk")};
    QTest::newRow("songs") << QStringLiteral("mp3|*.mp3|wav|*.wav|midi|*.mid|all|*.*") << false
                           << QStringList{QStringLiteral("mp3"), QStringLiteral("wav"),
                                          QStringLiteral("midi"), QStringLiteral("all")}
                           << QStringList{QStringLiteral("*.mp3")};
    QTest::newRow("icons") << QStringLiteral("Bitmaps (*.bmp)|*.bmp") << true
                           << QStringList{QStringLiteral("Bitmaps (*.bmp)")}
                           << QStringList{QStringLiteral("*.bmp")};
}

void TestDialogTexts::fileTypesReadAsTheProgramWritesThem()
{
    // A file dialog lists its file types by the descriptions as written, without a second list of
    // patterns, and still shows only the files of the chosen type.
    QFETCH(QString, filter);
    QFETCH(bool, picture);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, firstPatterns);
    TempDrive drive;
    drive.makeFolder(QStringLiteral("C:\\KARVEL\\TEMES"));
    platform::QtDialogs dialogs(drive.paths(), QStringLiteral("Karvel"));

    QStringList listed;
    QStringList patterns;
    QStringList secondPatterns;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < types->count(); ++i)
                listed << types->itemText(i);
        }
        auto *files = dialog->findChild<QFileSystemModel *>();
        if (files)
            patterns = files->nameFilters();
        // Choosing another type in the list shows the files of that type.
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            files && types && types->count() > 1) {
            QTest::keyClick(types, Qt::Key_Down);
            secondPatterns = files->nameFilters();
        }
        dialog->reject();
    });
    const platform::FileDialogOptions options{filter, QStringLiteral("C:\\KARVEL\\TEMES"),
                                              QString()};
    const auto chosen = picture ? dialogs.openPicture(options) : dialogs.openFile(options);
    QVERIFY(!chosen);
    QCOMPARE(listed, shown);
    QCOMPARE(patterns, firstPatterns);
    if (shown.size() > 1)
        QCOMPARE(secondPatterns, QStringList{QStringLiteral("*.wav")});
}

QTEST_MAIN(TestDialogTexts)
#include "tst_dialogtexts.moc"

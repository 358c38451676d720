#include "platform/speedbutton/speedbutton.h"
#include "support/programfixture.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QWindow>

namespace {

// Captions and paths that look like markup, as a user may type them or name files.
const QByteArray kit = "[Section1]\r\n"
                       "Button1=<b>x</b>\r\n"
                       "Text1=C:\\KARVEL\\TEXTS\\<u>w.rtf\r\n"
                       "Song1=C:\\KARVEL\\SONGS\\<i>s.wav\r\n"
                       "Icon1=C:\\KARVEL\\ICONS\\<s>i.bmp\r\n"
                       "[TemaArtist]\r\n"
                       "Button1=<h1>Rock</h1>\r\n"
                       "Icon1=C:\\KARVEL\\ICONS\\<table>.bmp\r\n";

enum Window { MainWindow, SongEditor, ThemeEditor, AboutBox };

/** What a screen reader reads from a label: the characters a plain label shows, the text a rich one
 * renders. */
QString spokenText(QLabel *label)
{
    return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
}

} // namespace

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void labelsShowWhatKitsAndFilesHold_data();
    void labelsShowWhatKitsAndFilesHold();
    void buttonsAndCaptionsShowWhatKitsHold();
    void everyLabelOfEveryWindowIsPlain();
};

void TestPlainText::labelsShowWhatKitsAndFilesHold_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");

    QTest::newRow("song caption") << int(MainWindow) << QStringLiteral("LabelNameButton")
                                  << QStringLiteral("  <b>x</b>  ");
    QTest::newRow("editor's text file") << int(SongEditor) << QStringLiteral("LabelNameRtf")
                                        << QStringLiteral("C:\\KARVEL\\TEXTS\\<u>w.rtf");
    QTest::newRow("editor's song file") << int(SongEditor) << QStringLiteral("LabelNameSong")
                                        << QStringLiteral("C:\\KARVEL\\SONGS\\<i>s.wav");
    QTest::newRow("editor's icon file") << int(SongEditor) << QStringLiteral("LabelIcon")
                                        << QStringLiteral("C:\\KARVEL\\ICONS\\<s>i.bmp");
    QTest::newRow("editor's theme icon") << int(ThemeEditor) << QStringLiteral("LabelIcoTema")
                                         << QStringLiteral("C:\\KARVEL\\ICONS\\<table>.bmp");
    QTest::newRow("About box's owner") << int(AboutBox) << QStringLiteral("RegisteredOwnerLabel")
                                       << QStringLiteral("<b>Ann</b> & <i>Bo</i>");
}

void TestPlainText::labelsShowWhatKitsAndFilesHold()
{
    // A caption "<b>x</b>" from a kit, a file name or the system shows those characters, never
    // bold.
    QFETCH(int, window);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    ProgramFixture f;
    f.writeKit(kit);
    f.system.setRegistry(QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                         QStringLiteral("RegisteredOwner"),
                         QStringLiteral("<b>Ann</b> & <i>Bo</i>"));
    Program &program = f.start();

    QWidget *shownIn = &program.BaseForm;
    switch (window) {
    case MainWindow:
        program.BaseForm.PlayAndText(1);
        break;
    case SongEditor:
        program.EditIniForm.FormActivate();
        shownIn = &program.EditIniForm;
        break;
    case ThemeEditor:
        f.state.EditMode = 2;
        f.state.TemaEditNumber = 1;
        program.EditIniForm.FormActivate();
        shownIn = &program.EditIniForm;
        break;
    case AboutBox:
        program.AboutForm.FormShow();
        shownIn = &program.AboutForm;
        break;
    }
    auto *control = shownIn->findChild<QLabel *>(label);
    QVERIFY(control);
    QCOMPARE(control->text(), shown);
    QCOMPARE(control->textFormat(), Qt::PlainText);
    QCOMPARE(spokenText(control), shown);
}

void TestPlainText::buttonsAndCaptionsShowWhatKitsHold()
{
    // Board buttons show kit captions as they are; the window captions show file names as they are.
    {
        ProgramFixture f;
        f.writeKit(kit);
        Program &program = f.start();
        QCOMPARE(program.BaseForm.SpeedButtonSong(1)->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(program.BaseForm.SpeedButtonTema(1)->text(), QStringLiteral("<h1>Rock</h1>"));
    }
    // "[*]" is no unsaved-changes mark here but part of the kit's name.
    ProgramFixture f;
    const QString kitPath = QStringLiteral("C:\\KARVEL\\TEMES\\<i>Hits[*].qbk");
    f.drive.write(QStringLiteral("C:\\WINDOWS\\pelcor.ini"),
                  "[LastUserFile]\r\nNameFile=" + kitPath.toUtf8() + "\r\n");
    Program &program = f.start();
    QCOMPARE(f.find<QGroupBox>("GroupBoxSong")->title(), QStringLiteral("No File  ") + kitPath);
    QCOMPARE(program.BaseForm.windowHandle()->title(), u' ' + kitPath);
    program.EditIniForm.winId();
    program.EditIniForm.FormActivate();
    QCOMPARE(program.EditIniForm.windowHandle()->title(),
             kitPath + QStringLiteral("  Song Button = 1"));
}

void TestPlainText::everyLabelOfEveryWindowIsPlain()
{
    // No label of the windows that show texts guesses markup, whatever text a later change puts
    // into it.
    ProgramFixture f;
    Program &program = f.start();
    for (QWidget *window :
         {static_cast<QWidget *>(&program.BaseForm), static_cast<QWidget *>(&program.AboutForm),
          static_cast<QWidget *>(&program.EditIniForm)}) {
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->window() == window) // not the labels of the windows it owns
                QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        }
    }
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"

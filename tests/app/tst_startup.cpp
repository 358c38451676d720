#include "kit/kitformat.h"
#include "platform/richtext/richtextedit.h"
#include "playback/textpaneplace.h"
#include "platform/speedbutton/speedbutton.h"
#include "support/programfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheKitPresent();
    void startsWithTheKitMissing();
    void placesTheBoardAndTheTextPane();
    void textPaneLiesInsideTheWindow_data();
    void textPaneLiesInsideTheWindow();
    void splashComesOnceAndClosesItself();
    void splashComesOnceAfterTheMainWindow_data();
    void splashComesOnceAfterTheMainWindow();
    void resizingMovesNothing();
    void bitmapThatCannotBeLoadedStopsStartUp();
};

void TestStartup::startsWithTheKitPresent()
{
    // With the default kit there, start-up fills the board, names the kit and selects theme 1.
    ProgramFixture fixture;
    fixture.writeKit("[Section1]\r\nButton1=Rain\r\n[TemaArtist]\r\nButton1=Rock\r\nButton2=Jazz\r\n");
    fixture.start();
    TBaseForm &form = fixture.base();

    QCOMPARE(form.windowTitle(), QStringLiteral(" C:\\KARVEL\\TEMES\\First.qbk"));
    QCOMPARE(fixture.find<QGroupBox>("GroupBoxSong")->title(), QStringLiteral("C:\\KARVEL\\TEMES\\First.qbk"));
    QCOMPARE(fixture.find<QLabel>("LabelStatus")->text(), QStringLiteral("No message"));
    QCOMPARE(form.SpeedButtonTema(1)->text(), QStringLiteral("Rock"));
    QCOMPARE(form.SpeedButtonTema(3)->text(), QStringLiteral("Artist-3"));
    QCOMPARE(form.SpeedButtonSong(1)->text(), QStringLiteral("Rain"));
    QCOMPARE(form.SpeedButtonSong(2)->text(), QStringLiteral("Song-2"));
    QVERIFY(form.SpeedButtonTema(1)->isDown());
    QVERIFY(form.SpeedButtonSong(1)->isDown());
    QVERIFY(!fixture.find<platform::SpeedButton>("SpeedButton3")->isDown());
    QCOMPARE(fixture.state.TemaNumber, 1);
    QCOMPARE(fixture.state.TemaEditNumber, 1);
    QCOMPARE(fixture.state.SectionName, QStringLiteral("Section1"));
    QVERIFY(fixture.dialogs.shown().isEmpty());
}

void TestStartup::startsWithTheKitMissing()
{
    // Without the kit, start-up says so, names the missing path, and the board shows defaults.
    ProgramFixture fixture;
    fixture.start();
    TBaseForm &form = fixture.base();

    QCOMPARE(form.windowTitle(), QStringLiteral(" C:\\KARVEL\\TEMES\\First.qbk"));
    QCOMPARE(fixture.find<QGroupBox>("GroupBoxSong")->title(), QStringLiteral("No File  C:\\KARVEL\\TEMES\\First.qbk"));
    const QString status = fixture.find<QLabel>("LabelStatus")->text();
    QCOMPARE(status, QString::fromUtf8("Не могу найти файл c темами! "));
    QCOMPARE(status.at(19), QChar(u'c')); // Latin, not Cyrillic
    // The theme buttons keep their built-in captions; the song buttons are filled from the missing file.
    QCOMPARE(form.SpeedButtonTema(2)->text(), QStringLiteral("Empty Tema Button"));
    QCOMPARE(form.SpeedButtonSong(50)->text(), QStringLiteral("Song-50"));
    QVERIFY(form.SpeedButtonTema(1)->isDown());
}

void TestStartup::placesTheBoardAndTheTextPane()
{
    // The board is centred and the text pane spans the window, from the bounds of the maximised window.
    ProgramFixture fixture;
    fixture.start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QGroupBox *board = fixture.find<QGroupBox>("GroupBoxSong");
    QCOMPARE(board->geometry(), QRect((screen.width() - 977) / 2, 88, 977, 609));
    platform::RichTextEdit *pane = fixture.base().RichEdit();
    QCOMPARE(pane->geometry(), QRect(25, 88, screen.width() - 50, screen.height() - 128));
    QVERIFY(pane->isHidden());
    QCOMPARE(pane->toPlainText(), QStringLiteral("текста нет"));
}

void TestStartup::textPaneLiesInsideTheWindow_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("pane");
    // The maximised window fills its screen's work area, wherever that stands on the desktop.
    QTest::newRow("whole screen") << QRect(0, 0, 1920, 1080) << QRect(25, 88, 1870, 952);
    QTest::newRow("dock at the left") << QRect(64, 0, 1856, 1080) << QRect(25, 88, 1806, 952);
    QTest::newRow("panel at the top") << QRect(0, 32, 1920, 1048) << QRect(25, 88, 1870, 920);
    QTest::newRow("second screen at the right") << QRect(1920, 0, 1280, 1024) << QRect(25, 88, 1230, 896);
    QTest::newRow("second screen at the left") << QRect(-1280, 200, 1280, 1024) << QRect(25, 88, 1230, 896);
    QTest::newRow("the design size") << QRect(203, 117, 814, 566) << QRect(25, 88, 764, 438);
    QTest::newRow("smaller than the margins") << QRect(10, 10, 40, 100) << QRect(25, 88, 0, 0);
}

void TestStartup::textPaneLiesInsideTheWindow()
{
    // The pane stands 25 in from the window's left and 88 down, sized from the window's size alone.
    QFETCH(QRect, window);
    QFETCH(QRect, pane);
    QCOMPARE(textPaneBounds(window), pane);
    if (!pane.isEmpty())
        QVERIFY(QRect(QPoint(0, 0), window.size()).contains(pane));
}

void TestStartup::splashComesOnceAndClosesItself()
{
    // TimerZast fires once and shows the splash modally; the splash's own timer closes it.
    ProgramFixture fixture;
    Program &program = fixture.start();
    QVERIFY(program.BaseForm.TimerZast().isActive());
    QCOMPARE(program.BaseForm.TimerZast().interval(), 200);
    QVERIFY(program.ZastForm.Timer1().isActive());
    QCOMPARE(program.ZastForm.Timer1().interval(), 2323);
    QVERIFY(!program.ZastForm.findChild<QWidget *>(QStringLiteral("BitBtn1"))->isVisible());

    bool shownModally = false;
    QTimer::singleShot(0, &program.ZastForm, [&] {
        shownModally = program.ZastForm.isVisible() && program.ZastForm.isModal();
        program.ZastForm.Timer1Timer();
    });
    program.BaseForm.TimerZastTimer();
    QVERIFY(shownModally);
    QVERIFY(!program.ZastForm.isVisible());
    QVERIFY(!program.BaseForm.TimerZast().isActive());
}

namespace {

/** Counts the showings of a window and tells whether the main window was on screen at the first. */
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(const QWidget &mainWindow) : m_mainWindow(mainWindow) {}
    int shows = 0;
    bool mainWindowVisibleFirst = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && ++shows == 1)
            mainWindowVisibleFirst = m_mainWindow.isVisible();
        return false;
    }

private:
    const QWidget &m_mainWindow;
};

TBaseForm *formUnderCreation()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TBaseForm *>(window))
            return form;
    }
    return nullptr;
}

} // namespace

void TestStartup::splashComesOnceAfterTheMainWindow_data()
{
    QTest::addColumn<bool>("mixerPresent");
    QTest::addColumn<bool>("kitPresent");
    QTest::addColumn<bool>("fallbackDamaged");
    QTest::addColumn<QString>("box");
    QTest::newRow("no box") << true << true << false << QString();
    QTest::newRow("no mixer") << false << true << false << QString::fromUtf8("MIXER не найден !");
    QTest::newRow("error box while loading the kit") << true << true << true << QStringLiteral("NoIcoS.bmp");
    QTest::newRow("error box while selecting theme 1") << true << false << true << QStringLiteral("NoIcoS.bmp");
}

void TestStartup::splashComesOnceAfterTheMainWindow()
{
    // Whatever box start-up shows, no timer of it is armed meanwhile; the splash comes once, after the main window.
    QFETCH(bool, mixerPresent);
    QFETCH(bool, kitPresent);
    QFETCH(bool, fallbackDamaged);
    QFETCH(QString, box);
    ProgramFixture fixture;
    if (!mixerPresent) {
        fixture.mixer = platform::MemoryMixer(platform::MemoryMixer::Presence::Absent, 50 * 655);
        fixture.dialogs.answerMessage();
    }
    if (kitPresent)
        fixture.writeKit("[Section1]\r\nButton1=Rain\r\n");
    if (fallbackDamaged) {
        fixture.drive.write(QStringLiteral("C:\\KARVEL\\NoIcoS.bmp"), "not a bitmap");
        fixture.dialogs.expectError();
    }
    bool armedWhileBoxUp = false;
    fixture.dialogs.whileBoxShown([&] {
        TBaseForm *form = formUnderCreation();
        QVERIFY(form);
        armedWhileBoxUp = armedWhileBoxUp || form->TimerZast().isActive();
        // A real box's loop runs a due timer here.
        if (form->TimerZast().isActive())
            form->TimerZastTimer();
    });

    Program &program = fixture.start();
    QVERIFY(fixture.dialogs.scriptDone());
    QCOMPARE(fixture.dialogs.texts().size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty())
        QVERIFY(fixture.dialogs.texts().constFirst().contains(box));
    QVERIFY(!armedWhileBoxUp);
    QVERIFY(program.BaseForm.TimerZast().isActive());

    ShowCounter counter(program.BaseForm);
    program.ZastForm.installEventFilter(&counter);
    QTimer::singleShot(0, &program.ZastForm, [&] { program.ZastForm.Timer1Timer(); });
    program.BaseForm.TimerZastTimer(); // 200 ms after the main window showed
    QCOMPARE(counter.shows, 1);
    QVERIFY(counter.mainWindowVisibleFirst);
    QVERIFY(!program.ZastForm.isVisible());
    QVERIFY(!program.BaseForm.TimerZast().isActive());

    // Shown again (restored from the task bar), the main window arms nothing.
    program.BaseForm.hide();
    program.BaseForm.show();
    QVERIFY(!program.BaseForm.TimerZast().isActive());
    QCOMPARE(counter.shows, 1);
}

void TestStartup::resizingMovesNothing()
{
    // Resizing the window leaves the board and the text pane where start-up put them.
    ProgramFixture fixture;
    fixture.start();
    QGroupBox *board = fixture.find<QGroupBox>("GroupBoxSong");
    const QRect boardBefore = board->geometry();
    const QRect paneBefore = fixture.base().RichEdit()->geometry();
    fixture.base().resize(640, 480);
    fixture.base().resize(1600, 1000);
    QCOMPARE(board->geometry(), boardBefore);
    QCOMPARE(fixture.base().RichEdit()->geometry(), paneBefore);
}

void TestStartup::bitmapThatCannotBeLoadedStopsStartUp()
{
    // A fallback bitmap that cannot be loaded shows the error box and ends the creation handler there.
    ProgramFixture fixture;
    fixture.drive.write(QStringLiteral("C:\\KARVEL\\NoIcoS.bmp"), "not a bitmap");
    fixture.writeKit("[Section1]\r\nButton1=Rain\r\n");
    fixture.dialogs.expectError();
    fixture.start();
    QCOMPARE(fixture.dialogs.shown().size(), 1);
    QVERIFY(fixture.dialogs.texts().constFirst().contains(QStringLiteral("NoIcoS.bmp")));
    // The captions were set before the glyphs failed; the later steps did not run (the splash
    // still comes: splashComesOnceAfterTheMainWindow).
    QCOMPARE(fixture.base().SpeedButtonSong(1)->text(), QStringLiteral("Rain"));
    QCOMPARE(fixture.base().windowTitle(), QString());
    QVERIFY(!fixture.base().RichEdit()->isHidden());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

#include "stagefixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <QTimer>

using platform::MediaMode;
using stage::Command;

class TestStageKeys : public QObject
{
    Q_OBJECT

private slots:
    void boundKeyRunsItsActionAndTypesNothing_data();
    void boundKeyRunsItsActionAndTypesNothing();
    void spaceUnboundKeepsItsBehaviour();
    void boundSpaceIsTakenFromThePlayToggle();
    void heldKeyActsOnce();
    void nextAndPreviousSkipSongsWithoutAudio();
    void wordsScrollAsThePaneKeysWould();
    void transportAndVolumeRunTheirClickHandlers();
    void noBindingActsWhileAModalWindowIsOpen_data();
    void noBindingActsWhileAModalWindowIsOpen();
    void noBindingActsWhileTheMainWindowIsNotActive();
};

void TestStageKeys::boundKeyRunsItsActionAndTypesNothing_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("onPane");

    QTest::newRow("letter, text pane")
        << QByteArray("Song3.Key=N\r\n") << int(Qt::Key_N) << 0 << true;
    QTest::newRow("letter, window")
        << QByteArray("Song3.Key=N\r\n") << int(Qt::Key_N) << 0 << false;
    QTest::newRow("page down, text pane")
        << QByteArray("Song3.Key=PgDown\r\n") << int(Qt::Key_PageDown) << 0 << true;
    QTest::newRow("with modifiers") << QByteArray("Song3.Key=Ctrl+Shift+F5\r\n") << int(Qt::Key_F5)
                                    << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("alt letter over a mnemonic")
        << QByteArray("Song3.Key=Alt+K\r\n") << int(Qt::Key_K) << int(Qt::AltModifier) << false;
}

void TestStageKeys::boundKeyRunsItsActionAndTypesNothing()
{
    // A bound key activates its song as a click does, wherever the focus is, and never types into
    // the words.
    QFETCH(QByteArray, stored);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, onPane);
    StageFixture f(stored);
    // A caption's marked letter: Alt+K would click song 4 if the binding did not claim the key first.
    f.base().SpeedButtonSong(4)->setText(QStringLiteral("&Kits"));
    f.pane()->setPlainText(QStringLiteral("ab"));
    f.pane()->show();
    QWidget *target = onPane ? static_cast<QWidget *>(f.pane()) : &f.base();
    target->setFocus();
    f.pane()->setCaretPosition(1);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.state.SongNumber, 3);
    QVERIFY(f.base().SpeedButtonSong(3)->isDown());
    QCOMPARE(f.playerFile(), QStringLiteral("C:\\KARVEL\\SONGS\\three.wav"));
    QCOMPARE(f.player.mode(), MediaMode::Playing);
    QCOMPARE(f.find<QScrollBar>("ScrollBarVolume")->value(), 70);
    if (onPane)
        QCOMPARE(f.pane()->toPlainText(), QStringLiteral("ab"));
    // The same key with other modifiers is another key.
    f.base().SpeedButtonSong(5)->click();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers) ^ Qt::MetaModifier);
    QCOMPARE(f.state.SongNumber, 5);
}

void TestStageKeys::spaceUnboundKeepsItsBehaviour()
{
    // With other keys bound, the space bar still toggles playing and is still typed into the words.
    StageFixture f("NextSong.Key=PgDown\r\nPlayStop.Key=P\r\n");
    f.base().SpeedButtonSong(2)->click();
    QCOMPARE(f.player.mode(), MediaMode::Playing);
    f.base().setFocus();
    QTest::keyClick(&f.base(), Qt::Key_Space);
    QCOMPARE(f.player.mode(), MediaMode::Stopped);
    f.pane()->setPlainText(QStringLiteral("ab"));
    f.pane()->setFocus();
    f.pane()->setCaretPosition(1);
    QTest::keyClick(f.pane(), Qt::Key_Space);
    QCOMPARE(f.player.mode(), MediaMode::Playing);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("a b"));
}

void TestStageKeys::boundSpaceIsTakenFromThePlayToggle()
{
    // Space bound to "next song" starts the next song: the window's own space toggle does not run
    // as well.
    StageFixture f("NextSong.Key=Space\r\n");
    f.base().SpeedButtonSong(2)->click();
    f.pane()->setPlainText(QStringLiteral("ab"));
    f.pane()->setFocus();
    QTest::keyClick(f.pane(), Qt::Key_Space);
    QCOMPARE(f.state.SongNumber, 3);
    QCOMPARE(f.player.mode(), MediaMode::Playing);
    QVERIFY(f.button("SpeedButtonPlay")->isDown());
    QVERIFY(!f.pane()->toPlainText().contains(u' '));
}

void TestStageKeys::heldKeyActsOnce()
{
    // A pedal held down repeats its key; only the first press acts.
    StageFixture f("NextSong.Key=PgDown\r\n");
    f.base().setFocus();
    QTest::keyPress(&f.base(), Qt::Key_PageDown);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&f.base(), &repeat);
    QApplication::sendEvent(&f.base(), &repeat);
    QTest::keyRelease(&f.base(), Qt::Key_PageDown);
    QCOMPARE(f.state.SongNumber, 2);
}

void TestStageKeys::nextAndPreviousSkipSongsWithoutAudio()
{
    // "Next" and "previous" step through the shown theme's buttons that have audio, without
    // wrapping.
    StageFixture f("NextSong.Key=PgDown\r\nPreviousSong.Key=PgUp\r\nTheme2.Key=F2\r\n");
    f.base().setFocus();
    const auto press = [&](Qt::Key key) { QTest::keyClick(&f.base(), key); };
    press(Qt::Key_PageDown); // nothing started yet in this theme: the first with audio
    QCOMPARE(f.state.SongNumber, 2);
    press(Qt::Key_PageDown);
    QCOMPARE(f.state.SongNumber, 3);
    press(Qt::Key_PageDown); // 4 has words only
    QCOMPARE(f.state.SongNumber, 5);
    press(Qt::Key_PageDown); // 6's file is missing
    QCOMPARE(f.state.SongNumber, 7);
    press(Qt::Key_PageDown); // the last: no wrap
    QCOMPARE(f.state.SongNumber, 7);
    QCOMPARE(f.playerFile(), QStringLiteral("C:\\KARVEL\\SONGS\\seven.wav"));
    press(Qt::Key_PageUp);
    QCOMPARE(f.state.SongNumber, 5);
    // A click moves the place too.
    f.base().SpeedButtonSong(2)->click();
    press(Qt::Key_PageUp);
    QCOMPARE(f.state.SongNumber, 2);
    // Another theme starts from its own first song.
    press(Qt::Key_F2);
    QVERIFY(f.base().SpeedButtonTema(2)->isDown());
    QCOMPARE(f.state.SectionName, QStringLiteral("Section2"));
    press(Qt::Key_PageDown);
    QCOMPARE(f.state.SongNumber, 1);
    QCOMPARE(f.state.SongCaption, QStringLiteral("Other one"));
    press(Qt::Key_PageDown);
    QCOMPARE(f.state.SongNumber, 4);
}

void TestStageKeys::wordsScrollAsThePaneKeysWould()
{
    // Words down, up and back to the top scroll the text pane by a screen, typing nothing.
    StageFixture f("WordsDown.Key=PgDown\r\nWordsUp.Key=PgUp\r\nWordsTop.Key=Home\r\nShowBoard.Key="
                   "B\r\nShowWords.Key=W\r\n");
    f.base().SpeedButtonSong(2)->click();
    QVERIFY(!f.pane()->isHidden());
    const QString words = f.pane()->toPlainText();
    f.base().setFocus();
    QCOMPARE(f.wordsScroll(), 0);
    QTest::keyClick(&f.base(), Qt::Key_PageDown);
    const int oneScreen = f.wordsScroll();
    QVERIFY2(oneScreen > 0, "the words did not scroll down");
    QTest::keyClick(&f.base(), Qt::Key_PageDown);
    QVERIFY(f.wordsScroll() > oneScreen);
    QTest::keyClick(&f.base(), Qt::Key_PageUp);
    QVERIFY(f.wordsScroll() < 2 * oneScreen + 1 && f.wordsScroll() > 0);
    QTest::keyClick(&f.base(), Qt::Key_Home);
    QCOMPARE(f.wordsScroll(), 0);
    QCOMPARE(f.pane()->toPlainText(), words);

    QTest::keyClick(&f.base(), Qt::Key_B);
    QVERIFY(f.pane()->isHidden());
    QVERIFY(f.button("SpeedButtonToSong")->isDown());
    QTest::keyClick(&f.base(), Qt::Key_W);
    QVERIFY(!f.pane()->isHidden());
    QVERIFY(f.button("SpeedButtonToText")->isDown());
}

void TestStageKeys::transportAndVolumeRunTheirClickHandlers()
{
    // Play/stop, play from the start, the fades and the volume steps do what their clicks and the
    // bar do.
    StageFixture f("PlayStop.Key=P\r\nPlayFromStart.Key=S\r\nFadeOut.Key=O\r\nFadeIn.Key=I\r\n"
                   "VolumeUp.Key=Up\r\nVolumeDown.Key=Down\r\n");
    f.base().setFocus();
    const auto press = [&](Qt::Key key) { QTest::keyClick(&f.base(), key); };
    press(Qt::Key_P); // no song yet: the play button is disabled
    QCOMPARE(f.player.mode(), MediaMode::NotOpen);
    f.base().SpeedButtonSong(3)->click();
    f.player.advance(4000);
    press(Qt::Key_P);
    QCOMPARE(f.player.mode(), MediaMode::Stopped);
    QVERIFY(!f.button("SpeedButtonPlay")->isDown());
    QCOMPARE(f.find<QScrollBar>("ScrollBarVolume")->value(), 1);
    press(Qt::Key_S);
    QCOMPARE(f.player.mode(), MediaMode::Playing);
    QCOMPARE(f.player.position(), 0);
    QCOMPARE(f.find<QScrollBar>("ScrollBarVolume")->value(), 70);

    const qsizetype before = f.mixer.writes().size();
    press(Qt::Key_Up);
    QCOMPARE(f.find<QScrollBar>("ScrollBarVolume")->value(), 71);
    QCOMPARE(f.mixer.writes().mid(before), QList<quint32>{71 * 655});
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(f.find<QScrollBar>("ScrollBarVolume")->value(), 69);

    press(Qt::Key_O);
    QVERIFY(f.button("SpeedButtonFadeOut")->isDown());
    f.base().TimerFaderTimer();
    QCOMPARE(f.find<QScrollBar>("ScrollBarVolume")->value(), 68);
    press(Qt::Key_I);
    QVERIFY(f.button("SpeedButtonFadeIn")->isDown());
    QVERIFY(!f.button("SpeedButtonFadeOut")->isDown());
    press(Qt::Key_I);
    QVERIFY(!f.button("SpeedButtonFadeIn")->isDown());
}

void TestStageKeys::noBindingActsWhileAModalWindowIsOpen_data()
{
    QTest::addColumn<bool>("editor");
    QTest::newRow("a modal dialog") << false;
    QTest::newRow("the button editor") << true;
}

void TestStageKeys::noBindingActsWhileAModalWindowIsOpen()
{
    // While a modal window is open neither a bound key nor a bound MIDI message acts.
    QFETCH(bool, editor);
    StageFixture f("Song3.Key=N\r\nSong5.Midi=note:any:60\r\n");
    f.base().SpeedButtonSong(2)->click();
    bool checked = false;
    const auto tryBindings = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        QTest::keyClick(f.pane(), Qt::Key_N);
        f.stage().midiReceived({platform::MidiMessage::Kind::NoteOn, 1, 60, 100});
        QCOMPARE(f.state.SongNumber, editor ? 4 : 2);
        checked = true;
        static_cast<QDialog *>(modal)->reject();
    };
    QTimer::singleShot(0, &f.base(), tryBindings);
    if (editor) {
        QTest::mouseClick(f.base().SpeedButtonSong(4), Qt::RightButton);
    } else {
        QDialog box(&f.base());
        box.exec();
    }
    QVERIFY(checked);
    QCOMPARE(f.playerFile(), QStringLiteral("C:\\KARVEL\\SONGS\\two.wav"));
    // Once it is closed, they act again.
    QApplication::setActiveWindow(&f.base());
    QTest::keyClick(f.pane(), Qt::Key_N);
    QCOMPARE(f.state.SongNumber, 3);
}

void TestStageKeys::noBindingActsWhileTheMainWindowIsNotActive()
{
    // A key typed into another window of the desktop is that window's.
    StageFixture f("Song3.Key=N\r\n");
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTest::keyClick(f.pane(), Qt::Key_N);
    QCOMPARE(f.state.SongNumber, 1);
}

QTEST_MAIN(TestStageKeys)
#include "tst_stagekeys.moc"

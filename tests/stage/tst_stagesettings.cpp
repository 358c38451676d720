#include "stage/tstageform.h"
#include "stagefixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using platform::MidiMessage;
using stage::Command;

class TestStageSettings : public QObject
{
    Q_OBJECT

private slots:
    void withoutBindingsNothingIsWritten();
    void bindingsSurviveARestart();
    void unreadableValuesAreIgnoredWithAStatusMessage_data();
    void unreadableValuesAreIgnoredWithAStatusMessage();
    void learnTakesAKeyOrAMidiPress();
    void learnRefusesWhatAnotherActionHolds();
    void escapeCancelsLearning();
    void okStoresAndCancelDiscards();
    void audienceScreenIsOfferedOnlyWithItsHook();
    void stageButtonOpensTheDialog();
};

void TestStageSettings::withoutBindingsNothingIsWritten()
{
    // A program that was never set up writes no [Stage] section, and its settings file keeps its
    // keys.
    QByteArray after;
    {
        StageFixture f;
        QVERIFY(f.stage().bindings().isEmpty());
        f.program.reset();
        after = f.drive.read(QStringLiteral("C:\\WINDOWS\\pelcor.ini"));
    }
    QVERIFY(!after.contains("[Stage]"));
    QVERIFY(after.contains("CheckBoxNoTxt=ON"));
}

void TestStageSettings::bindingsSurviveARestart()
{
    // Bindings taken with OK are written to pelcor.ini and read again at the next start, beside the
    // other settings.
    StageFixture f;
    stage::Bindings bindings;
    QVERIFY(
        bindings.bindKey(actionOf(Command::NextSong), QKeySequence(Qt::Key_PageDown)).isEmpty());
    QVERIFY(
        bindings
            .bindKey(actionOf(Command::Song, 12), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5))
            .isEmpty());
    QVERIFY(
        bindings.bindKey(actionOf(Command::Theme, 20), QKeySequence(Qt::KeypadModifier | Qt::Key_1))
            .isEmpty());
    QVERIFY(
        bindings.bindMidi(actionOf(Command::PlayStop), {stage::MidiBinding::Kind::Control, 0, 64})
            .isEmpty());
    QVERIFY(bindings
                .bindMidi(actionOf(Command::SongByProgram),
                          {stage::MidiBinding::Kind::ProgramSelectsSong, 3, 0})
                .isEmpty());
    f.stage().applyBindings(bindings);
    const QByteArray file = f.drive.read(QStringLiteral("C:\\WINDOWS\\pelcor.ini"));
    QVERIFY(file.contains("NextSong.Key=PgDown\r\n"));
    QVERIFY(file.contains("Song12.Key=Ctrl+Shift+F5\r\n"));
    QVERIFY(file.contains("PlayStop.Midi=cc:any:64\r\n"));
    QVERIFY(file.contains("SongByProgram.Midi=pc:3\r\n"));
    QVERIFY(file.contains("CheckBoxNoTxt=ON"));

    f.program.reset();
    f.start();
    QCOMPARE(f.stage().bindings(), bindings);
    // Clearing one writes it empty; the others stay.
    bindings.clear(actionOf(Command::NextSong));
    f.stage().applyBindings(bindings);
    QVERIFY(f.drive.read(QStringLiteral("C:\\WINDOWS\\pelcor.ini")).contains("NextSong.Key=\r\n"));
    f.program.reset();
    f.start();
    QCOMPARE(f.stage().bindings(), bindings);
}

void TestStageSettings::unreadableValuesAreIgnoredWithAStatusMessage_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("named");

    QTest::newRow("no key") << QByteArray("Song1.Key=Ctrl+Nonsense\r\n")
                            << "Song1.Key=Ctrl+Nonsense";
    QTest::newRow("two keys") << QByteArray("Song1.Key=A, B\r\n") << "Song1.Key=A, B";
    QTest::newRow("channel 17") << QByteArray("Song1.Midi=note:17:60\r\n")
                                << "Song1.Midi=note:17:60";
    QTest::newRow("garbage") << QByteArray("Song1.Midi=\xff\xfe\r\n") << "Song1.Midi=";
    QTest::newRow("bound twice") << QByteArray("PlayStop.Key=N\r\nSong1.Key=N\r\n")
                                 << "Song1.Key=N";
    QTest::newRow("every program on a song")
        << QByteArray("Song1.Midi=pc:any\r\n") << "Song1.Midi=pc:any";
}

void TestStageSettings::unreadableValuesAreIgnoredWithAStatusMessage()
{
    // A value that cannot be read is left out and named on the status line; the rest still works.
    QFETCH(QByteArray, stored);
    QFETCH(QString, named);
    StageFixture f(stored + "Song3.Key=F3\r\n");
    QVERIFY2(f.status().contains(named), qPrintable(f.status()));
    QVERIFY(f.stage().bindings().at(actionOf(Command::Song, 1)).key.isEmpty());
    QVERIFY(f.stage().bindings().at(actionOf(Command::Song, 1)).midi.isNull());
    f.base().setFocus();
    QTest::keyClick(&f.base(), Qt::Key_F3);
    QCOMPARE(f.state.SongNumber, 3);
}

void TestStageSettings::learnTakesAKeyOrAMidiPress()
{
    // Learn binds the next key or MIDI press to the selected action; Clear removes both.
    StageFixture f;
    stage::TStageForm &form = f.stage().form();
    form.setBindings({});
    form.show();
    const int song4 = actionOf(Command::Song, 4);
    form.selectAction(song4);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("ButtonLearn")), Qt::LeftButton);
    QVERIFY(form.isLearning());
    QTest::keyClick(form.findChild<QTreeWidget *>(QStringLiteral("TreeBindings")), Qt::Key_Return);
    QVERIFY(!form.isLearning());
    QVERIFY(form.isVisible());
    QCOMPARE(form.bindings().at(song4).key, QKeySequence(Qt::Key_Return));
    QVERIFY2(form.message().contains(QStringLiteral("Song 4")), qPrintable(form.message()));

    // A controller's release is no press: learning waits for the press, on its channel.
    form.startLearning();
    f.stage().midiReceived({MidiMessage::Kind::ControlChange, 5, 80, 10});
    QVERIFY(form.isLearning());
    f.stage().midiReceived({MidiMessage::Kind::ControlChange, 5, 80, 127});
    QVERIFY(!form.isLearning());
    QCOMPARE(form.bindings().at(song4).midi.toText(), QStringLiteral("cc:5:80"));
    // Learning does not run the action.
    QCOMPARE(f.state.SongNumber, 1);

    form.findChild<QCheckBox *>(QStringLiteral("CheckBoxAnyChannel"))->setChecked(true);
    const int programs = actionOf(Command::SongByProgram);
    form.selectAction(programs);
    form.startLearning();
    f.stage().midiReceived({MidiMessage::Kind::NoteOn, 2, 60, 100});
    QVERIFY(form.isLearning()); // only a program change fits this one
    f.stage().midiReceived({MidiMessage::Kind::ProgramChange, 2, 9, 0});
    QCOMPARE(form.bindings().at(programs).midi.toText(), QStringLiteral("pc:any"));

    form.selectAction(song4);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("ButtonClear")), Qt::LeftButton);
    QVERIFY(form.bindings().at(song4).key.isEmpty());
    QVERIFY(form.bindings().at(song4).midi.isNull());
    form.hide();
}

void TestStageSettings::learnRefusesWhatAnotherActionHolds()
{
    // A key or a MIDI message bound to another action is refused with a message naming that action.
    StageFixture f(
        "NextSong.Key=PgDown\r\nPlayStop.Midi=note:any:60\r\nSongByProgram.Midi=pc:1\r\n");
    stage::TStageForm &form = f.stage().form();
    form.setBindings(f.stage().bindings());
    form.show();
    const int song4 = actionOf(Command::Song, 4);
    form.selectAction(song4);
    form.startLearning();
    QTest::keyClick(&form, Qt::Key_PageDown);
    QVERIFY(!form.isLearning());
    QVERIFY(form.bindings().at(song4).key.isEmpty());
    QVERIFY2(form.message().contains(QStringLiteral("\"Next song\"")), qPrintable(form.message()));

    form.startLearning();
    f.stage().midiReceived({MidiMessage::Kind::NoteOn, 7, 60, 100});
    QVERIFY(form.bindings().at(song4).midi.isNull());
    QVERIFY2(form.message().contains(QStringLiteral("\"Play / stop\"")),
             qPrintable(form.message()));

    // One program on the channel where every program selects a song.
    form.startLearning();
    f.stage().midiReceived({MidiMessage::Kind::ProgramChange, 1, 5, 0});
    QVERIFY(form.bindings().at(song4).midi.isNull());
    QVERIFY(form.message().contains(QStringLiteral("Program change selects the song")));
    // The same program on another channel is free.
    form.startLearning();
    f.stage().midiReceived({MidiMessage::Kind::ProgramChange, 2, 5, 0});
    QCOMPARE(form.bindings().at(song4).midi.toText(), QStringLiteral("pc:2:5"));
    form.hide();
}

void TestStageSettings::escapeCancelsLearning()
{
    // Escape while learning cancels the learning only: the dialog stays open and nothing is bound.
    StageFixture f;
    stage::TStageForm &form = f.stage().form();
    form.setBindings({});
    form.show();
    form.selectAction(actionOf(Command::FadeOut));
    form.startLearning();
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isLearning());
    QVERIFY(form.isVisible());
    QVERIFY(form.bindings().isEmpty());
    QVERIFY(form.message().contains(QStringLiteral("cancelled")));
    // Not learning, Escape closes the dialog as any dialog's.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void TestStageSettings::okStoresAndCancelDiscards()
{
    // The dialog's changes are taken and written with OK only.
    StageFixture f;
    stage::TStageForm &form = f.stage().form();
    const auto learnF9 = [&](QDialogButtonBox::StandardButton close) {
        QTimer::singleShot(0, &form, [&form, close] {
            form.selectAction(actionOf(Command::PlayStop));
            form.startLearning();
            QTest::keyClick(&form, Qt::Key_F9);
            QTest::mouseClick(form.findChild<QDialogButtonBox *>()->button(close), Qt::LeftButton);
        });
        f.stage().openForm();
    };
    learnF9(QDialogButtonBox::Cancel);
    QVERIFY(f.stage().bindings().isEmpty());
    QVERIFY(!f.drive.read(QStringLiteral("C:\\WINDOWS\\pelcor.ini")).contains("[Stage]"));
    learnF9(QDialogButtonBox::Ok);
    QCOMPARE(f.stage().bindings().at(actionOf(Command::PlayStop)).key, QKeySequence(Qt::Key_F9));
    QVERIFY(
        f.drive.read(QStringLiteral("C:\\WINDOWS\\pelcor.ini")).contains("PlayStop.Key=F9\r\n"));
}

void TestStageSettings::audienceScreenIsOfferedOnlyWithItsHook()
{
    // "Audience screen on / off" is listed while its hook is set (the program sets the audience
    // screen's toggle), and then runs it.
    StageFixture f("AudienceScreen.Key=F12\r\n");
    const int audience = actionOf(Command::AudienceScreen);
    auto *tree = f.stage().form().findChild<QTreeWidget *>(QStringLiteral("TreeBindings"));
    QVERIFY(!tree->topLevelItem(audience)->isHidden());
    f.stage().setAudienceToggle({});
    QVERIFY(tree->topLevelItem(audience)->isHidden());
    f.base().setFocus();
    QTest::keyClick(&f.base(), Qt::Key_F12);
    int toggles = 0;
    f.stage().setAudienceToggle([&toggles] { ++toggles; });
    QVERIFY(!tree->topLevelItem(audience)->isHidden());
    QTest::keyClick(&f.base(), Qt::Key_F12);
    QCOMPARE(toggles, 1);
    f.stage().setAudienceToggle({});
}

void TestStageSettings::stageButtonOpensTheDialog()
{
    // The options panel's Stage button opens the dialog, which lists the MIDI inputs found and the
    // audience screen's page.
    StageFixture f("NextSong.Key=PgDown\r\nPreviousSong.Key=PgUp\r\nPlayStop.Midi=cc:any:64\r\n"
                   "FadeOut.Midi=note:1:36\r\nSongByProgram.Midi=pc:any\r\n");
    f.stage().setMidiInputs({QStringLiteral("Foot controller MIDI 1")});
    auto *stageButton = f.find<QPushButton>("ButtonStage");
    QCOMPARE(stageButton->parentWidget()->objectName(), QStringLiteral("GroupBoxOption"));
    QVERIFY(!stageButton->accessibleName().isEmpty());
    QVERIFY(!stageButton->toolTip().isEmpty());
    bool shown = false;
    QTimer::singleShot(0, &f.base(), [&] {
        stage::TStageForm &form = f.stage().form();
        // Closed also when a comparison fails, so that the dialog's loop ends.
        const auto close = qScopeGuard([&form] { form.reject(); });
        shown = form.isVisible();
        auto *inputs = form.findChild<QListWidget *>(QStringLiteral("ListMidiInputs"));
        QCOMPARE(inputs->item(0)->text(), QStringLiteral("Foot controller MIDI 1"));
        auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("TabWidgetStage"));
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Audience screen"));
        QCOMPARE(
            form.findChild<QTreeWidget *>()->topLevelItem(actionOf(Command::NextSong))->text(1),
            QKeySequence(Qt::Key_PageDown).toString(QKeySequence::NativeText));
        // For the README and the report: the dialog while it learns, and the options panel with its
        // button.
        if (const QString picture = qEnvironmentVariable("KARVEL_STAGE_SCREENSHOT");
            !picture.isEmpty()) {
            form.selectAction(actionOf(Command::FadeIn));
            form.startLearning();
            form.grab().save(picture);
            f.find<QWidget>("GroupBoxOption")->show();
            f.find<QWidget>("GroupBoxOption")
                ->grab()
                .save(
                    QString(picture).replace(QStringLiteral(".png"), QStringLiteral("-panel.png")));
        }
    });
    stageButton->click();
    QVERIFY(shown);
}

QTEST_MAIN(TestStageSettings)
#include "tst_stagesettings.moc"

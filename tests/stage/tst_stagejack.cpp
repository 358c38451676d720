// A controller on a real JACK graph drives the board: its messages reach the program's MIDI
// input, and the bound actions run (a song starts, play stops, the words scroll).

#include "stage/tstageform.h"
#include "stagefixture.h"
#include "support/jackmidisender.h"
#include "support/privatejack.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <memory>

using platform::MediaMode;
using platform::MidiInput;

namespace {

constexpr int OpenMs = 15000;
constexpr int ArriveMs = 5000;

const QByteArray midiBindings = "MidiSystem=JACK\r\n"
                                "Song3.Midi=note:1:60\r\n"
                                "PlayStop.Midi=cc:any:64\r\n"
                                "WordsDown.Midi=note:1:62\r\n"
                                "SongByProgram.Midi=pc:any\r\n";

} // namespace

class TestStageJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        if (!m_server.start(&error))
            QFAIL(qPrintable(QStringLiteral("no private jackd: ") + error));
        m_pedal = std::make_unique<JackMidiSender>(m_server.name(), QStringLiteral("Stage pedal"));
        QVERIFY(m_pedal->isOpen());
    }

    void controllerDrivesTheBoard()
    {
        StageFixture f(midiBindings);
        // The splash would come up while the input opens and take the active window from the board.
        f.base().TimerZast().stop();
        MidiInput &input = f.program->StageMidi.input();
        QTRY_VERIFY2_WITH_TIMEOUT(input.state() == MidiInput::State::Open,
                                  qPrintable(input.stateText()), OpenMs);
        QTRY_VERIFY_WITH_TIMEOUT(input.sources().contains(m_pedal->portName()), OpenMs);
        QVERIFY(m_pedal->waitForCycles());

        QVERIFY(f.base().isActiveWindow());
        m_pedal->send({0x90, 60, 100}); // Note On, channel 1: song 3
        QTRY_COMPARE_WITH_TIMEOUT(f.state.SongNumber, 3, ArriveMs);
        QTRY_COMPARE_WITH_TIMEOUT(f.player.mode(), MediaMode::Playing, ArriveMs);

        m_pedal->send({0xB3, 64, 127}); // a sustain pedal down on channel 4: play stops
        QTRY_COMPARE_WITH_TIMEOUT(f.player.mode(), MediaMode::Stopped, ArriveMs);

        m_pedal->send({0xC0, 1}); // program 1: song 2, whose words are long
        QTRY_COMPARE_WITH_TIMEOUT(f.state.SongNumber, 2, ArriveMs);
        QCOMPARE(f.wordsScroll(), 0);
        m_pedal->send({0x90, 62, 80}); // the words one screen down
        QTRY_VERIFY_WITH_TIMEOUT(f.wordsScroll() > 0, ArriveMs);
    }

    void noPortUntilMidiIsWanted()
    {
        // Keys only: no MIDI port shows until the Stage dialog opens, which then lists the pedal.
        StageFixture f("MidiSystem=JACK\r\nNextSong.Key=PgDown\r\n");
        MidiInput &input = f.program->StageMidi.input();
        QCOMPARE(input.state(), MidiInput::State::Closed);

        stage::TStageForm &form = f.stage().form();
        auto *inputs = form.findChild<QListWidget *>(QStringLiteral("ListMidiInputs"));
        bool listed = false;
        QTimer::singleShot(0, &form, [&] {
            const auto close = qScopeGuard([&form] { form.reject(); });
            QTRY_VERIFY_WITH_TIMEOUT(!inputs->findItems(m_pedal->portName(), Qt::MatchExactly).isEmpty(),
                                     OpenMs);
            listed = true;
        });
        f.stage().openForm();
        QVERIFY(listed);
        QCOMPARE(input.state(), MidiInput::State::Open);
    }

private:
    PrivateJackServer m_server;
    std::unique_ptr<JackMidiSender> m_pedal;
};

QTEST_MAIN(TestStageJack)
#include "tst_stagejack.moc"

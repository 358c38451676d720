// A JACK server that dies mid-show takes nothing down: the input says it is lost, the window
// keeps running, and once the server is back the input is open again and a pedal plays. A test
// of its own, as libjack keeps one server's state per process.
#include "platform/midi/midiinput.h"
#include "support/jackmidisender.h"
#include "support/privatejack.h"

#include <QTest>
#include <memory>

using platform::MidiInput;
using platform::MidiMessage;

namespace {

constexpr int OpenMs = 10000;
constexpr int ArriveMs = 5000;

} // namespace

class TestJackServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void serverThatDiesTakesNothingDown()
    {
        PrivateJackServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        MidiInput input;
        QList<int> notes;
        connect(&input, &MidiInput::received, this,
                [&](const MidiMessage &message) { notes.append(message.number); });
        input.open(MidiInput::Backend::Jack);
        QTRY_VERIFY2_WITH_TIMEOUT(input.state() == MidiInput::State::Open,
                                  qPrintable(input.stateText()), OpenMs);

        auto pedal = std::make_unique<JackMidiSender>(server.name(), QStringLiteral("Test pedal"));
        QTRY_VERIFY_WITH_TIMEOUT(input.sources().contains(pedal->portName()), OpenMs);
        QVERIFY(pedal->waitForCycles());
        QVERIFY(pedal->send({0x90, 1, 1}));
        QTRY_COMPARE_WITH_TIMEOUT(notes, QList<int>{1}, ArriveMs);

        // Killed as a crash kills it, with the pedal still on it and a message on its way.
        pedal->send({0x90, 2, 2});
        server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(input.state(), MidiInput::State::Lost, OpenMs);
        QVERIFY2(input.stateText().contains(QStringLiteral("JACK server stopped")),
                 qPrintable(input.stateText()));
        QVERIFY(input.sources().isEmpty());
        QVERIFY(input.portName().isEmpty());
        pedal.reset();

        // The window still runs its loop (the waits above run it); the old clients are gone
        // before the server comes back, as the input itself waits for before it reopens.
        QTRY_COMPARE_WITH_TIMEOUT(MidiInput::backendsClosing(), 0, OpenMs);
        QVERIFY2(server.start(&error), qPrintable(error));
        QTRY_VERIFY2_WITH_TIMEOUT(input.state() == MidiInput::State::Open,
                                  qPrintable(input.stateText()),
                                  OpenMs + MidiInput::RetryMilliseconds);
        QCOMPARE(input.portName(), QStringLiteral("Karvel:Karvel"));
        pedal = std::make_unique<JackMidiSender>(server.name(), QStringLiteral("Test pedal"));
        QTRY_VERIFY_WITH_TIMEOUT(input.sources().contains(pedal->portName()), OpenMs);
        QVERIFY(pedal->waitForCycles());
        QVERIFY(pedal->send({0x90, 3, 3}));
        QTRY_COMPARE_WITH_TIMEOUT(notes.last(), 3, ArriveMs);
    }
};

QTEST_MAIN(TestJackServerLoss)
#include "tst_jackserverloss.moc"

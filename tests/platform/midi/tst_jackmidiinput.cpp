// The MIDI input on a JACK graph, against a jackd of the test's own: the port is named after the
// program, hardware outputs are connected at start and when they appear, the messages a
// controller sends arrive on the GUI thread, and a burst neither gets lost nor holds the window.
#include "platform/midi/midiinput.h"
#include "support/jackmidisender.h"
#include "support/miditext.h"
#include "support/privatejack.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using platform::MidiInput;
using platform::MidiMessage;
using Bytes = std::vector<unsigned char>;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::vector<Bytes>)

namespace {

/** Bounds for the waits: generous, since the JACK server shares a small machine with builds. */
constexpr int OpenMs = 10000;
constexpr int ArriveMs = 5000;

} // namespace

class TestJackMidiInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_pedal = std::make_unique<JackMidiSender>(m_server.name(), QStringLiteral("Test pedal"));
        QVERIFY(m_pedal->isOpen());
        connect(&m_input, &MidiInput::received, this,
                [this](const MidiMessage &message) { m_received.append(describe(message)); });
        m_input.open(MidiInput::Backend::Jack);
        QCOMPARE(m_input.state(), MidiInput::State::Opening);
        QTRY_VERIFY2_WITH_TIMEOUT(m_input.state() == MidiInput::State::Open,
                                  qPrintable(m_input.stateText()), OpenMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_input.sources().contains(m_pedal->portName()), OpenMs);
        QVERIFY(m_pedal->waitForCycles());
    }

    void namesItsPortAfterTheProgram()
    {
        QCOMPARE(m_input.backend(), MidiInput::Backend::Jack);
        QCOMPARE(m_input.portName(), QStringLiteral("Karvel:Karvel"));
        QVERIFY2(m_input.stateText().contains(QStringLiteral("Karvel:Karvel")),
                 qPrintable(m_input.stateText()));
    }

    void connectsHardwareAtStartAndWhenPluggedIn()
    {
        // The pedal was there before the input opened; the pad is plugged in mid-show.
        QTRY_VERIFY_WITH_TIMEOUT(m_input.sources().contains(m_pedal->portName()), OpenMs);
        QSignalSpy changed(&m_input, &MidiInput::sourcesChanged);
        JackMidiSender pad(m_server.name(), QStringLiteral("Test pad"));
        QVERIFY(pad.isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(m_input.sources().contains(pad.portName()), OpenMs);
        QVERIFY(!changed.isEmpty());
        QVERIFY(pad.waitForCycles());
        QVERIFY(pad.send({0x99, 36, 90}));
        QTRY_COMPARE_WITH_TIMEOUT(m_received, QStringList{QStringLiteral("note on ch10 36 90")},
                                  ArriveMs);
        m_received.clear();
    }

    void leavesProgramsUnconnected()
    {
        // Another program's output is no controller: the user connects it by hand if at all.
        JackMidiSender sequencer(m_server.name(), QStringLiteral("Test sequencer"), false);
        QVERIFY(sequencer.isOpen());
        JackMidiSender pad(m_server.name(), QStringLiteral("Test pad 2"));
        QTRY_VERIFY_WITH_TIMEOUT(m_input.sources().contains(pad.portName()), OpenMs);
        QVERIFY(!m_input.sources().contains(sequencer.portName()));
    }

    void secondInputFindsItsOwnPort()
    {
        MidiInput second;
        second.open(MidiInput::Backend::Jack);
        QTRY_VERIFY2_WITH_TIMEOUT(second.state() == MidiInput::State::Open,
                                  qPrintable(second.stateText()), OpenMs);
        QCOMPARE(second.portName(), QStringLiteral("Karvel-01:Karvel"));
        QTRY_VERIFY_WITH_TIMEOUT(second.sources().contains(m_pedal->portName()), OpenMs);
        QCOMPARE(m_input.portName(), QStringLiteral("Karvel:Karvel"));
    }

    void delivers_data()
    {
        QTest::addColumn<std::vector<Bytes>>("sent");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("note on") << std::vector<Bytes>{{0x90, 60, 100}}
                                 << QStringList{"note on ch1 60 100"};
        QTest::newRow("note on velocity 0")
            << std::vector<Bytes>{{0x92, 60, 0}} << QStringList{"note off ch3 60 0"};
        QTest::newRow("note off") << std::vector<Bytes>{{0x8F, 61, 40}}
                                  << QStringList{"note off ch16 61 40"};
        QTest::newRow("control change press and release")
            << std::vector<Bytes>{{0xB0, 64, 127}, {0xB0, 64, 0}}
            << QStringList{"control change ch1 64 127", "control change ch1 64 0"};
        QTest::newRow("program change")
            << std::vector<Bytes>{{0xC4, 7}} << QStringList{"program change ch5 7 0"};
        QTest::newRow("clock, start and active sensing dropped")
            << std::vector<Bytes>{{0xF8}, {0xFA}, {0xF8}, {0xFE}, {0x90, 62, 1}, {0xF8}, {0xFC}}
            << QStringList{"note on ch1 62 1"};
        QTest::newRow("pitch bend, aftertouch and system exclusive dropped")
            << std::vector<Bytes>{{0xE0, 0, 64},
                                  {0xA0, 60, 5},
                                  {0xD0, 9},
                                  {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
                                  {0xB1, 1, 2}}
            << QStringList{"control change ch2 1 2"};
    }

    void delivers()
    {
        QFETCH(std::vector<Bytes>, sent);
        QFETCH(QStringList, expected);
        m_received.clear();
        for (const Bytes &bytes : sent)
            QVERIFY(m_pedal->send(bytes));
        // A last message closes the row: what was dropped is then known to be dropped.
        QVERIFY(m_pedal->send({0xBF, 127, 127}));
        expected.append(QStringLiteral("control change ch16 127 127"));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), expected.size(), ArriveMs);
        QCOMPARE(m_received, expected);
    }

    void burstArrivesWholeAndLeavesTheWindowItsTurns()
    {
        m_received.clear();
        // The window's own events (a repaint, a click) run between the burst's batches: a probe
        // posted when the first message arrives runs before the last one is delivered.
        int deliveredAtProbe = -1;
        const auto probe = connect(&m_input, &MidiInput::received, this, [&] {
            if (m_received.size() == 1)
                QMetaObject::invokeMethod(
                    this, [&] { deliveredAtProbe = m_received.size(); }, Qt::QueuedConnection);
        });
        QStringList expected;
        for (int note = 0; note < 100; ++note) {
            QVERIFY(m_pedal->send({0x90, static_cast<unsigned char>(note), 100}));
            expected.append(QStringLiteral("note on ch1 %1 100").arg(note));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 100, ArriveMs);
        disconnect(probe);
        QCOMPARE(m_received, expected);
        QCOMPARE(m_input.dropped(), quint64(0));
        QVERIFY2(
            deliveredAtProbe > 0 && deliveredAtProbe < 100,
            qPrintable(QStringLiteral("the probe ran after %1 messages").arg(deliveredAtProbe)));
    }

    void receiverMayCloseTheInput()
    {
        // A binding whose action closes the input (the Stage dialog switching back ends) stops
        // the delivery there, and the input opens again afterwards.
        MidiInput input;
        int delivered = 0;
        connect(&input, &MidiInput::received, this, [&] {
            ++delivered;
            input.close();
        });
        input.open(MidiInput::Backend::Jack);
        QTRY_VERIFY2_WITH_TIMEOUT(input.state() == MidiInput::State::Open,
                                  qPrintable(input.stateText()), OpenMs);
        QTRY_VERIFY2_WITH_TIMEOUT(input.sources().contains(m_pedal->portName()),
                                  qPrintable(input.portName() + QLatin1String(" has ") +
                                             input.sources().join(QLatin1String(", "))),
                                  OpenMs);
        QVERIFY(m_pedal->waitForCycles());
        m_received.clear();
        for (unsigned char note = 0; note < 20; ++note)
            QVERIFY(m_pedal->send({0x90, note, 1}));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 20, ArriveMs);
        QCOMPARE(delivered, 1);
        QCOMPARE(input.state(), MidiInput::State::Closed);
        input.open(MidiInput::Backend::Jack);
        QTRY_VERIFY2_WITH_TIMEOUT(input.state() == MidiInput::State::Open,
                                  qPrintable(input.stateText()), OpenMs);
    }

    void noServerIsAStateNotAnError()
    {
        qputenv("JACK_DEFAULT_SERVER", "karvel-test-no-such-server");
        MidiInput input;
        input.open(MidiInput::Backend::Jack);
        QTRY_COMPARE_WITH_TIMEOUT(input.state(), MidiInput::State::Unavailable, OpenMs);
        QVERIFY2(input.stateText().contains(QStringLiteral("JACK")), qPrintable(input.stateText()));
        QVERIFY(input.sources().isEmpty());
        m_server.select();
    }

    void automaticTakesJackWithoutASequencer()
    {
        if (QFile::exists(QStringLiteral("/dev/snd/seq")))
            QSKIP("this machine has an ALSA sequencer, which the automatic choice prefers");
        MidiInput input;
        input.open();
        QTRY_VERIFY2_WITH_TIMEOUT(input.state() == MidiInput::State::Open,
                                  qPrintable(input.stateText()), OpenMs);
        QCOMPARE(input.backend(), MidiInput::Backend::Jack);
    }

    void closeLetsGoOfThePort()
    {
        MidiInput input;
        input.open(MidiInput::Backend::Jack);
        QTRY_VERIFY2_WITH_TIMEOUT(input.state() == MidiInput::State::Open,
                                  qPrintable(input.stateText()), OpenMs);
        const QString port = input.portName();
        input.close();
        QCOMPARE(input.state(), MidiInput::State::Closed);
        QVERIFY(input.portName().isEmpty());
        JackMidiSender probe(m_server.name(), QStringLiteral("Test probe"), false);
        QTRY_VERIFY_WITH_TIMEOUT(!probe.hasPort(port), OpenMs);
    }

private:
    PrivateJackServer m_server;
    std::unique_ptr<JackMidiSender> m_pedal;
    MidiInput m_input;
    QStringList m_received;
};

QTEST_MAIN(TestJackMidiInput)
#include "tst_jackmidiinput.moc"

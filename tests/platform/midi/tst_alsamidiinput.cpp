// The MIDI input on the ALSA sequencer: a client and port named after the program, a hardware
// source that appears after the input opened is connected by itself (a pedal plugged in
// mid-show), a program's port is not, and the source's events arrive as messages. Machines
// without /dev/snd/seq (containers, test machines without sound) skip it and say so.
#include "platform/midi/midiinput.h"
#include "support/miditext.h"

#include <QFile>
#include <QTest>
#include <alsa/asoundlib.h>
#include <memory>

using platform::MidiInput;
using platform::MidiMessage;

namespace {

constexpr int OpenMs = 10000;
constexpr int ArriveMs = 5000;

/** A sequencer client of the test's own with one output port, hardware or a program's. */
class SequencerSource
{
public:
    SequencerSource(const char *name, bool hardware)
    {
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
            m_seq = nullptr;
            return;
        }
        snd_seq_set_client_name(m_seq, name);
        const unsigned type =
            SND_SEQ_PORT_TYPE_MIDI_GENERIC |
            (hardware ? SND_SEQ_PORT_TYPE_HARDWARE : SND_SEQ_PORT_TYPE_APPLICATION);
        m_port = snd_seq_create_simple_port(
            m_seq, name, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, type);
    }
    ~SequencerSource()
    {
        if (m_seq != nullptr)
            snd_seq_close(m_seq);
    }

    bool isOpen() const { return m_seq != nullptr && m_port >= 0; }
    /** The name the input lists it by: "client:port client-id:port-id". */
    QString title() const
    {
        return QStringLiteral("%1:%2 %3:%4")
            .arg(QString::fromUtf8(clientName()), QString::fromUtf8(clientName()))
            .arg(snd_seq_client_id(m_seq))
            .arg(m_port);
    }

    /** Sends one event to the port's subscribers, at once. */
    void send(snd_seq_event_t event)
    {
        snd_seq_ev_set_source(&event, m_port);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        snd_seq_event_output_direct(m_seq, &event);
    }

private:
    QByteArray clientName() const
    {
        snd_seq_client_info_t *info = nullptr;
        snd_seq_client_info_alloca(&info);
        snd_seq_get_client_info(m_seq, info);
        return snd_seq_client_info_get_name(info);
    }

    snd_seq_t *m_seq = nullptr;
    int m_port = -1;
};

snd_seq_event_t noteOn(int channel, int note, int velocity)
{
    snd_seq_event_t event{};
    snd_seq_ev_set_noteon(&event, channel, note, velocity);
    return event;
}

snd_seq_event_t controller(int channel, int number, int value)
{
    snd_seq_event_t event{};
    snd_seq_ev_set_controller(&event, channel, number, value);
    return event;
}

snd_seq_event_t program(int channel, int value)
{
    snd_seq_event_t event{};
    snd_seq_ev_set_pgmchange(&event, channel, value);
    return event;
}

snd_seq_event_t plain(snd_seq_event_type_t type)
{
    snd_seq_event_t event{};
    event.type = type;
    return event;
}

} // namespace

class TestAlsaMidiInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/dev/snd/seq")))
            QSKIP("no ALSA sequencer device: skipped");
        connect(&m_input, &MidiInput::received, this,
                [this](const MidiMessage &message) { m_received.append(describe(message)); });
        m_input.open(MidiInput::Backend::AlsaSequencer);
        QTRY_COMPARE_WITH_TIMEOUT(m_input.state(), MidiInput::State::Open, OpenMs);
    }

    void namesClientAndPortAfterTheProgram()
    {
        QCOMPARE(m_input.backend(), MidiInput::Backend::AlsaSequencer);
        QVERIFY2(m_input.portName().startsWith(QStringLiteral("Karvel:Karvel ")),
                 qPrintable(m_input.portName()));
    }

    void connectsAPedalPluggedInAfterStart()
    {
        m_pedal = std::make_unique<SequencerSource>("Test pedal", true);
        QVERIFY(m_pedal->isOpen());
        SequencerSource program("Test player", false);
        QVERIFY(program.isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(m_input.sources().contains(m_pedal->title()), OpenMs);
        QVERIFY(!m_input.sources().contains(program.title()));
    }

    void delivers_data()
    {
        QTest::addColumn<QList<snd_seq_event_t>>("sent");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("note on") << QList<snd_seq_event_t>{noteOn(0, 60, 100)}
                                 << QStringList{"note on ch1 60 100"};
        QTest::newRow("note on velocity 0")
            << QList<snd_seq_event_t>{noteOn(2, 60, 0)} << QStringList{"note off ch3 60 0"};
        QTest::newRow("control change") << QList<snd_seq_event_t>{controller(15, 64, 127)}
                                        << QStringList{"control change ch16 64 127"};
        QTest::newRow("program change")
            << QList<snd_seq_event_t>{program(4, 7)} << QStringList{"program change ch5 7 0"};
        QTest::newRow("clock and active sensing dropped")
            << QList<snd_seq_event_t>{plain(SND_SEQ_EVENT_CLOCK), plain(SND_SEQ_EVENT_SENSING),
                                      noteOn(0, 62, 1)}
            << QStringList{"note on ch1 62 1"};
    }

    void delivers()
    {
        QFETCH(QList<snd_seq_event_t>, sent);
        QFETCH(QStringList, expected);
        QVERIFY(m_pedal);
        m_received.clear();
        for (const snd_seq_event_t &event : sent)
            m_pedal->send(event);
        m_pedal->send(controller(15, 127, 127)); // closes the row
        expected.append(QStringLiteral("control change ch16 127 127"));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), expected.size(), ArriveMs);
        QCOMPARE(m_received, expected);
    }

private:
    MidiInput m_input;
    std::unique_ptr<SequencerSource> m_pedal;
    QStringList m_received;
};

QTEST_MAIN(TestAlsaMidiInput)
#include "tst_alsamidiinput.moc"

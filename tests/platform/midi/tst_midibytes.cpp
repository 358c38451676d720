// A controller's bytes become the messages the bindings read; every other kind is dropped.
#include "platform/midi/midibytes.h"

#include <QTest>
#include <vector>

using platform::MidiMessage;
using Kind = platform::MidiMessage::Kind;
using Bytes = std::vector<unsigned char>;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::optional<MidiMessage>)

class TestMidiBytes : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<std::optional<MidiMessage>>("expected");
        const auto message = [](Kind kind, int channel, int number, int value) {
            return std::optional<MidiMessage>(MidiMessage{kind, channel, number, value});
        };
        const std::optional<MidiMessage> none;
        QTest::newRow("note on") << Bytes{0x90, 60, 100} << message(Kind::NoteOn, 1, 60, 100);
        QTest::newRow("note on, channel 16")
            << Bytes{0x9F, 0, 1} << message(Kind::NoteOn, 16, 0, 1);
        QTest::newRow("note on velocity 0 is a note off")
            << Bytes{0x93, 64, 0} << message(Kind::NoteOff, 4, 64, 0);
        QTest::newRow("note off") << Bytes{0x80, 60, 64} << message(Kind::NoteOff, 1, 60, 64);
        QTest::newRow("control change")
            << Bytes{0xB0, 64, 127} << message(Kind::ControlChange, 1, 64, 127);
        QTest::newRow("control change released")
            << Bytes{0xB9, 64, 0} << message(Kind::ControlChange, 10, 64, 0);
        QTest::newRow("program change")
            << Bytes{0xC2, 127} << message(Kind::ProgramChange, 3, 127, 0);
        QTest::newRow("clock") << Bytes{0xF8} << none;
        QTest::newRow("active sensing") << Bytes{0xFE} << none;
        QTest::newRow("system exclusive") << Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7} << none;
        QTest::newRow("song position") << Bytes{0xF2, 0, 0} << none;
        QTest::newRow("pitch bend") << Bytes{0xE0, 0, 64} << none;
        QTest::newRow("poly aftertouch") << Bytes{0xA0, 60, 10} << none;
        QTest::newRow("channel aftertouch") << Bytes{0xD0, 10} << none;
        QTest::newRow("note on cut short") << Bytes{0x90, 60} << none;
        QTest::newRow("status byte where a value belongs") << Bytes{0x90, 0x90, 60} << none;
        QTest::newRow("value with its top bit set") << Bytes{0xB0, 64, 0xFF} << none;
        QTest::newRow("data byte without a status") << Bytes{60, 100} << none;
        QTest::newRow("nothing") << Bytes{} << none;
    }

    void decodes()
    {
        QFETCH(Bytes, bytes);
        QFETCH(std::optional<MidiMessage>, expected);
        const std::optional<MidiMessage> decoded =
            platform::decodeMidiMessage(bytes.data(), bytes.size());
        QCOMPARE(decoded.has_value(), expected.has_value());
        if (expected)
            QVERIFY(*decoded == *expected);
    }
};

QTEST_APPLESS_MAIN(TestMidiBytes)
#include "tst_midibytes.moc"

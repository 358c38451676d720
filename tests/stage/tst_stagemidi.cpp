#include "stage/midibinding.h"
#include "stagefixture.h"

#include <QTest>

using platform::MediaMode;
using platform::MidiMessage;

namespace {

// "on:1:60:100 cc:1:64:127 pc:1:4" as messages: kind, channel, number, value.
QList<MidiMessage> messages(const QString &text)
{
    QList<MidiMessage> list;
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList field = part.split(u':');
        MidiMessage message;
        if (field[0] == QStringLiteral("on"))
            message.kind = MidiMessage::Kind::NoteOn;
        else if (field[0] == QStringLiteral("off"))
            message.kind = MidiMessage::Kind::NoteOff;
        else if (field[0] == QStringLiteral("cc"))
            message.kind = MidiMessage::Kind::ControlChange;
        else
            message.kind = MidiMessage::Kind::ProgramChange;
        message.channel = field[1].toInt();
        message.number = field[2].toInt();
        message.value = field.size() > 3 ? field[3].toInt() : 0;
        list.append(message);
    }
    return list;
}

} // namespace

class TestStageMidi : public QObject
{
    Q_OBJECT

private slots:
    void messagesDriveTheirActions_data();
    void messagesDriveTheirActions();
    void bindingTexts_data();
    void bindingTexts();
};

void TestStageMidi::messagesDriveTheirActions_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("outcome");

    // Before the messages, song 2 plays with its words shown.
    const QByteArray note = "Song3.Midi=note:1:60\r\n";
    QTest::newRow("note on") << note << "on:1:60:100"
                             << "song 3";
    QTest::newRow("note on, velocity 0 is a note off") << note << "on:1:60:0"
                                                       << "nothing";
    QTest::newRow("note off") << note << "off:1:60:64"
                              << "nothing";
    QTest::newRow("another note") << note << "on:1:61:100"
                                  << "nothing";
    QTest::newRow("another channel") << note << "on:2:60:100"
                                     << "nothing";
    QTest::newRow("any channel") << QByteArray("Song3.Midi=note:any:60\r\n") << "on:16:60:1"
                                 << "song 3";

    const QByteArray controller = "PlayStop.Midi=cc:any:64\r\n";
    QTest::newRow("controller press") << controller << "cc:1:64:127"
                                      << "stopped";
    QTest::newRow("controller at 64") << controller << "cc:1:64:64"
                                      << "stopped";
    QTest::newRow("controller below 64") << controller << "cc:1:64:63"
                                         << "playing";
    QTest::newRow("controller held: one press")
        << controller << "cc:1:64:100 cc:1:64:127 cc:1:64:90"
        << "stopped";
    QTest::newRow("controller released, pressed again")
        << controller << "cc:1:64:127 cc:1:64:0 cc:1:64:127"
        << "playing";
    QTest::newRow("controllers of two channels") << controller << "cc:1:64:127 cc:2:64:127"
                                                 << "playing";
    QTest::newRow("another controller") << controller << "cc:1:65:127"
                                        << "playing";

    const QByteArray programs = "SongByProgram.Midi=pc:any\r\n";
    QTest::newRow("program 4 selects song 5") << programs << "pc:3:4"
                                              << "song 5";
    QTest::newRow("program 0 selects song 1") << programs << "pc:3:0"
                                              << "song 1";
    QTest::newRow("program 49 selects song 50") << programs << "pc:3:49"
                                                << "song 50";
    QTest::newRow("program 50 is past the board") << programs << "pc:3:50"
                                                  << "nothing";
    QTest::newRow("program on the chosen channel")
        << QByteArray("SongByProgram.Midi=pc:2\r\n") << "pc:2:2"
        << "song 3";
    QTest::newRow("program on another channel")
        << QByteArray("SongByProgram.Midi=pc:2\r\n") << "pc:3:2"
        << "nothing";
    QTest::newRow("one program bound to an action")
        << QByteArray("WordsDown.Midi=pc:any:7\r\n") << "pc:1:7"
        << "scrolled";
    QTest::newRow("unbound program") << QByteArray("WordsDown.Midi=pc:any:7\r\n") << "pc:1:8"
                                     << "nothing";

    QTest::newRow("words by a note")
        << QByteArray("WordsDown.Midi=note:10:36\r\n") << "on:10:36:90 off:10:36:0"
        << "scrolled";
    QTest::newRow("no bindings") << QByteArray() << "on:1:60:100 cc:1:64:127 pc:1:4"
                                 << "nothing";
}

void TestStageMidi::messagesDriveTheirActions()
{
    // Presses (Note On above velocity 0, a controller rising to 64, a program change) run the bound
    // action.
    QFETCH(QByteArray, stored);
    QFETCH(QString, sent);
    QFETCH(QString, outcome);
    StageFixture f(stored);
    f.base().SpeedButtonSong(2)->click();
    QCOMPARE(f.player.mode(), MediaMode::Playing);
    for (const MidiMessage &message : messages(sent))
        f.stage().midiReceived(message);

    if (outcome.startsWith(QStringLiteral("song "))) {
        const int song = outcome.mid(5).toInt();
        QCOMPARE(f.state.SongNumber, song);
        QVERIFY(f.base().SpeedButtonSong(song)->isDown());
        return;
    }
    QCOMPARE(f.state.SongNumber, 2);
    QCOMPARE(f.player.mode(),
             outcome == QStringLiteral("stopped") ? MediaMode::Stopped : MediaMode::Playing);
    QCOMPARE(f.wordsScroll() > 0, outcome == QStringLiteral("scrolled"));
}

void TestStageMidi::bindingTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("written");

    QTest::newRow("note") << "note:1:60" << true << "note:1:60";
    QTest::newRow("upper case, blanks") << " CC:ANY:64 " << true << "cc:any:64";
    QTest::newRow("program") << "pc:16:127" << true << "pc:16:127";
    QTest::newRow("program selects the song") << "pc:any" << true << "pc:any";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("channel 0") << "note:0:60" << false << "";
    QTest::newRow("channel 17") << "note:17:60" << false << "";
    QTest::newRow("number 128") << "cc:1:128" << false << "";
    QTest::newRow("note without number") << "note:1" << false << "";
    QTest::newRow("unknown kind") << "pitch:1:3" << false << "";
    QTest::newRow("too many fields") << "note:1:2:3" << false << "";
    QTest::newRow("letters") << "note:one:60" << false << "";
}

void TestStageMidi::bindingTexts()
{
    // The settings file's MIDI forms read back as written; anything else is refused, not guessed.
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QString, written);
    const auto binding = stage::MidiBinding::fromText(text);
    QCOMPARE(binding.has_value(), readable);
    if (binding)
        QCOMPARE(binding->toText(), written);
}

QTEST_MAIN(TestStageMidi)
#include "tst_stagemidi.moc"

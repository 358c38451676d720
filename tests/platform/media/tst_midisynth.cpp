#include "mediafixtures.h"
#include "platform/media/decoder.h"
#include "platform/media/midisynth.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using platform::MidiSynth;

/** The SoundFont is loaded ahead off the calling thread, once, and a MIDI song takes that load. */
class TestMidiSynth : public QObject
{
    Q_OBJECT

private slots:
    void midiSongTakesTheSoundFontLoadedAhead();
    void loadAheadWithoutAnOutputLeavesTheLoadToTheSong();
};

void TestMidiSynth::midiSongTakesTheSoundFontLoadedAhead()
{
    // The load ahead runs on a thread of its own; a MIDI song opened while it runs waits for it
    // and loads no SoundFont of its own, nor does the next song.
    QCOMPARE(MidiSynth::loads().count, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mid"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(mediafixtures::tempoChangeSong());
    file.close();

    MidiSynth::loadAhead([] { return 48000; });
    auto song = platform::openDecoder(path, platform::DecoderUse::Playback, 48000);
    QCOMPARE(MidiSynth::loads().count, 1);
    QVERIFY(MidiSynth::loads().lastThread != std::this_thread::get_id());
    song.reset();
    song = platform::openDecoder(path, platform::DecoderUse::Playback, 48000);
    QCOMPARE(MidiSynth::loads().count, 1);
}

void TestMidiSynth::loadAheadWithoutAnOutputLeavesTheLoadToTheSong()
{
    // With no sound output to learn a rate from, nothing is loaded ahead and a song asking for a
    // synthesiser meanwhile does not wait forever: it loads one itself.
    const int before = MidiSynth::loads().count;
    MidiSynth::loadAhead([] { return 0; });
    const MidiSynth synth(22050);
    QCOMPARE(MidiSynth::loads().count, before + 1);
    QCOMPARE(MidiSynth::loads().lastThread, std::this_thread::get_id());
}

QTEST_GUILESS_MAIN(TestMidiSynth)
#include "tst_midisynth.moc"

#include "mediafixtures.h"
#include "platform/media/decoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <vector>

using namespace mediafixtures;

namespace {

constexpr int rate = 48000;

/** The peak of the samples of the frames from `from` up to `to`. */
float peak(const std::vector<float> &out, qint64 from, qint64 to)
{
    float loudest = 0;
    for (qint64 i = 2 * from; i < 2 * to; ++i)
        loudest = std::max(loudest, std::abs(out[size_t(i)]));
    return loudest;
}

} // namespace

/** A MIDI song rings out the release of its last notes, and lasts exactly as long as it sounds. */
class TestMidiTail : public QObject
{
    Q_OBJECT

private slots:
    void lastNotesRingOutAndTheSongEndsWithThem_data();
    void lastNotesRingOutAndTheSongEndsWithThem();
    void releaseLongerThanThreeSecondsFadesOut();
    void seekIntoTheReleaseEndsSilently();

private:
    QString write(const QString &name, const QByteArray &bytes);
    /** Every frame the song gives, read as a player reads it. */
    static std::vector<float> readAll(platform::Decoder &song);

    QTemporaryDir m_dir;
};

QString TestMidiTail::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

std::vector<float> TestMidiTail::readAll(platform::Decoder &song)
{
    std::vector<float> out;
    std::vector<float> block(2 * 1000);
    while (const qint64 got = song.read(block.data(), 1000))
        out.insert(out.end(), block.begin(), block.begin() + 2 * got);
    return out;
}

void TestMidiTail::lastNotesRingOutAndTheSongEndsWithThem_data()
{
    QTest::addColumn<QByteArray>("song");
    QTest::addColumn<bool>("rings");
    // Piano (program 0), 480 ticks a quarter at 120 bpm: 500 ms a quarter.
    QTest::newRow("note released with the last event")
        << smf(0, 480, {Track().event(0, {0xC0, 0}).note(0, 60, 480).end(0)}) << true;
    QTest::newRow("note still held when the track ends")
        << smf(0, 480, {Track().event(0, {0xC0, 0}).event(0, {0x90, 60, 100}).end(480)}) << true;
    QTest::newRow("sustain pedal down when the track ends")
        << smf(0, 480,
               {Track().event(0, {0xC0, 0}).event(0, {0xB0, 64, 127}).note(0, 60, 480).end(0)})
        << true;
    QTest::newRow("silence after the last note longer than its release")
        << smf(0, 480, {Track().event(0, {0xC0, 0}).note(0, 60, 480).end(8 * 480)}) << false;
}

void TestMidiTail::lastNotesRingOutAndTheSongEndsWithThem()
{
    // After the last event the notes still sounding are released and heard dying away; the song
    // ends when they are silent, and its frame count and length are exactly the frames it gives.
    QFETCH(QByteArray, song);
    QFETCH(bool, rings);
    const QString path = write(QStringLiteral("%1.mid").arg(QTest::currentDataTag()), song);
    QVERIFY(!path.isEmpty());
    const qint64 eventsMs =
        platform::openDecoder(path, platform::DecoderUse::Probe, rate)->lengthMs();
    const qint64 events = eventsMs * rate / 1000;
    auto decoder = platform::openDecoder(path, platform::DecoderUse::Playback, rate);
    const std::vector<float> out = readAll(*decoder);
    const qint64 frames = qint64(out.size() / 2);
    QCOMPARE(frames, decoder->frameCount());
    QVERIFY2(qAbs(decoder->lengthMs() - frames * 1000 / rate) <= 1,
             qPrintable(QStringLiteral("%1 ms, %2 frames").arg(decoder->lengthMs()).arg(frames)));
    if (!rings) {
        QCOMPARE(frames, events);
        return;
    }
    QVERIFY2(frames > events + rate / 10 && frames <= events + 3 * rate,
             qPrintable(QString::number(frames - events)));
    const float tailStart = peak(out, events, events + rate / 20);
    const float tailEnd = peak(out, frames - rate / 100, frames);
    QVERIFY2(tailStart > 0.005f, qPrintable(QString::number(tailStart)));
    QVERIFY2(tailEnd < tailStart / 100,
             qPrintable(QStringLiteral("%1 after %2").arg(tailEnd).arg(tailStart)));
}

void TestMidiTail::releaseLongerThanThreeSecondsFadesOut()
{
    // A release that rings longer than 3 s (the celesta's) ends 3 s after the last event, with
    // its last frames faded out rather than cut.
    const QString path = write(QStringLiteral("celesta.mid"),
                               smf(0, 480, {Track().event(0, {0xC0, 8}).note(0, 60, 960).end(0)}));
    auto decoder = platform::openDecoder(path, platform::DecoderUse::Playback, rate);
    const std::vector<float> out = readAll(*decoder);
    const qint64 frames = qint64(out.size() / 2);
    QCOMPARE(frames, rate + 3 * rate);
    // Still ringing, far below hearing, when the fade begins; silent at the last frames.
    const float ringing = peak(out, frames - rate / 10, frames - rate / 50);
    const float last = peak(out, frames - 2, frames);
    QVERIFY2(ringing > 0 && last < ringing / 100,
             qPrintable(QStringLiteral("%1 then %2").arg(ringing).arg(last)));
}

void TestMidiTail::seekIntoTheReleaseEndsSilently()
{
    // A position inside the release plays on to the song's end without sounding its notes again.
    const QString path = write(QStringLiteral("seek.mid"),
                               smf(0, 480, {Track().event(0, {0xC0, 0}).note(0, 60, 480).end(0)}));
    auto decoder = platform::openDecoder(path, platform::DecoderUse::Playback, rate);
    const qint64 from = rate / 2 + rate / 10;
    QVERIFY(decoder->frameCount() > from);
    QVERIFY(decoder->seek(from));
    const std::vector<float> out = readAll(*decoder);
    QCOMPARE(qint64(out.size() / 2), decoder->frameCount() - from);
    QCOMPARE(peak(out, 0, qint64(out.size() / 2)), 0.0f);
}

QTEST_GUILESS_MAIN(TestMidiTail)
#include "tst_miditail.moc"

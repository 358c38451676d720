#include "platform/media/audioplayer.h"
#include "platform/media/decoder.h"
#include "support/tempdrive.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <vector>

using platform::MediaMode;

// Real playback and the background length scan run on their own clocks; this is a deadline.
constexpr int deadlineMs = 20000;
// The songs' sound: 4 s of noise (large frames), then 16 s of a tone (small frames), so that a
// length guessed from the first frames is far off, as with real songs that start loud.
constexpr qint64 songMs = 20000;

/**
 * MP3 files as users have them, made by the encoders and taggers they use: the real player
 * gives their exact length, plays them to that end, and seeks in them sample-exactly.
 */
class TestMp3Files : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lengthIsExactAndPlaysToTheEnd_data();
    void lengthIsExactAndPlaysToTheEnd();
    void seeksGiveTheSamplesOfADecodeFromTheStart_data();
    void seeksGiveTheSamplesOfADecodeFromTheStart();
    void decodeToTheEndTellsTheLengthAtOnce();

private:
    QString host(const QString &name) { return m_drive->host("C:\\SONGS\\" + name); }
    /** Encodes the songs' sound as `name` with lame's `arguments`, or Layer II with twolame. */
    void encode(const QString &name, const QStringList &arguments);
    /** Adds the tags the row asks for: "cover" (a 500 KB ID3v2 tag), "trailing" (APE and ID3v1). */
    void tag(const QString &name, const QString &tags);
    /** The frames mpg123's own program decodes from the file. */
    qint64 referenceFrames(const QString &name);

    QTemporaryDir m_sources;
    std::unique_ptr<TempDrive> m_drive;
    std::unique_ptr<platform::MediaPlayer> m_player;
};

namespace {

/** Runs a tool to its end; its standard output into `out` when given. */
bool run(const QString &program, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(out ? QProcess::ForwardedErrorChannel
                                      : QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void appendBigEndian(QByteArray &out, quint32 value, int bytes, int bitsPerByte = 8)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (i * bitsPerByte)) & ((1u << bitsPerByte) - 1)));
}

void appendLittleEndian(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

/** An ID3v2.3 tag with a title and a 500 KB front cover, as taggers embed album art. */
QByteArray coverArtTag()
{
    QByteArray picture("\xFF\xD8\xFF\xE0", 4);
    // Picture bytes are full of what looks like MPEG frame sync to a reader that does not skip
    // them.
    QRandomGenerator random(7);
    while (picture.size() < 500 * 1024)
        picture.append(char(random.bounded(256) | (picture.size() % 7 == 0 ? 0xE0 : 0)));
    QByteArray frames;
    const QByteArray title = QByteArray(1, '\0') + "A song with its cover";
    frames.append("TIT2");
    appendBigEndian(frames, quint32(title.size()), 4);
    frames.append(2, '\0').append(title);
    const QByteArray apic = QByteArray(1, '\0') + QByteArray("image/jpeg", 11) + char(3) +
                            QByteArray(1, '\0') + picture;
    frames.append("APIC");
    appendBigEndian(frames, quint32(apic.size()), 4);
    frames.append(2, '\0').append(apic);
    frames.append(1024, '\0'); // padding, as taggers leave room to edit in place
    QByteArray tag("ID3\x03\x00\x00", 6);
    appendBigEndian(tag, quint32(frames.size()), 4, 7);
    return tag + frames;
}

/** An APEv2 tag (header, items, footer) followed by an ID3v1 tag, as taggers append them. */
QByteArray trailingTags()
{
    QByteArray items;
    for (const auto &[key, value] : {std::pair{"Title", "A tagged song"}, {"Artist", "The band"}}) {
        appendLittleEndian(items, quint32(qstrlen(value)));
        appendLittleEndian(items, 0);
        items.append(key).append('\0').append(value);
    }
    const auto apeBlock = [&](quint32 flags) {
        QByteArray block("APETAGEX");
        appendLittleEndian(block, 2000);
        appendLittleEndian(block, quint32(items.size() + 32));
        appendLittleEndian(block, 2);
        appendLittleEndian(block, flags);
        return block.append(8, '\0');
    };
    QByteArray id3v1("TAG");
    id3v1.append(QByteArray("A tagged song").leftJustified(30, '\0'));
    id3v1.append(QByteArray("The band").leftJustified(30, '\0'));
    id3v1.append(QByteArray().leftJustified(30, '\0')).append("2024");
    id3v1.append(QByteArray().leftJustified(30, '\0')).append(char(12));
    return apeBlock(0xA0000000u) + items + apeBlock(0x80000000u) + id3v1;
}

/** Everything the decoder gives from the start, interleaved. */
std::vector<float> decodeAll(platform::Decoder &decoder)
{
    std::vector<float> samples;
    std::vector<float> block(size_t(4096 * decoder.channels()));
    qint64 got;
    while ((got = decoder.read(block.data(), 4096)) > 0)
        samples.insert(samples.end(), block.begin(), block.begin() + got * decoder.channels());
    return samples;
}

/** Collects what the process writes to its standard error while it lives. */
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

void TestMp3Files::initTestCase()
{
    for (const char *tool : {"sox", "lame", "twolame", "mpg123"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(
                QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)")
                    .arg(QString::fromLatin1(tool))));
    }
    QVERIFY(run("sox", {"-n",    "-r",  "44100",      "-c",
                        "2",     "-b",  "16",         m_sources.filePath("song.wav"),
                        "synth", "4",   "whitenoise", "gain",
                        "-12",   ":",   "synth",      "16",
                        "sine",  "440", "gain",       "-6"}));
}

void TestMp3Files::init()
{
    m_drive = std::make_unique<TempDrive>();
    m_drive->makeFolder(QStringLiteral("C:\\SONGS"));
    m_player = platform::createAudioPlayer(m_drive->paths());
}

void TestMp3Files::cleanup()
{
    m_player.reset();
    m_drive.reset();
}

void TestMp3Files::encode(const QString &name, const QStringList &arguments)
{
    const QString source = m_sources.filePath("song.wav");
    if (arguments.isEmpty())
        QVERIFY(run("twolame", {"--quiet", "-b", "192", source, host(name)}));
    else
        QVERIFY(run("lame", QStringList{"--quiet"} + arguments + QStringList{source, host(name)}));
}

void TestMp3Files::tag(const QString &name, const QString &tags)
{
    if (tags.isEmpty())
        return;
    const QString path = "C:\\SONGS\\" + name;
    const QByteArray sound = m_drive->read(path);
    m_drive->write(path, tags == u"cover" ? coverArtTag() + sound : sound + trailingTags());
}

qint64 TestMp3Files::referenceFrames(const QString &name)
{
    QByteArray pcm;
    if (!run("mpg123", {"-q", "--stereo", "-s", host(name)}, &pcm))
        return -1;
    return pcm.size() / 4;
}

void TestMp3Files::lengthIsExactAndPlaysToTheEnd_data()
{
    QTest::addColumn<QStringList>("encoder"); // lame's options; none: Layer II by twolame
    QTest::addColumn<QString>("tags");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frameSamples");

    QTest::newRow("VBR without a Xing header")
        << QStringList{"-V", "2", "-t"} << "" << 44100 << 1152;
    QTest::newRow("VBR with a Xing and LAME header")
        << QStringList{"-V", "2"} << "" << 44100 << 1152;
    QTest::newRow("CBR without a header")
        << QStringList{"--cbr", "-b", "128", "-t"} << "" << 44100 << 1152;
    QTest::newRow("mono") << QStringList{"-m", "m", "-V", "2", "-t"} << "" << 44100 << 1152;
    QTest::newRow("MPEG-2, 22.05 kHz")
        << QStringList{"--resample", "22.05", "-V", "2", "-t"} << "" << 22050 << 576;
    QTest::newRow("MPEG-2, 24 kHz")
        << QStringList{"--resample", "24", "-V", "2", "-t"} << "" << 24000 << 576;
    QTest::newRow("MPEG-2, 16 kHz")
        << QStringList{"--resample", "16", "-V", "2", "-t"} << "" << 16000 << 576;
    QTest::newRow("MPEG-2.5, 8 kHz")
        << QStringList{"--resample", "8", "-V", "2", "-t"} << "" << 8000 << 576;
    QTest::newRow("500 KB ID3v2 tag with cover art")
        << QStringList{"-V", "2", "-t"} << "cover" << 44100 << 1152;
    QTest::newRow("trailing APE and ID3v1 tags")
        << QStringList{"-V", "2", "-t"} << "trailing" << 44100 << 1152;
    QTest::newRow("Layer II named .mp3") << QStringList() << "" << 44100 << 1152;
}

void TestMp3Files::lengthIsExactAndPlaysToTheEnd()
{
    // The length is the decoded sound's within one frame; the song plays to that end, stops there and plays again from the start.
    QFETCH(QStringList, encoder);
    QFETCH(QString, tags);
    QFETCH(int, rate);
    QFETCH(int, frameSamples);
    encode("song.mp3", encoder);
    tag("song.mp3", tags);
    const qint64 reference = referenceFrames("song.mp3");
    QVERIFY(reference > 0);
    const qint64 referenceMs = reference * 1000 / rate;
    const qint64 frameMs = frameSamples * 1000 / rate;

    m_player->setFileName(QStringLiteral("C:\\SONGS\\song.mp3"));
    m_player->open();
    QTRY_VERIFY2_WITH_TIMEOUT(
        qAbs(m_player->length() - referenceMs) <= frameMs,
        qPrintable(
            QStringLiteral("%1 ms, mpg123 decodes %2 ms").arg(m_player->length()).arg(referenceMs)),
        deadlineMs);
    // The encoder's delay and padding, at most about two frames, are all it adds to the sound.
    QVERIFY2(qAbs(m_player->length() - songMs) <= 3 * frameMs,
             qPrintable(QString::number(m_player->length())));
    QCOMPARE(m_player->frames(), m_player->length() / 10);

    const qint64 length = m_player->length();
    m_player->setPosition(length - 300);
    m_player->play();
    QTRY_COMPARE_WITH_TIMEOUT(m_player->mode(), MediaMode::Stopped, deadlineMs);
    QCOMPARE(m_player->position(), length);
    QCOMPARE(m_player->length(), length);

    m_player->play();
    QCOMPARE(m_player->mode(), MediaMode::Playing);
    QVERIFY(m_player->position() < 1000);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() > 0, deadlineMs);
    m_player->stop();
}

void TestMp3Files::seeksGiveTheSamplesOfADecodeFromTheStart_data()
{
    QTest::addColumn<QStringList>("encoder");
    QTest::addColumn<QString>("tags");
    QTest::newRow("VBR without a header, behind a 500 KB tag")
        << QStringList{"-V", "2", "-t"} << "cover";
    QTest::newRow("VBR with a Xing header") << QStringList{"-V", "2"} << "";
    QTest::newRow("MPEG-2 at 16 kbit/s: the bit reservoir reaches a dozen frames back")
        << QStringList{"--resample", "24", "--cbr", "-b", "16", "-t"} << "";
    QTest::newRow("mono, 8 kHz") << QStringList{"-m", "m", "--resample", "8", "-V", "6", "-t"}
                                 << "";
}

void TestMp3Files::seeksGiveTheSamplesOfADecodeFromTheStart()
{
    // After each of 100 seeks the samples are those a decode from the start gives there, and no damaged frame is reported.
    QFETCH(QStringList, encoder);
    QFETCH(QString, tags);
    encode("song.mp3", encoder);
    tag("song.mp3", tags);
    const QString path = host("song.mp3");
    const auto whole = platform::openDecoder(path, platform::DecoderUse::Probe, 48000);
    const int channels = whole->channels();
    const std::vector<float> reference = decodeAll(*whole);
    const qint64 total = qint64(reference.size()) / channels;
    QCOMPARE(whole->frameCount(), total);

    const auto decoder = platform::openDecoder(path, platform::DecoderUse::Playback, 48000);
    QTRY_COMPARE_WITH_TIMEOUT(decoder->frameCount(), total, deadlineMs);
    StderrCapture errors;
    QRandomGenerator random(2024);
    constexpr qint64 compared = 2048;
    std::vector<float> block(size_t(compared * channels));
    for (int seek = 0; seek < 100; ++seek) {
        const qint64 frame = seek == 0 ? total - 100 : random.bounded(total - compared);
        QVERIFY(decoder->seek(frame));
        const qint64 got = decoder->read(block.data(), compared);
        QCOMPARE(got, std::min(compared, total - frame));
        // Equal to float rounding: a 30th of a 16-bit step.
        for (qint64 i = 0; i < got * channels; ++i) {
            const float expected = reference[size_t(frame * channels + i)];
            if (std::fabs(block[size_t(i)] - expected) > 1e-6f)
                QFAIL(qPrintable(QStringLiteral("seek to %1: sample %2 is %3, from the start %4")
                                     .arg(frame)
                                     .arg(i / channels)
                                     .arg(block[size_t(i)])
                                     .arg(expected)));
        }
    }
    QCOMPARE(errors.text(), QByteArray());
}

void TestMp3Files::decodeToTheEndTellsTheLengthAtOnce()
{
    // A song decoded to its end before its scan has run (a short song played through) knows its length from that end.
    encode("song.mp3", {"-V", "2", "-t"});
    const qint64 reference = referenceFrames("song.mp3");
    const auto decoder =
        platform::openDecoder(host("song.mp3"), platform::DecoderUse::Playback, 48000);
    const qint64 decoded = qint64(decodeAll(*decoder).size()) / decoder->channels();
    QCOMPARE(decoder->frameCount(), decoded);
    QCOMPARE(decoded, reference);
}

QTEST_GUILESS_MAIN(TestMp3Files)
#include "tst_mp3files.moc"

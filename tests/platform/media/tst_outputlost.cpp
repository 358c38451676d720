#include "mediafixtures.h"
#include "platform/media/audiodevice.h"
#include "platform/media/audioplayer.h"
#include "platform/platformerror.h"
#include "support/tempdrive.h"

#include <QTest>
#include <SDL.h>

using namespace mediafixtures;
using platform::MediaMode;

constexpr int deadlineMs = 20000;

/** A song's stream that cannot be opened is told at the next click, and the click after tries
 * again. */
class TestOutputLost : public QObject
{
    Q_OBJECT

private slots:
    void streamThatCannotBeOpenedIsReportedAtTheNextOpen();
};

void TestOutputLost::streamThatCannotBeOpenedIsReportedAtTheNextOpen()
{
    // SDL's dummy output holds one device: while this test holds it, the player's next stream
    // cannot be opened, as when the sound server has gone away.
    TempDrive drive;
    drive.makeFolder(QStringLiteral("C:\\SONGS"));
    const QString path = QStringLiteral("C:\\SONGS\\tone.wav");
    writeTone(drive.host(path), platform::SoundFileType::Wav16, 48000, 2, 48000);
    auto player = platform::createAudioPlayer(drive.paths());
    player->setFileName(path);
    player->open();
    platform::AudioDevice &output = platform::AudioDevice::instance();
    QTRY_VERIFY_WITH_TIMEOUT(output.idle(), deadlineMs);

    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    const SDL_AudioDeviceID held = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    QVERIFY2(held != 0, SDL_GetError());
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(output.idle(), deadlineMs);
    QCOMPARE(player->position(), qint64(0));
    try {
        player->open();
        QFAIL("opened");
    } catch (const platform::PlatformError &error) {
        QVERIFY2(error.text().startsWith("No sound output device can be opened: "),
                 qPrintable(error.text()));
    }
    QCOMPARE(player->mode(), MediaMode::NotOpen);

    SDL_CloseAudioDevice(held);
    player->open();
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, deadlineMs);
}

QTEST_GUILESS_MAIN(TestOutputLost)
#include "tst_outputlost.moc"

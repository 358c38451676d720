// Starts as the program does with a sound server that may hang: starts the output, opens and
// plays a song, stops and closes it, then ends as the program ends. For tests that need a fresh
// process, since the output starts once per process.
// Usage: helper_hungoutput <host path of a WAV file>
// Prints "slowest_ms=<longest call> exit=<clean|abandoned>".
#include "platform/media/audioplayer.h"
#include "platform/platformerror.h"
#include "platform/winpath.h"
#include "support/calltime.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QFileInfo song(QString::fromLocal8Bit(argv[1]));
    platform::WinPath paths;
    paths.mapDrive(QLatin1Char('C'), song.absolutePath());
    qint64 slowest = 0;
    const auto timed = [&](const std::function<void()> &call) {
        // The time the call kept this thread, not the time a busy machine kept it off a core.
        const CallTime time;
        try {
            call();
        } catch (const platform::PlatformError &) {
        }
        slowest = std::max(slowest, time.milliseconds());
    };
    int status = 0;
    {
        auto player = platform::createAudioPlayer(paths);
        timed([] { platform::openSoundOutputEarly(); });
        player->setFileName(QStringLiteral("C:\\") + song.fileName());
        timed([&] { player->open(); });
        timed([&] { player->play(); });
        timed([&] { player->position(); });
        timed([&] { player->stop(); });
        timed([&] { player->close(); });
    }
    const bool clean = platform::closeSoundOutput(std::chrono::milliseconds(800));
    QTextStream(stdout) << "slowest_ms=" << slowest << " exit=" << (clean ? "clean" : "abandoned")
                        << Qt::endl;
    if (!clean) {
        std::fflush(nullptr);
        _exit(status);
    }
    return status;
}

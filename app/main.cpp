#include "app/firstrun.h"
#include "app/fonts.h"
#include "app/program.h"
#include "app/sessionend.h"
#include "platform/accessibility/accessibility.h"
#include "platform/errorboundary.h"
#include "platform/inifile.h"
#include "platform/media/audioplayer.h"
#include "platform/mixer/mixer.h"
#include "platform/qtdialogs.h"
#include "platform/shell/shell.h"
#include "platform/sysinfo/systeminfo.h"
#include "platform/winpath.h"
#include "platform/workerthreads.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    // The program takes nothing from its command line: Qt's own options are all it reads.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Karvel"));
    // Before any window: a screen reader reads our buttons and bars through these.
    platform::installAccessibleInterfaces();
    // At exit, after the application object: its thread pool's threads and ours are gone, not
    // half way out, when the libraries' destructors (and a sanitizer's leak check) run.
    platform::waitForEndingThreadsAtExit();
    installFontSubstitutes();
    // From here on a logout, a shutdown or SIGTERM/SIGHUP/SIGINT ends the program as closing its
    // window does, also while start-up or a modal window is under way.
    SessionEnd session;

    int status = 0;
    {
        const platform::WinPath paths = platform::WinPath::fromEnvironment();
        copyDemoDriveOnFirstRun(paths, installedDemoDrive());
        platform::ProfileStore profiles(paths);
        platform::QtDialogs dialogs(paths, QStringLiteral("Karvel"));
        platform::ErrorBoundary boundary(dialogs);
        // Made before the player, which asks it from the sound output's thread until it is gone.
        const std::unique_ptr<platform::Mixer> mixer = platform::createSystemMixer();
        // A song starts at once: while a lower volume set with it is on its way to the sound
        // server, the song itself is made that much quieter; a higher one it meets a few ms into
        // the song.
        const std::unique_ptr<platform::MediaPlayer> player =
            platform::createAudioPlayer(paths, [&volume = *mixer] { return volume.pendingGain(); });
        platform::openSoundOutputEarly();
        const std::unique_ptr<platform::SystemInfo> system = platform::createHostSystemInfo(paths);
        const std::unique_ptr<platform::Shell> shell = platform::createDesktopShell();
        const Services services{paths,   profiles, dialogs, boundary,
                                *player, *mixer,   *system, *shell};

        BaseState state;
        Program program(state, services);
        session.setCommitData([&program] { program.BaseForm.WriteSettings(); });
        if (!session.ended()) {
            program.BaseForm.showMaximized();
            status = application.exec();
        }
        session.setCommitData({});
    }
    // An error box of the shutdown that nobody saw (its text went to the standard error stream).
    if (session.errorUnseen())
        status = 1;
    // The program's own shutdown work is done. A sound server that hangs keeps the output's
    // threads inside its library; running the static destructors (Qt's, the libraries') under
    // them could crash or hang the exit, so the process then ends here without them.
    if (!platform::closeSoundOutput(std::chrono::milliseconds(800))) {
        std::fflush(nullptr);
        _exit(status);
    }
    return status;
}

// A MIDI press from StageControl::midiReceived to the end of the handler it runs, on the real main
// window (offscreen, test media player): what the hands-free bindings add to a message's way from
// the controller to the board. The MIDI input's own delivery is measured with the input.

#include "app/fonts.h"
#include "comparison.h"
#include "stage/stageaction.h"
#include "support/programfixture.h"

#include <QApplication>

namespace {

using platform::MidiMessage;
using stage::Command;

/** The program on a drive with a kit of 50 WAV songs, every action bound to a note of channel 1. */
struct Stage : ProgramFixture
{
    Stage()
    {
        QByteArray kitText = "[Section1]\r\n";
        for (int song = 1; song <= 50; ++song) {
            const QByteArray n = QByteArray::number(song);
            kitText += "Button" + n + "=Song " + n + "\r\nSong" + n + "=C:\\KARVEL\\SONGS\\s" + n +
                       ".wav\r\nVol" + n + "=60\r\n";
            writeWav(QStringLiteral("C:\\KARVEL\\SONGS\\s%1.wav").arg(song), 60000);
        }
        writeKit(kitText);
        QByteArray settings = "[Stage]\r\n";
        const QList<stage::Action> &actions = stage::allActions();
        for (int action = 0; action < actions.size(); ++action)
            if (actions[action].command != Command::SongByProgram)
                settings += actions[action].settingsName().toLatin1() +
                            ".Midi=note:1:" + QByteArray::number(action) + "\r\n";
        drive.write(QStringLiteral("C:\\WINDOWS\\pelcor.ini"), settings);
        start();
        QApplication::setActiveWindow(&base());
    }

    void press(stage::Action action)
    {
        program->Stage.midiReceived(
            {MidiMessage::Kind::NoteOn, 1, stage::actionIndex(action), 100});
    }
};

// A message on the bindings' channel that none of them takes: the whole table is searched.
void BM_StageUnboundNote(benchmark::State &bench)
{
    Stage stage;
    for (auto _ : bench)
        stage.program->Stage.midiReceived({MidiMessage::Kind::NoteOn, 1, 120, 100});
}
BENCHMARK(BM_StageUnboundNote)->Unit(benchmark::kMicrosecond);

void BM_StagePlayStop(benchmark::State &bench)
{
    Stage stage;
    stage.press({Command::Song, 1});
    for (auto _ : bench)
        stage.press({Command::PlayStop});
    if (stage.state.SongNumber != 1)
        bench.SkipWithError("the song was not started");
}
BENCHMARK(BM_StagePlayStop)->Unit(benchmark::kMicrosecond);

void BM_StageSongActivation(benchmark::State &bench)
{
    Stage stage;
    int song = 0;
    for (auto _ : bench) {
        song = song % 50 + 1;
        stage.press({Command::Song, song});
    }
    if (stage.state.SongNumber != song || !stage.dialogs.shown().isEmpty())
        bench.SkipWithError(qPrintable(QStringLiteral("the songs were not activated: ") +
                                       stage.dialogs.texts().join(QStringLiteral(" / "))));
}
BENCHMARK(BM_StageSongActivation)->Unit(benchmark::kMicrosecond);

// 100 "next song" presses at once: how long they hold the window.
void BM_StageBurstOf100(benchmark::State &bench)
{
    Stage stage;
    for (auto _ : bench) {
        stage.press({Command::Song, 1});
        for (int message = 0; message < 100; ++message)
            stage.press({message % 2 ? Command::PreviousSong : Command::NextSong});
    }
}
BENCHMARK(BM_StageBurstOf100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that failed has no figure to print.
    const auto figure = [&](const char *what, const char *name, double goal,
                            const char *comparedWith) {
        if (const double seconds = reporter.seconds(name); seconds >= 0)
            printFigure(what, seconds * 1e6, "us", goal, comparedWith);
    };
    figure("MIDI press bound to nothing, 84 bindings", "BM_StageUnboundNote", 0, "-");
    figure("MIDI press to play/stop's handler done", "BM_StagePlayStop", 5000,
           "part of the 5 ms from arrival");
    figure("MIDI press to a song's activation done", "BM_StageSongActivation", 5000,
           "part of the 5 ms from arrival");
    figure("burst of 100 next/previous presses", "BM_StageBurstOf100", 0, "-");
    benchmark::Shutdown();
    return 0;
}

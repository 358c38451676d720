#include "audience/audiencescreen.h"
#include "audience/audienceview.h"
#include "comparison.h"
#include "platform/richtext/richtextedit.h"
#include "support/programfixture.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

// A song with 200 KB of RTF words activated, up to its words painted: in the text pane alone, and
// in the pane and on the audience screen (full screen, 1920 × 1080, on a second screen). Goal: the
// audience screen adds 5 ms or less.

namespace {

constexpr double goalMilliseconds = 5.0;

/** Cyrillic verses in the shape WordPad writes them, about `targetBytes` long. */
QByteArray songRtf(qsizetype targetBytes)
{
    const QByteArray line =
        "\\'cd\\'e5 \\'f1\\'eb\\'fb\\'f8\\'ed\\'fb \\'e2 \\'f1\\'e0\\'e4\\'f3 \\'e4\\'e0\\'e6\\'e5 "
        "{\\cf1\\b \\'f8\\'ee\\'f0\\'EE\\'f5\\'e8}, \\'ea\\'e0\\'ea \\'ec\\'ed\\'e5\\par\r\n";
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\r\n"
        "{\\colortbl ;\\red128\\green0\\blue0;}\r\n\\pard\\f0\\fs28 ";
    for (int n = 1; rtf.size() < targetBytes; ++n) {
        rtf += "\\pard\\qc\\b\\fs32 \\'ca\\'f3\\'ef\\'eb\\'e5\\'f2 " + QByteArray::number(n) +
               "\\b0\\fs28\\par\r\n\\pard ";
        for (int i = 0; i < 4; ++i)
            rtf += line;
    }
    return rtf + "}\r\n";
}

/** The program with the song's words as entry 1 (no audio: the words are what is measured). */
struct Activation : ProgramFixture
{
    explicit Activation(bool audience)
    {
        writeKit("[Section1]\r\nText1=C:\\KARVEL\\TEXT\\long.rtf\r\n");
        drive.write(QStringLiteral("C:\\KARVEL\\TEXT\\long.rtf"), songRtf(200 * 1024));
        drive.write(QStringLiteral("C:\\WINDOWS\\pelcor.ini"),
                    QByteArray("[OptionS]\r\nCheckBoxNoTxt=ON\r\n") +
                        (audience ? "[Audience]\r\nOn=1\r\nScreen=Hall\r\n" : ""));
        start();
        base().resize(1280, 800);
        base().PlayAndText(1);
        QApplication::processEvents();
    }

    /** Activation, then the words painted where they are shown. */
    void activate()
    {
        base().PlayAndText(1);
        base().RichEdit()->viewport()->repaint();
        if (AudienceView *view = program->Audience.view())
            view->repaint();
    }
};

void run(benchmark::State &state, bool audience)
{
    Activation activation(audience);
    if (audience && !(activation.program->Audience.view() &&
                      activation.program->Audience.view()->isVisible())) {
        state.SkipWithError("the audience screen is not shown");
        return;
    }
    for (auto _ : state)
        activation.activate();
    state.counters["characters"] = activation.base().RichEdit()->textLength();
    if (audience)
        state.counters["lines_on_screen"] =
            double(activation.program->Audience.view()->shownLines().size());
}

void BM_ActivationToPaneWords(benchmark::State &state)
{
    run(state, false);
}
void BM_ActivationToAudienceWords(benchmark::State &state)
{
    run(state, true);
}

QJsonObject screen(const char *name, int x, int width, int height)
{
    return QJsonObject{{"name", name},         {"x", x},           {"y", 0},
                       {"width", width},       {"height", height}, {"logicalDpi", 96},
                       {"logicalBaseDpi", 96}, {"dpr", 1.0}};
}

BENCHMARK(BM_ActivationToPaneWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivationToAudienceWords)->Unit(benchmark::kMillisecond);

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

/**
 * The same activation in both programs, round by round, in this thread's CPU time: on a machine
 * shared with other work the difference of two separate runs is mostly noise.
 */
void pairedRounds()
{
    Activation paneOnly(false);
    Activation withAudience(true);
    AudienceView *view = withAudience.program->Audience.view();
    if (!view || !view->isVisible()) {
        std::printf("the audience screen is not shown\n");
        return;
    }
    std::vector<double> pane, both, paint;
    const int rounds = quickRun() ? 2 : 40;
    for (int round = 0; round < rounds; ++round) {
        double start = threadSeconds();
        paneOnly.activate();
        pane.push_back(threadSeconds() - start);
        start = threadSeconds();
        withAudience.activate();
        both.push_back(threadSeconds() - start);
        start = threadSeconds();
        view->repaint();
        paint.push_back(threadSeconds() - start);
    }
    printComparison("paired: activation to audience words (CPU)", median(both), 0, median(pane));
    printComparison("paired: what the audience screen adds (CPU)", median(both) - median(pane),
                    goalMilliseconds, median(pane));
    printComparison("paired: the audience screen's paint alone (CPU)", median(paint), 0, 0);
}

} // namespace

int main(int argc, char **argv)
{
    // Two screens: the main window's and a 1920 × 1080 projector beside it.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    const QJsonObject screens{
        {"screens", QJsonArray{screen("Main", 0, 1280, 800), screen("Hall", 1280, 1920, 1080)}}};
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(screens).toJson()) < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double pane = reporter.seconds("BM_ActivationToPaneWords");
    const double both = reporter.seconds("BM_ActivationToAudienceWords");
    printComparison("200 KB RTF song: activation to audience words", both, 0, pane);
    printComparison("what the audience screen adds", both - pane, goalMilliseconds, pane);
    pairedRounds();
    benchmark::Shutdown();
    return 0;
}

// How long a MIDI message takes from its arrival on the JACK graph (the cycle in which the
// controller's port carries it) to the input's received() on the GUI thread: median and 99th
// percentile. Beside it, the whole way from the controller's send to received(), which adds the
// wait for the graph's next cycle (up to one JACK period) that no input can shorten. Needs a JACK
// server: scripts/run-bench.sh runs it beside a private jackd (scripts/with-jack.sh).
#include "comparison.h"
#include "platform/midi/midiinput.h"
#include "support/jackmidisender.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

/** The input and a controller on the graph. */
struct Rig
{
    platform::MidiInput input;
    std::unique_ptr<JackMidiSender> pedal;
    std::int64_t receivedAt = 0;
    int expected = -1; // the note of the message on its way
    int lost = 0;
    std::vector<double> fromGraph; // ms: from the controller's cycle to received()
    std::vector<double> fromSend;  // ms: from the controller's send to received()
    QString error;

    bool setUp()
    {
        const QString server =
            qEnvironmentVariable("JACK_DEFAULT_SERVER", QStringLiteral("default"));
        input.open(platform::MidiInput::Backend::Jack);
        if (!waitFor([&] { return input.state() != platform::MidiInput::State::Opening; }) ||
            input.state() != platform::MidiInput::State::Open) {
            error = QStringLiteral("no JACK MIDI input (%1): run it under scripts/with-jack.sh")
                        .arg(input.stateText());
            return false;
        }
        pedal = std::make_unique<JackMidiSender>(server, QStringLiteral("Bench pedal"));
        if (!pedal->isOpen() ||
            !waitFor([&] { return input.sources().contains(pedal->portName()); })) {
            error = QStringLiteral("the controller was not connected");
            return false;
        }
        pedal->waitForCycles();
        QObject::connect(&input, &platform::MidiInput::received, &input,
                         [this](const platform::MidiMessage &message) {
                             if (message.number == expected)
                                 receivedAt = now();
                         });
        return true;
    }

    template <typename Condition> static bool waitFor(Condition condition)
    {
        const QDeadlineTimer deadline(10000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }

    enum class Trip { Arrived, Lost, Failed };

    /**
     * One message, sent and waited for. Lost: the controller's cycle wrote it and the input never
     * had it within 250 ms (a cycle of the graph that ran late on a busy machine drops what it
     * carried); the run counts it and sends another. Failed: the controller never wrote it.
     */
    Trip roundTrip(unsigned char note)
    {
        receivedAt = 0;
        expected = note;
        const std::uint64_t written = pedal->written();
        const std::int64_t sent = now();
        pedal->send({0x90, note, 100});
        QEventLoop loop;
        const QMetaObject::Connection quit =
            QObject::connect(&input, &platform::MidiInput::received, &loop, [&] {
                if (receivedAt != 0)
                    loop.quit();
            });
        QTimer::singleShot(250, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(quit);
        if (pedal->written() != written + 1) {
            error = QStringLiteral("the controller's cycle did not take message %1")
                        .arg(fromGraph.size());
            return Trip::Failed;
        }
        if (receivedAt == 0) {
            ++lost;
            return Trip::Lost;
        }
        fromGraph.push_back(double(receivedAt - pedal->lastWrittenAt()) / 1e6);
        fromSend.push_back(double(receivedAt - sent) / 1e6);
        return Trip::Arrived;
    }
};

Rig *rig = nullptr;

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(fraction * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void BM_MidiMessageToReceived(benchmark::State &state)
{
    if (!rig->error.isEmpty()) {
        state.SkipWithError(qPrintable(rig->error));
        return;
    }
    unsigned char note = 0;
    for (auto _ : state) {
        const std::size_t before = rig->fromGraph.size();
        Rig::Trip trip = Rig::Trip::Lost;
        while (trip == Rig::Trip::Lost && rig->lost < 100)
            trip = rig->roundTrip(note++ & 0x7F);
        if (trip != Rig::Trip::Arrived) {
            state.SkipWithError(trip == Rig::Trip::Lost ? "more than 100 messages lost"
                                                        : qPrintable(rig->error));
            return;
        }
        state.SetIterationTime(rig->fromGraph[before] / 1e3);
    }
    state.counters["median_ms"] = percentile(rig->fromGraph, 0.5);
    state.counters["p99_ms"] = percentile(rig->fromGraph, 0.99);
    state.counters["send_median_ms"] = percentile(rig->fromSend, 0.5);
    state.counters["send_p99_ms"] = percentile(rig->fromSend, 0.99);
    state.counters["period_ms"] = rig->pedal->periodSeconds() * 1e3;
    state.counters["lost"] = rig->lost;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rig setup;
    rig = &setup;
    if (!setup.setUp())
        std::fprintf(stderr, "bench_midiinput: %s\n", qPrintable(setup.error));
    const int iterations = quickRun() ? 20 : 500;
    benchmark::RegisterBenchmark("BM_MidiMessageToReceived", BM_MidiMessageToReceived)
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string name =
        "BM_MidiMessageToReceived/iterations:" + std::to_string(iterations) + "/manual_time";
    if (reporter.counter(name, "median_ms") < 0)
        return 1;
    char text[200];
    std::snprintf(
        text, sizeof text,
        "from the controller's send %.2f ms (JACK period %.2f ms); %.0f lost in late cycles",
        reporter.counter(name, "send_median_ms"), reporter.counter(name, "period_ms"),
        reporter.counter(name, "lost"));
    printFigure("MIDI message on the graph to received(), median",
                reporter.counter(name, "median_ms"), "ms", 5, text);
    std::snprintf(text, sizeof text, "from the controller's send %.2f ms (JACK period %.2f ms)",
                  reporter.counter(name, "send_p99_ms"), reporter.counter(name, "period_ms"));
    printFigure("MIDI message on the graph to received(), p99", reporter.counter(name, "p99_ms"),
                "ms", 5, text);
    benchmark::Shutdown();
    return 0;
}

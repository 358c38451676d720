// The media player's speed and memory: click to sound, CPU while playing, memory of a long song,
// the output fed while the position bar is dragged, a click after a burst of clicks.
// Each figure is printed as a counter beside its goal.

#include "comparison.h"
#include "platform/media/audiodevice.h"
#include "platform/media/audioplayer.h"
#include "platform/platformerror.h"
#include "platform/media/decoder.h"
#include "platform/media/mpeglengthscan.h"
#include "platform/media/mpg123decoder.h"
#include "platform/media/resampler.h"
#include "platform/media/sndfiledecoder.h"
#include "platform/media/soundfilewriter.h"
#include "platform/winpath.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

// Measured with this benchmark on the output before songs were decoded ahead on a thread of their
// own (the callback decoded, under the player's lock), on the same machine.
#define KARVEL_DRAG_BASELINE_MP3 "0 (dummy output and PulseAudio null sink)"
#define KARVEL_DRAG_BASELINE_MIDI "0 (dummy output and PulseAudio null sink)"
#define KARVEL_BURST_BASELINE "7.4 ms on the dummy output, 537 ms on a PulseAudio null sink"

namespace {

using Clock = std::chrono::steady_clock;

/** The benchmark's songs, made once in a temporary folder mapped as drive C. */
struct Songs
{
    QTemporaryDir dir;
    platform::WinPath paths;

    Songs()
    {
        // The dummy output by default; set SDL_AUDIODRIVER to measure a real one.
        if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
        paths.mapDrive(QLatin1Char('C'), dir.path());
        writeTone("five.wav", platform::SoundFileType::Wav16, 44100, 2, 300);
        writeTone("five.mp3", platform::SoundFileType::Mp3, 44100, 2, 300);
        writeMidi("five.mid", 300);
        writeTone("ten.mp3", platform::SoundFileType::Mp3, 44100, 2, 600);
    }

    QString host(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    void writeTone(const char *name, platform::SoundFileType type, int rate, int channels,
                   int seconds) const
    {
        platform::SoundFileWriter writer(host(name), type, rate, channels);
        std::vector<float> block(size_t(rate * channels));
        for (int s = 0; s < seconds; ++s) {
            for (int i = 0; i < rate; ++i) {
                const double t = double(s) + double(i) / rate;
                for (int c = 0; c < channels; ++c)
                    block[size_t(i * channels + c)] =
                        float(0.3 * std::sin(2 * M_PI * (220.0 + 110.0 * c + s % 7) * t));
            }
            writer.write(block.data(), rate);
        }
        writer.close();
    }

    /** Four-note chords on four channels, one each beat at 120 bpm. */
    void writeMidi(const char *name, int seconds) const
    {
        QByteArray track;
        const auto delta = [&](quint32 value) {
            QByteArray bytes(1, char(value & 0x7F));
            while (value >>= 7)
                bytes.prepend(char(0x80 | (value & 0x7F)));
            track.append(bytes);
        };
        const auto event = [&](quint32 d, std::initializer_list<int> bytes) {
            delta(d);
            for (int b : bytes)
                track.append(char(b));
        };
        for (int c = 0; c < 4; ++c)
            event(0, {0xC0 | c, c * 8});
        for (int beat = 0; beat < seconds * 2; ++beat) {
            for (int c = 0; c < 4; ++c)
                event(0, {0x90 | c, 48 + c * 7 + beat % 5, 90});
            for (int c = 0; c < 4; ++c)
                event(c == 0 ? 480 : 0, {0x80 | c, 48 + c * 7 + beat % 5, 0});
        }
        event(0, {0xFF, 0x2F, 0x00});
        QByteArray file = QByteArray::fromHex("4d546864000000060000000101e0") + "MTrk";
        for (int shift = 24; shift >= 0; shift -= 8)
            file.append(char((track.size() >> shift) & 0xFF));
        file += track;
        QFile out(host(name));
        out.open(QIODevice::WriteOnly);
        out.write(file);
    }
};

Songs &songs()
{
    static Songs made;
    return made;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

/**
 * The seconds from Open to the first frames handed to the output; `openPlay` gets the part
 * spent in Open and Play, the rest is the wait for the output's stream to take the song.
 */
double clickToSound(platform::MediaPlayer &player, const QString &windowsPath,
                    double *openPlay = nullptr)
{
    const auto start = Clock::now();
    player.setFileName(windowsPath);
    player.open();
    player.play();
    if (openPlay)
        *openPlay = std::chrono::duration<double>(Clock::now() - start).count();
    while (player.position() == 0)
        std::this_thread::yield();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void waitForIdleOutput()
{
    while (!platform::AudioDevice::instance().idle())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

/**
 * A click after silence (`whilePlaying` false): the song before has ended and its stream has
 * closed, so the song gets a stream of its own. A click while a song plays: the song goes on in
 * the stream that runs, at its next buffer, which comes at any moment of the output's period.
 */
void clickToSoundBenchmark(benchmark::State &state, const char *windowsPath, double goalMs,
                           bool whilePlaying = false)
{
    auto player = platform::createAudioPlayer(songs().paths);
    // The output opens once per process and a sound server may take a moment to settle after
    // that; neither is part of a click.
    clickToSound(*player, QString::fromLatin1(windowsPath));
    while (player->position() < 300)
        std::this_thread::yield();
    double worst = 0;
    double openPlayTotal = 0;
    unsigned phase = 1;
    for (auto _ : state) {
        if (whilePlaying) {
            phase = phase * 1103515245u + 12345u;
            std::this_thread::sleep_for(std::chrono::microseconds((phase >> 8) % 12000));
        } else {
            player->stop();
            waitForIdleOutput();
        }
        double openPlay = 0;
        const double seconds = clickToSound(*player, QString::fromLatin1(windowsPath), &openPlay);
        worst = std::max(worst, seconds);
        openPlayTotal += openPlay;
        state.SetIterationTime(seconds);
    }
    player->stop();
    state.counters["worst_ms"] = worst * 1000;
    state.counters["open_play_ms"] = openPlayTotal * 1000 / double(state.iterations());
    state.counters["goal_ms"] = goalMs;
}

void BM_SoundFontFirstLoad(benchmark::State &state)
{
    auto player = platform::createAudioPlayer(songs().paths);
    clickToSound(*player, QStringLiteral("C:\\five.wav"));
    for (auto _ : state) {
        player->close();
        waitForIdleOutput();
        state.SetIterationTime(clickToSound(*player, QStringLiteral("C:\\five.mid")));
    }
    player->stop();
    state.SetLabel("first MIDI click, loads the SoundFont; no goal");
}
BENCHMARK(BM_SoundFontFirstLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClickToSound_Wav(benchmark::State &state)
{
    clickToSoundBenchmark(state, "C:\\five.wav", 10);
}
BENCHMARK(BM_ClickToSound_Wav)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClickToSound_Mp3(benchmark::State &state)
{
    clickToSoundBenchmark(state, "C:\\five.mp3", 10);
}
BENCHMARK(BM_ClickToSound_Mp3)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClickToSound_Midi(benchmark::State &state)
{
    clickToSoundBenchmark(state, "C:\\five.mid", 20);
}
BENCHMARK(BM_ClickToSound_Midi)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClickToSound_Mp3WhilePlaying(benchmark::State &state)
{
    clickToSoundBenchmark(state, "C:\\five.mp3", 10, true);
}
BENCHMARK(BM_ClickToSound_Mp3WhilePlaying)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/**
 * A 10-minute VBR MP3 as `lame -V 2 -t` writes it: no Xing header, so nothing in the file tells
 * its length. Tones with noise, so that the encoder spends a music-like bit rate. Empty when lame
 * is missing.
 */
const QString &longVbrMp3()
{
    static const QString made = [] {
        const QString wav = songs().host("tenvbr.wav");
        const QString mp3 = songs().host("tenvbr.mp3");
        constexpr int rate = 44100;
        platform::SoundFileWriter writer(wav, platform::SoundFileType::Wav16, rate, 2);
        std::vector<float> block(size_t(2 * rate));
        quint32 noise = 1;
        for (int s = 0; s < 600; ++s) {
            for (int i = 0; i < rate; ++i) {
                const double t = double(s) + double(i) / rate;
                for (int c = 0; c < 2; ++c) {
                    noise = noise * 1664525u + 1013904223u;
                    block[size_t(2 * i + c)] =
                        float(0.3 * std::sin(2 * M_PI * (220.0 + 55.0 * (s % 5) + 110 * c) * t) +
                              0.05 * (double(noise >> 8) / double(1 << 24) - 0.5));
                }
            }
            writer.write(block.data(), rate);
        }
        writer.close();
        const bool encoded =
            QProcess::execute("lame", {"--quiet", "-V", "2", "-t", wav, mp3}) == 0;
        QFile::remove(wav);
        return encoded ? mp3 : QString();
    }();
    return made;
}

/** The exact length of the 10-minute VBR MP3: a scan of all its frames, as the player runs it. */
void BM_Mp3LengthScan(benchmark::State &state)
{
    const QString &path = longVbrMp3();
    if (path.isEmpty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    qint64 frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const platform::MpegLengthScan scan(path, false);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        frames = scan.frames();
    }
    state.counters["length_s"] = double(frames) / 44100;
    state.counters["file_MB"] = double(QFile(path).size()) / (1 << 20);
    state.counters["sndfile_length_s"] =
        double(platform::openSoundFile(path)->lengthMs()) / 1000;
}
BENCHMARK(BM_Mp3LengthScan)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

/** Open and the first block of sound from the decoder alone, for the 10-minute VBR MP3. */
void openAndFirstBlock(benchmark::State &state, bool ours)
{
    const QString &path = longVbrMp3();
    if (path.isEmpty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    std::vector<float> block(2 * 512);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto decoder = ours ? platform::openMpegAudio(path, platform::DecoderUse::Playback)
                            : platform::openSoundFile(path);
        decoder->seek(0);
        decoder->read(block.data(), 512);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // Closing (and stopping the scan) is not part of the click that opened it.
        state.PauseTiming();
        decoder.reset();
        state.ResumeTiming();
    }
}

void BM_OpenFirstBlock_LongVbrMp3_Mpg123(benchmark::State &state)
{
    openAndFirstBlock(state, true);
}
BENCHMARK(BM_OpenFirstBlock_LongVbrMp3_Mpg123)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenFirstBlock_LongVbrMp3_Sndfile(benchmark::State &state)
{
    openAndFirstBlock(state, false);
}
BENCHMARK(BM_OpenFirstBlock_LongVbrMp3_Sndfile)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClickToSound_LongVbrMp3(benchmark::State &state)
{
    if (longVbrMp3().isEmpty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    clickToSoundBenchmark(state, "C:\\tenvbr.mp3", 10);
}
BENCHMARK(BM_ClickToSound_LongVbrMp3)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

/**
 * A click that comes while the song before is being scanned (the scan starts a moment after its
 * open): the close stops that scan, and the click must not wait for it.
 */
void BM_ClickToSound_LongVbrMp3DuringScan(benchmark::State &state)
{
    if (longVbrMp3().isEmpty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    auto player = platform::createAudioPlayer(songs().paths);
    const QString song = QStringLiteral("C:\\tenvbr.mp3");
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clickToSound(*player, song);
        // Into the song before's scan, which starts 250 ms after its open and takes tens of ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(265));
        player->stop();
        waitForIdleOutput();
        state.ResumeTiming();
        const double seconds = clickToSound(*player, song);
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    player->stop();
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_ClickToSound_LongVbrMp3DuringScan)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

/** Process CPU time over wall time while a song plays in real time through the output. */
void cpuWhilePlaying(benchmark::State &state, const char *windowsPath, bool play,
                     double goalPercent)
{
    auto player = platform::createAudioPlayer(songs().paths);
    player->setFileName(QString::fromLatin1(windowsPath));
    player->open();
    double percent = 0;
    for (auto _ : state) {
        player->setPosition(0);
        if (play)
            player->play();
        const double cpuStart = processCpuSeconds();
        const auto start = Clock::now();
        std::this_thread::sleep_for(quickRun() ? std::chrono::milliseconds(200) : std::chrono::seconds(4));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        percent = 100 * (processCpuSeconds() - cpuStart) / wall;
        state.SetIterationTime(wall);
        player->stop();
    }
    state.counters["cpu_percent"] = percent;
    state.counters["goal_percent"] = goalPercent;
}

void BM_CpuIdleOutput(benchmark::State &state)
{
    // The baseline: the output running with the song open but stopped.
    cpuWhilePlaying(state, "C:\\five.mp3", false, 0);
    state.SetLabel("baseline, nothing playing");
}

void BM_CpuPlaying_Mp3(benchmark::State &state)
{
    cpuWhilePlaying(state, "C:\\five.mp3", true, 2);
}

void BM_CpuPlaying_Midi(benchmark::State &state)
{
    cpuWhilePlaying(state, "C:\\five.mid", true, 10);
}

/** Peak memory growth while the streaming path decodes a 60-minute MP3 from start to end. */
void BM_MemoryLongMp3(benchmark::State &state)
{
    const int songSeconds = quickRun() ? 60 : 3600;
    songs().writeTone("sixty.mp3", platform::SoundFileType::Mp3, 44100, 1, songSeconds);
    // Memory the encoder freed is given back first, so it cannot hide the decoder's growth.
    malloc_trim(0);
    std::vector<float> out(2 * 512);
    long growthKb = 0;
    long beforeKb = 0;
    double realTimeFactor = 0;
    for (auto _ : state) {
        const long before = residentKb();
        const auto start = Clock::now();
        auto decoder =
            platform::openDecoder(songs().host("sixty.mp3"), platform::DecoderUse::Playback, 48000);
        platform::Resampler resampler;
        resampler.start(*decoder, 0, 48000);
        long peak = residentKb();
        qint64 blocks = 0;
        while (!resampler.finished()) {
            std::fill(out.begin(), out.end(), 0.0f);
            resampler.render(*decoder, out.data(), 512);
            if (++blocks % 4096 == 0)
                peak = std::max(peak, residentKb());
        }
        peak = std::max(peak, residentKb());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        growthKb = peak - before;
        beforeKb = before;
        realTimeFactor = songSeconds / seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["rss_growth_kB"] = double(growthKb);
    state.counters["rss_before_kB"] = double(beforeKb);
    state.counters["goal_kB"] = 10 * 1024;
    state.counters["x_realtime"] = realTimeFactor;
}

/**
 * The position bar dragged across a playing song, as the window does it: each move seeks and,
 * with the play button down, plays on; 100 moves in 5 s. Counts the buffers the output found
 * without the song's sound ready, and the callbacks that took longer than half a buffer.
 */
void seekDrag(benchmark::State &state, const char *windowsPath)
{
    auto player = platform::createAudioPlayer(songs().paths);
    player->setFileName(QString::fromLatin1(windowsPath));
    player->open();
    player->play();
    while (player->position() == 0)
        std::this_thread::yield();
    platform::AudioDevice &output = platform::AudioDevice::instance();
    quint64 starved = 0;
    double longestSeekMs = 0;
    for (auto _ : state) {
        const quint64 underruns = platform::outputUnderruns();
        const quint64 late = output.lateBuffers();
        const qint64 length = player->length();
        const auto start = Clock::now();
        for (int move = 0; move < 100; ++move) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(50 * move));
            const auto seekStart = Clock::now();
            player->setPosition(length * move / 100);
            player->play();
            longestSeekMs = std::max(
                longestSeekMs,
                std::chrono::duration<double, std::milli>(Clock::now() - seekStart).count());
        }
        std::this_thread::sleep_until(start + std::chrono::milliseconds(5000));
        starved = (platform::outputUnderruns() - underruns) + (output.lateBuffers() - late);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    player->stop();
    state.counters["starved"] = double(starved);
    state.counters["longest_seek_ms"] = longestSeekMs;
}

void BM_SeekDrag_Mp3(benchmark::State &state)
{
    seekDrag(state, "C:\\ten.mp3");
}
BENCHMARK(BM_SeekDrag_Mp3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SeekDrag_Midi(benchmark::State &state)
{
    seekDrag(state, "C:\\five.mid");
}
BENCHMARK(BM_SeekDrag_Midi)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

/**
 * 300 clicks 30 ms apart, each opening and playing another song, then one more click after the
 * burst: its time from Open to the first frames handed to the output.
 */
void BM_ClickAfterBurst(benchmark::State &state)
{
    auto player = platform::createAudioPlayer(songs().paths);
    const QString names[] = {QStringLiteral("C:\\five.wav"), QStringLiteral("C:\\five.mp3"),
                             QStringLiteral("C:\\five.mid")};
    // A click whose stream cannot be opened is counted, as the window would show its error and
    // take the next click; a one-device output (SDL's dummy) can refuse a click of the burst.
    int refused = 0;
    try {
        clickToSound(*player, names[2]); // the SoundFont's first load is no part of the burst
        for (auto _ : state) {
            const auto start = Clock::now();
            for (int click = 0; click < 300; ++click) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(30 * click));
                player->setFileName(names[click % 3]);
                try {
                    player->open();
                    player->play();
                } catch (const platform::PlatformError &) {
                    ++refused;
                }
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(30 * 300));
            state.SetIterationTime(clickToSound(*player, names[0]));
        }
    } catch (const platform::PlatformError &error) {
        state.SkipWithError(error.text().toUtf8().constData());
    }
    state.counters["refused"] = refused;
    player->stop();
}
BENCHMARK(BM_ClickAfterBurst)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK(BM_CpuIdleOutput)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CpuPlaying_Mp3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CpuPlaying_Midi)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MemoryLongMp3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    char text[192];
    const auto click = [&](const char *what, const char *name, double goal) {
        std::snprintf(text, sizeof text, "worst %.1f ms; Open + Play alone %.2f ms",
                      reporter.counter(name, "worst_ms"), reporter.counter(name, "open_play_ms"));
        printFigure(what, reporter.seconds(name) * 1e3, "ms", goal, text);
    };
    click("click to sound, 5-minute WAV (mean)", "BM_ClickToSound_Wav/iterations:100/manual_time", 10);
    click("click to sound, 5-minute MP3 (mean)", "BM_ClickToSound_Mp3/iterations:100/manual_time", 10);
    {
        const char *click10 = "BM_ClickToSound_LongVbrMp3/iterations:30/manual_time";
        std::snprintf(text, sizeof text, "worst %.1f ms; Open + Play %.2f ms; 5-min MP3 with header above",
                      reporter.counter(click10, "worst_ms"), reporter.counter(click10, "open_play_ms"));
        printFigure("click to sound, 10-min VBR MP3, no header", reporter.seconds(click10) * 1e3, "ms", 10, text);
        const char *during = "BM_ClickToSound_LongVbrMp3DuringScan/iterations:20/manual_time";
        std::snprintf(text, sizeof text, "worst %.1f ms", reporter.counter(during, "worst_ms"));
        printFigure("the same, while the song before is scanned", reporter.seconds(during) * 1e3, "ms", 10, text);
        const char *scan = "BM_Mp3LengthScan/iterations:5/manual_time";
        std::snprintf(text, sizeof text, "%.1f MB, %.1f s exact; libsndfile said %.1f s",
                      reporter.counter(scan, "file_MB"), reporter.counter(scan, "length_s"),
                      reporter.counter(scan, "sndfile_length_s"));
        printFigure("exact length scan, 10-min VBR MP3 (background)", reporter.seconds(scan) * 1e3, "ms", 0, text);
        printComparison("open + first block, 10-min VBR MP3 (libmpg123)",
                        reporter.seconds("BM_OpenFirstBlock_LongVbrMp3_Mpg123/iterations:30/manual_time"), 0,
                        reporter.seconds("BM_OpenFirstBlock_LongVbrMp3_Sndfile/iterations:30/manual_time"));
    }
    click("click to sound, MIDI, SoundFont loaded (mean)", "BM_ClickToSound_Midi/iterations:100/manual_time", 20);
    click("click to sound, MP3, while another song plays (mean)", "BM_ClickToSound_Mp3WhilePlaying/iterations:100/manual_time", 10);
    printFigure("first MIDI click, loading the SoundFont", reporter.seconds("BM_SoundFontFirstLoad/iterations:1/manual_time") * 1e3,
                "ms", 0, "-");
    std::snprintf(text, sizeof text, "idle output %.2f %%",
                  reporter.counter("BM_CpuIdleOutput/iterations:1/manual_time", "cpu_percent"));
    printFigure("CPU while playing an MP3",
                reporter.counter("BM_CpuPlaying_Mp3/iterations:1/manual_time", "cpu_percent"), "%",
                2, text);
    printFigure("CPU while playing MIDI",
                reporter.counter("BM_CpuPlaying_Midi/iterations:1/manual_time", "cpu_percent"), "%",
                10, text);
    std::snprintf(text, sizeof text, "decoded at %.0fx real time",
                  reporter.counter("BM_MemoryLongMp3/iterations:1/manual_time", "x_realtime"));
    printFigure("memory growth, 60-minute MP3",
                reporter.counter("BM_MemoryLongMp3/iterations:1/manual_time", "rss_growth_kB") /
                    1024,
                "MB", 10, text);
    const auto drag = [&](const char *what, const char *name, const char *today) {
        std::snprintf(text, sizeof text, "%s; slowest seek + play %.2f ms", today,
                      reporter.counter(name, "longest_seek_ms"));
        printFigure(what, reporter.counter(name, "starved"), "", 0.5, text);
    };
    drag("drag 100 seeks / 5 s, 10-min MP3: starved buffers",
         "BM_SeekDrag_Mp3/iterations:1/manual_time",
         "before the decoding thread: " KARVEL_DRAG_BASELINE_MP3);
    drag("drag 100 seeks / 5 s, MIDI: starved buffers", "BM_SeekDrag_Midi/iterations:1/manual_time",
         "before the decoding thread: " KARVEL_DRAG_BASELINE_MIDI);
    printFigure("click to sound after 300 clicks 30 ms apart",
                reporter.seconds("BM_ClickAfterBurst/iterations:3/manual_time") * 1e3, "ms", 10,
                "before: " KARVEL_BURST_BASELINE);
    benchmark::Shutdown();
    return 0;
}

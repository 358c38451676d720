#include "platform/media/mididecoder.h"

#include "platform/media/midifile.h"
#include "platform/media/midisynth.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <array>
#include <optional>

namespace platform {

namespace {

// Far above any song's file; a bigger one is not a MIDI file worth reading whole.
constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
// The longest release a song's end rings out; a longer one fades out there.
constexpr qint64 longestTailMs = 3000;
// How far before its end a song is played to learn how long its release rings: notes released
// earlier have died away by the end in General MIDI sounds.
constexpr qint64 tailLookBackMs = 500;
// The rate the release is measured at: voices last as long at any rate, and cost a sixth of 48 kHz.
constexpr int measuringRate = 8000;
// A release still sounding when the song's length is reached fades out over this time.
constexpr qint64 tailFadeMs = 10;

class MidiDecoder : public Decoder
{
public:
    MidiDecoder(MidiFile file, int rate, std::unique_ptr<MidiSynth> synth)
        : m_file(std::move(file)), m_rate(rate), m_synth(std::move(synth)), m_synthRate(rate)
    {
        m_eventFrames = framesAtUs(m_file.lengthUs());
        m_frameCount = m_eventFrames;
        if (m_synth)
            measureTail();
        seek(0);
    }

    int sampleRate() const override { return m_rate; }
    int channels() const override { return 2; }
    /** The song's frames: its events, then the release of its last notes until they are silent. */
    qint64 frameCount() const override { return m_frameCount; }
    qint64 lengthMs() const override
    {
        return (m_file.lengthUs() + (m_frameCount - m_eventFrames) * 1000000 / m_rate) / 1000;
    }

    bool seek(qint64 frame) override
    {
        m_frame = std::clamp<qint64>(frame, 0, m_frameCount);
        m_next = 0;
        m_released = false;
        m_fading = false;
        if (!m_synth)
            return true;
        m_synth->silence();
        fluid_synth_t *synth = m_synth->get();
        // Programs, controllers and bends set before the new position still hold there, and
        // notes held across it sound again, so a resumed song goes on as it was.
        std::array<std::array<quint8, 128>, 16> held{};
        const std::vector<MidiEvent> &events = m_file.events();
        for (; m_next < events.size() && framesAtUs(events[m_next].timeUs) < m_frame; ++m_next) {
            const MidiEvent &event = events[m_next];
            const quint8 kind = event.status & 0xF0;
            if (kind == 0x90 || kind == 0x80)
                held[event.status & 0x0F][event.data1] = kind == 0x90 ? event.data2 : 0;
            else if (kind != 0xA0)
                send(event);
        }
        // Past the last event the notes have been released; what is left of their release is
        // not played again.
        if (m_frame > m_eventFrames) {
            release();
            return true;
        }
        for (int channel = 0; channel < 16; ++channel) {
            for (int key = 0; key < 128; ++key) {
                if (held[size_t(channel)][size_t(key)])
                    fluid_synth_noteon(synth, channel, key, held[size_t(channel)][size_t(key)]);
            }
        }
        return true;
    }

    qint64 read(float *out, qint64 frames) override
    {
        const qint64 wanted = std::min(frames, m_frameCount - m_frame);
        if (wanted <= 0)
            return 0;
        if (!m_synth) {
            std::fill(out, out + 2 * wanted, 0.0f);
            m_frame += wanted;
            return wanted;
        }
        const std::vector<MidiEvent> &events = m_file.events();
        const qint64 fadeFrom =
            m_frameCount - std::min(m_frameCount - m_eventFrames, tailFadeMs * m_rate / 1000);
        qint64 done = 0;
        while (done < wanted) {
            while (m_next < events.size() && framesAtUs(events[m_next].timeUs) <= m_frame)
                send(events[m_next++]);
            if (m_next == events.size() && m_frame >= m_eventFrames && !m_released)
                release();
            if (m_frame == fadeFrom && m_frame > m_eventFrames)
                m_fading = fluid_synth_get_active_voice_count(m_synth->get()) > 0;
            qint64 until =
                m_next < events.size() ? framesAtUs(events[m_next].timeUs) : m_frameCount;
            if (m_frame < m_eventFrames)
                until = std::min(until, m_eventFrames);
            else if (m_frame < fadeFrom)
                until = std::min(until, fadeFrom);
            const int chunk = int(std::min(wanted - done, until - m_frame));
            float *at = out + 2 * done;
            fluid_synth_write_float(m_synth->get(), chunk, at, 0, 2, at, 1, 2);
            if (m_fading) {
                // The release outlasts the longest tail: it fades out instead of being cut.
                const double span = double(m_frameCount - fadeFrom);
                for (int i = 0; i < chunk; ++i) {
                    const float gain = float(double(m_frameCount - m_frame - i) / span);
                    at[2 * i] *= gain;
                    at[2 * i + 1] *= gain;
                }
            }
            done += chunk;
            m_frame += chunk;
        }
        return done;
    }

private:
    qint64 framesAtUs(qint64 us) const { return (us * m_rate + 999999) / 1000000; }

    /**
     * The song has sent its last event: pedals up and every note released, as a sequencer does
     * at the end of a song, so that what still sounds rings out its release and ends.
     */
    void release()
    {
        fluid_synth_t *synth = m_synth->get();
        for (int channel = 0; channel < 16; ++channel) {
            fluid_synth_cc(synth, channel, 64, 0);
            fluid_synth_cc(synth, channel, 66, 0);
        }
        fluid_synth_all_notes_off(synth, -1);
        m_released = true;
    }

    /**
     * Learns how long the last notes ring after the last event, so the song's length holds its
     * release from the start: plays the song's last moments and counts the time after the end
     * until the synthesiser is silent, at most longestTailMs. It plays them at a low rate,
     * without interpolation or effects, none of which changes how long a voice lasts, so that a
     * click on the song does not wait for it.
     */
    void measureTail()
    {
        fluid_synth_t *synth = m_synth->get();
        const int rate = std::min(m_rate, measuringRate);
        const qint64 fromUs = std::max<qint64>(0, m_file.lengthUs() - tailLookBackMs * 1000);
        setSynthRate(rate);
        // The synthesiser as the song has it at `fromUs`, the events before it sent.
        seek(framesAtUs(fromUs));
        fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_NONE);
        fluid_synth_reverb_on(synth, -1, 0);
        fluid_synth_chorus_on(synth, -1, 0);
        std::vector<float> scratch(2 * 64);
        const auto play = [&](qint64 frames) {
            for (qint64 done = 0; done < frames; done += 64) {
                const int block = int(std::min<qint64>(64, frames - done));
                fluid_synth_write_float(synth, block, scratch.data(), 0, 2, scratch.data(), 1, 2);
            }
        };
        const auto at = [rate](qint64 us) { return (us * rate + 999999) / 1000000; };
        const std::vector<MidiEvent> &events = m_file.events();
        qint64 frame = at(fromUs);
        for (; m_next < events.size(); ++m_next) {
            const qint64 next = at(events[m_next].timeUs);
            play(next - frame);
            frame = std::max(frame, next);
            send(events[m_next]);
        }
        play(at(m_file.lengthUs()) - frame);
        release();
        const qint64 longest = longestTailMs * rate / 1000;
        qint64 tail = 0;
        while (tail < longest && fluid_synth_get_active_voice_count(synth) > 0) {
            play(64);
            tail += 64;
        }
        setSynthRate(m_rate);
        fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_DEFAULT);
        fluid_synth_reverb_on(synth, -1, 1);
        fluid_synth_chorus_on(synth, -1, 1);
        m_frameCount = m_eventFrames +
                       std::min(longestTailMs * m_rate / 1000, (tail * m_rate + rate - 1) / rate);
    }

    void setSynthRate(int rate)
    {
        if (rate == m_synthRate)
            return;
            // Deprecated for rate changes while a song sounds (they click); here nothing sounds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        fluid_synth_set_sample_rate(m_synth->get(), float(rate));
#pragma GCC diagnostic pop
        m_synthRate = rate;
    }

    void send(const MidiEvent &event)
    {
        fluid_synth_t *synth = m_synth->get();
        const int channel = event.status & 0x0F;
        switch (event.status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth, channel, event.data1);
            break;
        case 0x90:
            fluid_synth_noteon(synth, channel, event.data1, event.data2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth, channel, event.data1, event.data2);
            break;
        case 0xB0:
            fluid_synth_cc(synth, channel, event.data1, event.data2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth, channel, event.data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth, channel, event.data1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(synth, channel, event.data1 | event.data2 << 7);
            break;
        case 0xF0: {
            // FluidSynth takes the message without its framing bytes.
            qsizetype size = event.sysex.size() - 1;
            if (size > 0 && quint8(event.sysex.back()) == 0xF7)
                --size;
            if (size > 0)
                fluid_synth_sysex(synth, event.sysex.constData() + 1, int(size), nullptr, nullptr,
                                  nullptr, 0);
            break;
        }
        default:
            break;
        }
    }

    MidiFile m_file;
    int m_rate;
    std::unique_ptr<MidiSynth> m_synth;
    int m_synthRate = 0;
    qint64 m_eventFrames = 0; // up to the last event; the release rings on after it
    qint64 m_frameCount = 0;
    qint64 m_frame = 0;
    size_t m_next = 0;
    bool m_released = false;
    bool m_fading = false;
};

} // namespace

std::unique_ptr<Decoder> openMidiFile(const QString &hostPath, DecoderUse use, int outputRate)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw DecodeError(
            QCoreApplication::translate("platform::MediaPlayer", "the file cannot be read (%1)")
                .arg(file.errorString()));
    }
    if (file.size() > maxFileBytes) {
        throw DecodeError(QCoreApplication::translate("platform::MediaPlayer",
                                                      "it is too large for a MIDI file"));
    }
    const QByteArray bytes = file.readAll();
    std::optional<MidiFile> midi;
    try {
        midi = MidiFile::parse(bytes);
    } catch (const MidiFileError &error) {
        throw DecodeError(error.reason());
    }
    std::unique_ptr<MidiSynth> synth;
    if (use == DecoderUse::Playback)
        synth = std::make_unique<MidiSynth>(outputRate);
    return std::make_unique<MidiDecoder>(std::move(*midi), outputRate, std::move(synth));
}

} // namespace platform

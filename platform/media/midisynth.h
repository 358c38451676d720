#pragma once

#include <fluidsynth.h>
#include <functional>
#include <thread>

namespace platform {

/**
 * A FluidSynth synthesiser with the General MIDI SoundFont loaded. Loading the SoundFont takes
 * long (35-181 ms), so one is loaded ahead at start-up (loadAhead()), and released synthesisers
 * are kept and handed out again, reset, for the next song.
 */
class MidiSynth
{
public:
    /**
     * A synthesiser at `rate`, reset: a kept one, or the one being loaded ahead at that rate
     * (waited for), else one loaded now. Throws DecodeError when no SoundFont is installed.
     */
    explicit MidiSynth(int rate);
    ~MidiSynth();
    MidiSynth(const MidiSynth &) = delete;
    MidiSynth &operator=(const MidiSynth &) = delete;

    fluid_synth_t *get() const { return m_synth; }

    /**
     * Cuts every sound, its reverb tail included, and resets programs and controllers, so
     * nothing of a song before (or of the part before a seek) is heard after.
     */
    void silence();

    /**
     * Starts loading a synthesiser on a thread of its own and returns at once, unless a load
     * ahead is under way. The thread first asks `rateOf` for the rate (which may open the sound
     * output; 0 when there is none), and loads nothing when a synthesiser at that rate is kept.
     * Synthesisers asked for meanwhile wait for it instead of loading a second one. A failure is
     * left for the song that needs the synthesiser to report.
     */
    static void loadAhead(std::function<int()> rateOf);

    /** How many times the process has loaded the SoundFont, and on which thread it did last. */
    struct Loads
    {
        int count = 0;
        std::thread::id lastThread;
    };
    static Loads loads();

private:
    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
    int m_rate = 0;
};

} // namespace platform

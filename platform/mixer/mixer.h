#pragma once

#include <QtGlobal>
#include <memory>

namespace platform {

/**
 * The speaker volume control of mixer device 0, on the program's 0 ... 65535 scale.
 *
 * With nothing open (open() not called, open() returned false, or after close()), volume() is 0
 * and setVolume() does nothing. No operation throws.
 */
class Mixer
{
public:
    static constexpr quint32 MaxVolume = 65535;

    virtual ~Mixer() = default;

    /**
     * Opens mixer device 0 and looks for the speaker line's volume control. Returns true when one
     * was found; false when there is none (no sound card, no such control, no sound server).
     * Returns within a bounded time, also when a sound server is configured but does not answer.
     */
    virtual bool open() = 0;
    virtual void close() = 0;

    /** The current volume, the loudest channel's, 0 ... 65535. */
    virtual quint32 volume() const = 0;
    /** Sets every channel to `value`; values above 65535 are taken as 65535. */
    virtual void setVolume(quint32 value) = 0;

    /**
     * The factor a sound started now must be scaled by to be heard at the volume asked for: below
     * 1 while a value below the last one written is still on its way to the control, else 1. A
     * mixer that writes at once answers 1. Asked on the sound output's thread too, so it never
     * blocks.
     */
    virtual float pendingGain() const { return 1.0f; }

    /**
     * Whether the control has gone away while open (its sound server ended): writes no longer
     * reach anything, and only a new open() may find the control again. Never blocks.
     */
    virtual bool lost() const { return false; }
};

/**
 * The desktop's master volume: ALSA's `default` card, simple element `Master`, playback volume
 * (on a card without `Master`, the element chooseVolumeElement() picks: `PCM`, `Speaker`, ...).
 * On PulseAudio and PipeWire desktops that is the sound server's volume of the default sink.
 * Writes go to the server in the background (see BackgroundMixer): each is a round trip; a
 * server that went away and came back is found again at the next write.
 */
std::unique_ptr<Mixer> createSystemMixer();

} // namespace platform

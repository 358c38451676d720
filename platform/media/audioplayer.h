#pragma once

#include "platform/media/mediaplayer.h"

#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class WinPath;

/**
 * The real player: streams the file (WAV, MP3, FLAC, Ogg through libsndfile, MIDI through
 * FluidSynth) to the process's sound output, which is opened on the first open(); play() starts
 * a stream of the output when none runs. Its position counts the frames handed to the output.
 * `paths` must outlive the player.
 */
std::unique_ptr<MediaPlayer> createAudioPlayer(const WinPath &paths);

/**
 * The same, with a song started by play() scaled by `startGain` until it answers 1: so that it
 * is heard at the volume asked for with it, not louder, while a lower volume is still on its way
 * to the sound server. `startGain` is asked for each buffer on the output's thread and must not
 * block; it must outlive the player.
 */
std::unique_ptr<MediaPlayer> createAudioPlayer(const WinPath &paths,
                                               std::function<float()> startGain);

/**
 * Starts the sound output now, on a thread of its own, and then loads the MIDI SoundFont at its
 * rate, so that neither the first song nor the first MIDI song waits for them. Returns at once.
 * A failure is left for the first open() to report.
 */
void openSoundOutputEarly();

/** Buffers the output asked a playing song for and found not yet decoded, since the start. */
quint64 outputUnderruns();

/**
 * Closes the sound output's streams and stops the sound library, waiting at most `deadline`.
 * False when the output is still inside the library then (a sound server that hangs): the
 * process must then not run its static destructors under it.
 */
bool closeSoundOutput(std::chrono::milliseconds deadline);

} // namespace platform

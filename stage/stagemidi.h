#pragma once

#include "platform/midi/midiinput.h"

#include <QObject>

namespace platform {
class ProfileStore;
}

namespace stage {

class StageControl;

/**
 * The MIDI input of hands-free control. It is opened only once MIDI has a part to play: at start
 * when a MIDI binding is stored, or when the Stage dialog opens (to list the inputs and to learn).
 * From then on it stays open, so a controller plugged in mid-show is found. A program that nobody
 * set up for MIDI shows no MIDI port to the system.
 *
 * [Stage] MidiSystem chooses the MIDI system: "ALSA" (the sequencer), "JACK", or anything else for
 * the automatic choice.
 */
class StageMidi : public QObject
{
public:
    StageMidi(StageControl &control, platform::ProfileStore &profiles);

    /** Opens the input unless it is open or opening already. */
    void open();
    platform::MidiInput &input() { return m_input; }

private:
    /** The sources found, or while there are none, the input's state in words. */
    void showInputs();

    StageControl &m_control;
    platform::MidiInput m_input;
    platform::MidiInput::Backend m_backend = platform::MidiInput::Backend::Automatic;
};

} // namespace stage

#pragma once

#include <QMetaType>

namespace platform {

/**
 * A MIDI message a controller sent, as the hands-free bindings see it. Only the kinds a pedal,
 * pad or foot controller sends for a "press" are kept; everything else is dropped at the input.
 */
struct MidiMessage
{
    enum class Kind { NoteOn, NoteOff, ControlChange, ProgramChange };

    Kind kind = Kind::NoteOn;
    int channel = 1; ///< 1-16
    int number = 0;  ///< the note, the controller or the program, 0-127
    int value = 0;   ///< the velocity or the controller's value, 0-127; 0 for a program change

    friend bool operator==(const MidiMessage &, const MidiMessage &) = default;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::MidiMessage)

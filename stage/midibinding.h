#pragma once

#include "platform/midi/midimessage.h"

#include <QString>
#include <optional>

namespace stage {

/**
 * The MIDI message a binding waits for: a note, a controller or a program, on one channel or on
 * any. ProgramSelectsSong stands for every program change of its channel(s): program p starts
 * song p+1. In the settings file: "note:1:60", "cc:any:64", "pc:2:5", "pc:any".
 */
struct MidiBinding
{
    enum class Kind { None, Note, Control, Program, ProgramSelectsSong };

    Kind kind = Kind::None;
    int channel = 0; ///< 1-16, 0 for any channel
    int number = 0;  ///< the note, controller or program, 0-127

    bool isNull() const { return kind == Kind::None; }
    QString toText() const;
    /** Nothing when the text is not one of the forms above (an empty text is an empty binding). */
    static std::optional<MidiBinding> fromText(QStringView text);
    /** How the Stage dialog shows it: "Note 60, channel 1". */
    QString displayText() const;

    /** Whether one message could trigger both bindings (their channels meet, their messages match).
     */
    bool overlaps(const MidiBinding &other) const;
    /** Whether a press (see MidiMatcher) of this message triggers the binding. */
    bool matches(const platform::MidiMessage &press) const;
    /** The binding learning a press makes: exactly that message, on its channel or on any. */
    static MidiBinding fromPress(const platform::MidiMessage &press, bool anyChannel);

    friend bool operator==(const MidiBinding &, const MidiBinding &) = default;
};

} // namespace stage

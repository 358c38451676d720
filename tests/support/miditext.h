#pragma once

#include "platform/midi/midimessage.h"

#include <QString>

/** "note on ch10 36 90": a MIDI message as the tests compare and print it. */
inline QString describe(const platform::MidiMessage &message)
{
    static const char *const kinds[] = {"note on", "note off", "control change", "program change"};
    return QStringLiteral("%1 ch%2 %3 %4")
        .arg(QLatin1String(kinds[int(message.kind)]))
        .arg(message.channel)
        .arg(message.number)
        .arg(message.value);
}

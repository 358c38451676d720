#include "platform/midi/midibytes.h"

namespace platform {

std::optional<MidiMessage> decodeMidiMessage(const unsigned char *bytes, std::size_t size)
{
    if (size < 2)
        return std::nullopt;
    const unsigned status = bytes[0];
    const int channel = int(status & 0x0F) + 1;
    // A data byte with its top bit set is a status byte: the message before it was cut short.
    if ((bytes[1] & 0x80) != 0 || (size > 2 && (bytes[2] & 0x80) != 0 && (status & 0xF0) != 0xC0))
        return std::nullopt;
    const int data1 = bytes[1];
    switch (status & 0xF0) {
    case 0x80:
        if (size < 3)
            return std::nullopt;
        return MidiMessage{MidiMessage::Kind::NoteOff, channel, data1, bytes[2]};
    case 0x90: {
        if (size < 3)
            return std::nullopt;
        const int velocity = bytes[2];
        return MidiMessage{velocity == 0 ? MidiMessage::Kind::NoteOff : MidiMessage::Kind::NoteOn,
                           channel, data1, velocity};
    }
    case 0xB0:
        if (size < 3)
            return std::nullopt;
        return MidiMessage{MidiMessage::Kind::ControlChange, channel, data1, bytes[2]};
    case 0xC0:
        return MidiMessage{MidiMessage::Kind::ProgramChange, channel, data1, 0};
    default:
        return std::nullopt;
    }
}

} // namespace platform

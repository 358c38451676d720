#include "stage/midipresses.h"

namespace stage {

using platform::MidiMessage;

bool MidiPresses::isPress(const MidiMessage &message)
{
    if (message.channel < 1 || message.channel > 16 || message.number < 0 || message.number > 127)
        return false;
    switch (message.kind) {
    case MidiMessage::Kind::NoteOn:
        return message.value > 0;
    case MidiMessage::Kind::NoteOff:
        return false;
    case MidiMessage::Kind::ProgramChange:
        return true;
    case MidiMessage::Kind::ControlChange: {
        const std::size_t slot =
            std::size_t(message.channel - 1) * 128 + std::size_t(message.number);
        const bool down = message.value >= 64;
        const bool wasDown = m_controllerDown.test(slot);
        m_controllerDown.set(slot, down);
        return down && !wasDown;
    }
    }
    return false;
}

} // namespace stage

#pragma once

#include "platform/midi/midimessage.h"

#include <bitset>

namespace stage {

/**
 * Tells a controller's presses from its releases. A Note On with a velocity above 0 is a press
 * (velocity 0 is a note off); a Control Change at 64 or above is a press, and the same controller
 * on the same channel must fall below 64 before it presses again, so a pedal that sends a stream
 * of values while it goes down presses once. Every program change is a press.
 */
class MidiPresses
{
public:
    /** Whether the message is a press; follows each controller's up and down state. */
    bool isPress(const platform::MidiMessage &message);

private:
    std::bitset<16 * 128> m_controllerDown;
};

} // namespace stage

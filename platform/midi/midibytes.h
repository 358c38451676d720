#pragma once

#include "platform/midi/midimessage.h"

#include <cstddef>
#include <optional>

namespace platform {

/**
 * The message a controller's bytes carry, or nothing for the kinds the bindings never use (clock,
 * active sensing, system exclusive, pitch bend, aftertouch) and for bytes that are no complete
 * message. The status byte alone decides, so a clock at 24 per beat costs a comparison or two.
 * A Note On with velocity 0 is a Note Off, as controllers send it under running status.
 */
std::optional<MidiMessage> decodeMidiMessage(const unsigned char *bytes, std::size_t size);

} // namespace platform

#pragma once

#include <memory>

struct mpg123_handle_struct;

namespace platform {

/** Deletes a libmpg123 handle, closing its stream. */
struct Mpg123Deleter
{
    void operator()(mpg123_handle_struct *handle) const;
};

/** A libmpg123 handle, owned. */
using Mpg123Handle = std::unique_ptr<mpg123_handle_struct, Mpg123Deleter>;

/**
 * A new handle set up as every reader of MPEG audio here uses it: float samples, the encoder's
 * delay and padding removed, and enough frames decoded ahead of a seek to fill the Layer III bit
 * reservoir. Decoder and length scan share it, so the scan counts exactly what the decoder gives.
 * Null when the library cannot make one.
 */
Mpg123Handle newMpg123Handle();

} // namespace platform

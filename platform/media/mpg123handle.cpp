#include "platform/media/mpg123handle.h"

#include <mpg123.h>
#include <mutex>

namespace platform {

namespace {

/**
 * Frames decoded before a seek's target. A Layer III frame may take its data from up to 511
 * bytes (MPEG-1) or 255 bytes (MPEG-2 and 2.5) of the frames before it, and the frame just before
 * overlaps it; at 16 kbit/s and 24 kHz those bytes span a dozen frames. The library's default (4)
 * leaves low-rate songs with damaged frames after a seek.
 */
constexpr long seekPrimingFrames = 25;

} // namespace

void Mpg123Deleter::operator()(mpg123_handle_struct *handle) const
{
    mpg123_delete(handle);
}

Mpg123Handle newMpg123Handle()
{
    // Needed by libraries before 1.27, harmless after; once per process.
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    Mpg123Handle handle(mpg123_new(nullptr, &error));
    if (!handle)
        return handle;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS, 0);
    mpg123_param(handle.get(), MPG123_PREFRAMES, seekPrimingFrames, 0);
    // Every rate and both channel layouts as float: the file's own format is taken as it is.
    mpg123_format_none(handle.get());
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    return handle;
}

} // namespace platform

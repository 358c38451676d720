#pragma once

#include "platform/media/decoder.h"

namespace platform {

/**
 * MPEG audio (Layer I, II and III: .mp3 files) through libmpg123, streamed. Its length starts
 * as the file's own claim (exact with a Xing/Info header, an estimate without) and becomes the
 * exact sample count once a scan of the file's frames is done: in the background for playback,
 * before returning for a probe.
 */
std::unique_ptr<Decoder> openMpegAudio(const QString &hostPath, DecoderUse use);

} // namespace platform

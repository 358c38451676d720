#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

/** The file begins as a sound file of a known kind does (a container's magic, an ID3 tag or MPEG
 * sync). */
bool startsLikeSound(const QString &hostPath);

/** The first bytes are an ID3v2 tag or an MPEG audio frame header (Layer I, II or III). */
bool looksLikeMpegAudio(const QByteArray &head);

/** The first bytes are a container libsndfile reads (WAV, RF64, AIFF, FLAC, Ogg). */
bool looksLikeSoundContainer(const QByteArray &head);

} // namespace platform

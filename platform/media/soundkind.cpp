#include "platform/media/soundkind.h"

#include <QFile>

namespace platform {

bool looksLikeMpegAudio(const QByteArray &head)
{
    if (head.startsWith("ID3"))
        return true;
    // Frame sync, a valid version (not the reserved 01) and a layer (not the reserved 00).
    if (head.size() < 2 || quint8(head[0]) != 0xFF || (quint8(head[1]) & 0xE0) != 0xE0)
        return false;
    return (quint8(head[1]) & 0x18) != 0x08 && (quint8(head[1]) & 0x06) != 0;
}

bool looksLikeSoundContainer(const QByteArray &head)
{
    for (const char *magic : {"RIFF", "RF64", "FORM", "fLaC", "OggS"}) {
        if (head.startsWith(magic))
            return true;
    }
    return false;
}

bool startsLikeSound(const QString &hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return looksLikeSoundContainer(head) || head.startsWith("ID3") ||
           (head.size() >= 2 && quint8(head[0]) == 0xFF && (quint8(head[1]) & 0xE0) == 0xE0);
}

} // namespace platform

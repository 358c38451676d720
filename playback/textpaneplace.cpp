#include "playback/textpaneplace.h"

#include <algorithm>

QRect textPaneBounds(const QRect &windowBounds)
{
    return {25, 88, std::max(0, windowBounds.width() - 50),
            std::max(0, windowBounds.height() - 128)};
}

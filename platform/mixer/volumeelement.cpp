#include "platform/mixer/volumeelement.h"

namespace platform {

int chooseVolumeElement(const std::vector<MixerElementInfo> &elements)
{
    for (const std::string &name : volumeElementOrder()) {
        int best = -1;
        for (int i = 0; i < int(elements.size()); ++i) {
            const MixerElementInfo &element = elements[size_t(i)];
            if (element.playbackVolume && element.name == name &&
                (best < 0 || element.index < elements[size_t(best)].index)) {
                best = i;
            }
        }
        if (best >= 0)
            return best;
    }
    // A single playback volume, as a USB interface names it after the device, is the only one
    // that can drive the output.
    int only = -1;
    for (int i = 0; i < int(elements.size()); ++i) {
        if (!elements[size_t(i)].playbackVolume)
            continue;
        if (only >= 0)
            return -1;
        only = i;
    }
    return only;
}

} // namespace platform

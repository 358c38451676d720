#pragma once

#include <string>
#include <vector>

namespace platform {

/** A simple mixer element of a card, as the choice of the volume control sees it. */
struct MixerElementInfo
{
    std::string name;
    unsigned index = 0;
    bool playbackVolume = false; // has a playback volume with a usable range
};

/**
 * The names of the elements that drive a card's output, most general first: `Master` on
 * PulseAudio, PipeWire and most sound cards; `PCM` on many USB interfaces and older boards;
 * `Speaker` and `Headphone` on USB speakers, headsets and single-board computers; `Digital` on
 * DAC boards; `Front` on cards whose outputs are volumes per channel pair.
 */
inline const std::vector<std::string> &volumeElementOrder()
{
    static const std::vector<std::string> order{"Master",    "PCM",     "Speaker",
                                                "Headphone", "Digital", "Front"};
    return order;
}

/**
 * The element whose playback volume is the speaker volume: the first name of
 * volumeElementOrder() that the card has with a playback volume (index 0 before others of the
 * name), else the card's only playback volume when it has just one (a USB interface's volume
 * named after the device); -1 when there is none, or several that none of the names tell apart.
 */
int chooseVolumeElement(const std::vector<MixerElementInfo> &elements);

} // namespace platform

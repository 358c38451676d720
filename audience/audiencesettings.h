#pragma once

#include <QString>

namespace platform {
class ProfileStore;
}

/**
 * What the audience screen shows and where, as kept in section [Audience] of pelcor.ini.
 * Off by default: without that section the program shows nothing beyond its own window.
 */
struct AudienceSettings
{
    enum class Colours { WhiteOnBlack, Own };

    static constexpr int MinFontPercent = 50;
    static constexpr int MaxFontPercent = 400;
    static constexpr int FontPercentStep = 10;

    bool on = false;
    /** QScreen::name() of the chosen screen; empty: the first screen the main window is not on. */
    QString screen;
    /** The words' size against the base the window's width gives. */
    int fontPercent = 100;
    Colours colours = Colours::WhiteOnBlack;

    /** The stored settings; a missing or unreadable value gives its default, a size out of range
     * the nearest size allowed. */
    static AudienceSettings read(platform::ProfileStore &profiles);
    /** Writes all four keys; a refused write throws the settings file's "Unable to write to". */
    void write(platform::ProfileStore &profiles) const;
    /** Writes only On, as the on/off key does. */
    void writeOn(platform::ProfileStore &profiles) const;

    bool operator==(const AudienceSettings &) const = default;
};

#include "audience/audiencesettings.h"

#include "platform/inifile.h"

#include <algorithm>

namespace {

const QString settingsFile = QStringLiteral("pelcor.ini");
constexpr QStringView section = u"Audience";
const QString ownColours = QStringLiteral("Own");
const QString whiteOnBlack = QStringLiteral("White");

} // namespace

AudienceSettings AudienceSettings::read(platform::ProfileStore &profiles)
{
    const platform::IniFile file(profiles, settingsFile);
    AudienceSettings settings;
    settings.on = file.readInteger(section, u"On", 0) == 1;
    settings.screen = file.readString(section, u"Screen", QString());
    settings.fontPercent =
        std::clamp(file.readInteger(section, u"FontSize", 100), MinFontPercent, MaxFontPercent);
    settings.colours = file.readString(section, u"Colours", whiteOnBlack)
                                   .compare(ownColours, Qt::CaseInsensitive) == 0
                           ? Colours::Own
                           : Colours::WhiteOnBlack;
    return settings;
}

void AudienceSettings::write(platform::ProfileStore &profiles) const
{
    const platform::IniFile file(profiles, settingsFile);
    file.writeInteger(section, u"On", on ? 1 : 0);
    file.writeString(section, u"Screen", screen);
    file.writeInteger(section, u"FontSize", fontPercent);
    file.writeString(section, u"Colours", colours == Colours::Own ? ownColours : whiteOnBlack);
}

void AudienceSettings::writeOn(platform::ProfileStore &profiles) const
{
    platform::IniFile(profiles, settingsFile).writeInteger(section, u"On", on ? 1 : 0);
}

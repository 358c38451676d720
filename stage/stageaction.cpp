#include "stage/stageaction.h"

#include "kit/kitformat.h"

namespace stage {

namespace {

struct Named
{
    Command command;
    const char *settingsName;
    const char *title;
};

// The fixed actions; songs and themes are numbered after them.
constexpr Named named[] = {
    {Command::PlayStop, "PlayStop", "Play / stop"},
    {Command::PlayFromStart, "PlayFromStart", "Play from the start"},
    {Command::FadeOut, "FadeOut", "Fade out"},
    {Command::FadeIn, "FadeIn", "Fade in"},
    {Command::VolumeUp, "VolumeUp", "Volume up"},
    {Command::VolumeDown, "VolumeDown", "Volume down"},
    {Command::NextSong, "NextSong", "Next song"},
    {Command::PreviousSong, "PreviousSong", "Previous song"},
    {Command::WordsDown, "WordsDown", "Words: one screen down"},
    {Command::WordsUp, "WordsUp", "Words: one screen up"},
    {Command::WordsTop, "WordsTop", "Words: back to the top"},
    {Command::ShowBoard, "ShowBoard", "Show the board"},
    {Command::ShowWords, "ShowWords", "Show the words"},
    {Command::AudienceScreen, "AudienceScreen", "Audience screen on / off"},
    {Command::SongByProgram, "SongByProgram", "Program change selects the song"},
};

const Named &find(Command command)
{
    for (const Named &entry : named)
        if (entry.command == command)
            return entry;
    Q_UNREACHABLE();
}

} // namespace

QString Action::settingsName() const
{
    if (command == Command::Song)
        return QStringLiteral("Song%1").arg(number);
    if (command == Command::Theme)
        return QStringLiteral("Theme%1").arg(number);
    return QLatin1String(find(command).settingsName);
}

QString Action::title() const
{
    if (command == Command::Song)
        return QStringLiteral("Song %1").arg(number);
    if (command == Command::Theme)
        return QStringLiteral("Theme %1").arg(number);
    return QLatin1String(find(command).title);
}

const QList<Action> &allActions()
{
    static const QList<Action> actions = [] {
        QList<Action> list;
        for (const Named &entry : named)
            list.append({entry.command, 0});
        for (int song = 1; song <= kit::SongCount; ++song)
            list.append({Command::Song, song});
        for (int theme = 1; theme <= kit::ThemeCount; ++theme)
            list.append({Command::Theme, theme});
        return list;
    }();
    return actions;
}

int actionIndex(Action action)
{
    return int(allActions().indexOf(action));
}

} // namespace stage

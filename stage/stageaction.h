#pragma once

#include <QList>
#include <QString>

namespace stage {

/** What a binding does; Song and Theme carry a number. */
enum class Command {
    PlayStop,
    PlayFromStart,
    FadeOut,
    FadeIn,
    VolumeUp,
    VolumeDown,
    NextSong,
    PreviousSong,
    WordsDown,
    WordsUp,
    WordsTop,
    ShowBoard,
    ShowWords,
    AudienceScreen,
    SongByProgram, ///< MIDI only: program change p starts song p+1
    Song,
    Theme,
};

/** One action a key or a MIDI message can be bound to. */
struct Action
{
    Command command = Command::PlayStop;
    int number = 0; ///< the song (1-50) or theme (1-20)

    /** Its name in the settings file ("NextSong", "Song7", "Theme3"). */
    QString settingsName() const;
    /** Its name in the Stage dialog. */
    QString title() const;

    friend bool operator==(const Action &, const Action &) = default;
};

/**
 * Every action, in the order the Stage dialog lists them: the transport and the words first,
 * then the 50 songs and the 20 themes. A binding refers to an action by its index here.
 */
const QList<Action> &allActions();

/** The index of an action in allActions(), or -1. */
int actionIndex(Action action);

} // namespace stage

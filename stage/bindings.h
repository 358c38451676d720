#pragma once

#include "stage/midibinding.h"

#include <QKeySequence>
#include <QList>
#include <QStringList>
#include <optional>

class QKeyEvent;
namespace platform {
class ProfileStore;
}

namespace stage {

/** The key and the MIDI message bound to one action; either may be empty. */
struct Binding
{
    QKeySequence key;
    MidiBinding midi;
    friend bool operator==(const Binding &, const Binding &) = default;
};

/**
 * The bindings of every action (indexed as allActions()), with the rule that one key or one MIDI
 * message never triggers two actions. Stored in pelcor.ini, section [Stage], two keys per action:
 * "<Action>.Key" in QKeySequence's portable text and "<Action>.Midi" as MidiBinding writes it.
 */
class Bindings
{
public:
    Bindings();

    const Binding &at(int action) const { return m_bindings.at(action); }
    bool isEmpty() const;

    /** The action another than `action` that already holds this key, or nothing. */
    std::optional<int> keyHolder(const QKeySequence &key, int action = -1) const;
    std::optional<int> midiHolder(const MidiBinding &midi, int action = -1) const;

    /**
     * Binds the key or the MIDI message to the action, unless another action holds it: then
     * nothing changes and the text says why. Empty on success.
     */
    QString bindKey(int action, const QKeySequence &key);
    QString bindMidi(int action, const MidiBinding &midi);
    void clear(int action);

    /** The action a key press triggers (modifiers included), or nothing. */
    std::optional<int> actionForKey(const QKeySequence &key) const;
    /** The action a MIDI press triggers, or nothing; program changes that select a song give the
     * song. */
    std::optional<int> actionForMidi(const platform::MidiMessage &press) const;

    /**
     * Reads the [Stage] section. A value that cannot be read, or that another action holds
     * already, is left out and named in the returned list.
     */
    static Bindings read(platform::ProfileStore &profiles, const QString &fileName,
                         QStringList *problems);
    /** Writes the keys whose value differs from the file's; an unbound action is written empty. */
    void write(platform::ProfileStore &profiles, const QString &fileName) const;

    friend bool operator==(const Bindings &, const Bindings &) = default;

private:
    QList<Binding> m_bindings;
};

/** The key and modifiers a press makes; empty for a modifier key alone. */
QKeySequence pressedKey(const QKeyEvent &event);

/** "PgDown", "Ctrl+Shift+F5": how the dialog and the messages show a key. */
QString keyText(const QKeySequence &key);

} // namespace stage

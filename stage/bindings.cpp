#include "stage/bindings.h"

#include "platform/inifile.h"
#include "stage/stageaction.h"

#include <QKeyEvent>

namespace stage {

namespace {

const QString section = QStringLiteral("Stage");

QString keyName(int action)
{
    return allActions().at(action).settingsName() + QStringLiteral(".Key");
}
QString midiName(int action)
{
    return allActions().at(action).settingsName() + QStringLiteral(".Midi");
}

// A single key with its modifiers: the only kind of sequence a press makes.
std::optional<QKeySequence> parseKey(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QKeySequence();
    const QKeySequence key = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    if (key.count() != 1 || key[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return key;
}

// Modifier keys alone never trigger, and the keypad's own flag stays (a keypad's 1 is not the 1
// key).
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock ||
           key == Qt::Key_NumLock || key == Qt::Key_unknown;
}

} // namespace

QKeySequence pressedKey(const QKeyEvent &event)
{
    if (isModifierKey(event.key()))
        return {};
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::GroupSwitchModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(event.key())));
}

QString keyText(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

Bindings::Bindings() : m_bindings(allActions().size()) {}

bool Bindings::isEmpty() const
{
    return std::all_of(m_bindings.begin(), m_bindings.end(), [](const Binding &binding) {
        return binding.key.isEmpty() && binding.midi.isNull();
    });
}

std::optional<int> Bindings::keyHolder(const QKeySequence &key, int action) const
{
    if (key.isEmpty())
        return std::nullopt;
    for (int other = 0; other < m_bindings.size(); ++other)
        if (other != action && m_bindings[other].key == key)
            return other;
    return std::nullopt;
}

std::optional<int> Bindings::midiHolder(const MidiBinding &midi, int action) const
{
    for (int other = 0; other < m_bindings.size(); ++other)
        if (other != action && m_bindings[other].midi.overlaps(midi))
            return other;
    return std::nullopt;
}

QString Bindings::bindKey(int action, const QKeySequence &key)
{
    if (const auto holder = keyHolder(key, action))
        return QStringLiteral("%1 is already bound to \"%2\". Clear it there first.")
            .arg(keyText(key), allActions().at(*holder).title());
    m_bindings[action].key = key;
    return {};
}

QString Bindings::bindMidi(int action, const MidiBinding &midi)
{
    const bool selectsSongs = allActions().at(action).command == Command::SongByProgram;
    if (selectsSongs != (midi.kind == MidiBinding::Kind::ProgramSelectsSong))
        return selectsSongs ? QStringLiteral("\"%1\" takes a program change only.")
                                  .arg(allActions().at(action).title())
                            : QStringLiteral("Only \"%1\" takes every program change.")
                                  .arg(Action{Command::SongByProgram}.title());
    if (const auto holder = midiHolder(midi, action))
        return QStringLiteral("%1 is already bound to \"%2\". Clear it there first.")
            .arg(midi.displayText(), allActions().at(*holder).title());
    m_bindings[action].midi = midi;
    return {};
}

void Bindings::clear(int action)
{
    m_bindings[action] = Binding{};
}

std::optional<int> Bindings::actionForKey(const QKeySequence &key) const
{
    return keyHolder(key);
}

std::optional<int> Bindings::actionForMidi(const platform::MidiMessage &press) const
{
    for (int action = 0; action < m_bindings.size(); ++action) {
        const MidiBinding &midi = m_bindings[action].midi;
        if (!midi.matches(press))
            continue;
        if (midi.kind != MidiBinding::Kind::ProgramSelectsSong)
            return action;
        const int song = press.number + 1;
        if (const int index = actionIndex({Command::Song, song}); index >= 0)
            return index;
        return std::nullopt;
    }
    return std::nullopt;
}

Bindings Bindings::read(platform::ProfileStore &profiles, const QString &fileName,
                        QStringList *problems)
{
    const platform::IniFile settings(profiles, fileName);
    Bindings bindings;
    const auto report = [problems](const QString &name, const QString &value, const QString &why) {
        if (problems)
            problems->append(QStringLiteral("%1=%2 %3").arg(name, value, why));
    };
    for (int action = 0; action < bindings.m_bindings.size(); ++action) {
        const QString keyValue = settings.readString(section, keyName(action), QString());
        if (const auto key = parseKey(keyValue)) {
            if (!bindings.bindKey(action, *key).isEmpty())
                report(keyName(action), keyValue, QStringLiteral("is bound twice"));
        } else {
            report(keyName(action), keyValue, QStringLiteral("is no key"));
        }
        const QString midiValue = settings.readString(section, midiName(action), QString());
        if (const auto midi = MidiBinding::fromText(midiValue)) {
            if (!midi->isNull() && !bindings.bindMidi(action, *midi).isEmpty())
                report(midiName(action), midiValue,
                       QStringLiteral("is bound twice or does not fit"));
        } else {
            report(midiName(action), midiValue, QStringLiteral("is no MIDI message"));
        }
    }
    return bindings;
}

void Bindings::write(platform::ProfileStore &profiles, const QString &fileName) const
{
    const platform::IniFile settings(profiles, fileName);
    // A missing key and an empty one read alike; only real changes touch the file.
    const auto put = [&](const QString &name, const QString &value) {
        if (settings.readString(section, name, QString()) != value)
            settings.writeString(section, name, value);
    };
    for (int action = 0; action < m_bindings.size(); ++action) {
        put(keyName(action), m_bindings[action].key.toString(QKeySequence::PortableText));
        put(midiName(action), m_bindings[action].midi.toText());
    }
}

} // namespace stage

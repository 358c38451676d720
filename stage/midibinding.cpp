#include "stage/midibinding.h"

#include <QStringList>

namespace stage {

using platform::MidiMessage;

namespace {

QString kindWord(MidiBinding::Kind kind)
{
    switch (kind) {
    case MidiBinding::Kind::Note:
        return QStringLiteral("note");
    case MidiBinding::Kind::Control:
        return QStringLiteral("cc");
    case MidiBinding::Kind::Program:
    case MidiBinding::Kind::ProgramSelectsSong:
        return QStringLiteral("pc");
    case MidiBinding::Kind::None:
        break;
    }
    return {};
}

std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

bool channelsMeet(int a, int b)
{
    return a == 0 || b == 0 || a == b;
}

bool programKind(MidiBinding::Kind kind)
{
    return kind == MidiBinding::Kind::Program || kind == MidiBinding::Kind::ProgramSelectsSong;
}

} // namespace

QString MidiBinding::toText() const
{
    if (kind == Kind::None)
        return {};
    const QString channelText = channel == 0 ? QStringLiteral("any") : QString::number(channel);
    QString text = kindWord(kind) + u':' + channelText;
    if (kind != Kind::ProgramSelectsSong)
        text += u':' + QString::number(number);
    return text;
}

std::optional<MidiBinding> MidiBinding::fromText(QStringView text)
{
    const QString trimmed = text.trimmed().toString().toLower();
    if (trimmed.isEmpty())
        return MidiBinding{};
    const QStringList parts = trimmed.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    MidiBinding binding;
    if (parts[0] == QStringLiteral("note"))
        binding.kind = Kind::Note;
    else if (parts[0] == QStringLiteral("cc"))
        binding.kind = Kind::Control;
    else if (parts[0] == QStringLiteral("pc"))
        binding.kind = parts.size() == 2 ? Kind::ProgramSelectsSong : Kind::Program;
    else
        return std::nullopt;
    if (parts.size() == 2 && binding.kind != Kind::ProgramSelectsSong)
        return std::nullopt;
    if (parts[1] != QStringLiteral("any")) {
        const auto channel = stage::number(parts[1], 1, 16);
        if (!channel)
            return std::nullopt;
        binding.channel = *channel;
    }
    if (parts.size() == 3) {
        const auto value = stage::number(parts[2], 0, 127);
        if (!value)
            return std::nullopt;
        binding.number = *value;
    }
    return binding;
}

QString MidiBinding::displayText() const
{
    QString text;
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Note:
        text = QStringLiteral("Note %1").arg(number);
        break;
    case Kind::Control:
        text = QStringLiteral("Controller %1").arg(number);
        break;
    case Kind::Program:
        text = QStringLiteral("Program %1").arg(number);
        break;
    case Kind::ProgramSelectsSong:
        text = QStringLiteral("Any program");
        break;
    }
    return text + (channel == 0 ? QStringLiteral(", any channel")
                                : QStringLiteral(", channel %1").arg(channel));
}

bool MidiBinding::overlaps(const MidiBinding &other) const
{
    if (isNull() || other.isNull() || !channelsMeet(channel, other.channel))
        return false;
    if (programKind(kind) && programKind(other.kind))
        return kind == Kind::ProgramSelectsSong || other.kind == Kind::ProgramSelectsSong ||
               number == other.number;
    return kind == other.kind && number == other.number;
}

bool MidiBinding::matches(const MidiMessage &press) const
{
    if (!channelsMeet(channel, press.channel))
        return false;
    switch (kind) {
    case Kind::Note:
        return press.kind == MidiMessage::Kind::NoteOn && press.number == number;
    case Kind::Control:
        return press.kind == MidiMessage::Kind::ControlChange && press.number == number;
    case Kind::Program:
        return press.kind == MidiMessage::Kind::ProgramChange && press.number == number;
    case Kind::ProgramSelectsSong:
        return press.kind == MidiMessage::Kind::ProgramChange;
    case Kind::None:
        break;
    }
    return false;
}

MidiBinding MidiBinding::fromPress(const MidiMessage &press, bool anyChannel)
{
    MidiBinding binding;
    switch (press.kind) {
    case MidiMessage::Kind::NoteOn:
        binding.kind = Kind::Note;
        break;
    case MidiMessage::Kind::ControlChange:
        binding.kind = Kind::Control;
        break;
    case MidiMessage::Kind::ProgramChange:
        binding.kind = Kind::Program;
        break;
    case MidiMessage::Kind::NoteOff:
        return {};
    }
    binding.channel = anyChannel ? 0 : press.channel;
    binding.number = press.number;
    return binding;
}

} // namespace stage

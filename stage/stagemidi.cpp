#include "stage/stagemidi.h"

#include "platform/inifile.h"
#include "stage/stageaction.h"
#include "stage/stagecontrol.h"

namespace stage {

namespace {

bool hasMidiBinding(const Bindings &bindings)
{
    for (int action = 0; action < allActions().size(); ++action) {
        if (!bindings.at(action).midi.isNull())
            return true;
    }
    return false;
}

platform::MidiInput::Backend chosenSystem(platform::ProfileStore &profiles)
{
    const platform::IniFile settings(profiles, QStringLiteral("pelcor.ini"));
    const QString system = settings.readString(u"Stage", u"MidiSystem", QString()).trimmed();
    if (system.compare(QLatin1String("ALSA"), Qt::CaseInsensitive) == 0)
        return platform::MidiInput::Backend::AlsaSequencer;
    if (system.compare(QLatin1String("JACK"), Qt::CaseInsensitive) == 0)
        return platform::MidiInput::Backend::Jack;
    return platform::MidiInput::Backend::Automatic;
}

} // namespace

StageMidi::StageMidi(StageControl &control, platform::ProfileStore &profiles)
    : m_control(control), m_backend(chosenSystem(profiles))
{
    connect(&m_input, &platform::MidiInput::received, &m_control, &StageControl::midiReceived);
    connect(&m_input, &platform::MidiInput::sourcesChanged, this, &StageMidi::showInputs);
    connect(&m_input, &platform::MidiInput::stateChanged, this, &StageMidi::showInputs);
    connect(&m_control, &StageControl::formOpening, this, &StageMidi::open);
    if (hasMidiBinding(m_control.bindings()))
        open();
}

void StageMidi::open()
{
    using State = platform::MidiInput::State;
    // A Lost input tries again by itself; an Unavailable one is tried again each time the
    // dialog opens, so a JACK server started after the program is found.
    if (m_input.state() == State::Open || m_input.state() == State::Opening ||
        m_input.state() == State::Lost)
        return;
    m_input.open(m_backend);
    showInputs();
}

void StageMidi::showInputs()
{
    const QStringList sources = m_input.sources();
    if (!sources.isEmpty() || m_input.stateText().isEmpty())
        m_control.setMidiInputs(sources);
    else
        m_control.setMidiInputs({m_input.stateText()});
}

} // namespace stage

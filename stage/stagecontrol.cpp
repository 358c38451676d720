#include "stage/stagecontrol.h"

#include "app/basestate.h"
#include "app/captions.h"
#include "app/tbaseform.h"
#include "kit/kitformat.h"
#include "platform/errorboundary.h"
#include "platform/inifile.h"
#include "platform/richtext/richtextedit.h"
#include "platform/speedbutton/speedbutton.h"
#include "platform/winpath.h"
#include "stage/stageaction.h"
#include "stage/tstageform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace stage {

namespace {

const QString settingsFile = QStringLiteral("pelcor.ini");

template <typename Control> Control *control(TBaseForm &form, const char *name)
{
    Control *found = form.findChild<Control *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

} // namespace

StageControl::StageControl(TBaseForm &form, BaseState &state, const Services &services)
    : m_base(form), m_state(state), m_services(services)
{
    m_form = new TStageForm(&m_base);
    m_form->setActionOffered(actionIndex({Command::AudienceScreen}), false);
    QStringList problems;
    m_bindings = Bindings::read(m_services.profiles, settingsFile, &problems);
    reportUnreadable(problems);

    for (int song = 1; song <= kit::SongCount; ++song)
        connect(m_base.SpeedButtonSong(song), &platform::SpeedButton::clicked, this, [this, song] {
            m_lastSong = song;
            m_lastSection = m_state.KitFileName + u'|' + m_state.SectionName;
        });
    connect(control<QPushButton>(m_base, "ButtonStage"), &QPushButton::clicked, this,
            m_services.boundary.guard([this] { openForm(); }));
    qApp->installEventFilter(this);
}

StageControl::~StageControl()
{
    qApp->removeEventFilter(this);
    delete m_form;
}

void StageControl::applyBindings(const Bindings &bindings)
{
    m_bindings = bindings;
    m_bindings.write(m_services.profiles, settingsFile);
}

void StageControl::setMidiInputs(const QStringList &names)
{
    m_midiInputs = names;
    m_form->setMidiInputs(names);
}

void StageControl::setAudienceToggle(std::function<void()> toggle)
{
    m_audienceToggle = std::move(toggle);
    m_form->setActionOffered(actionIndex({Command::AudienceScreen}), bool(m_audienceToggle));
}

void StageControl::openForm()
{
    m_form->setBindings(m_bindings);
    m_form->setMidiInputs(m_midiInputs);
    m_form->setActionOffered(actionIndex({Command::AudienceScreen}), bool(m_audienceToggle));
    emit formOpening();
    if (m_form->exec() == QDialog::Accepted) {
        applyBindings(m_form->bindings());
        emit formAccepted();
    }
}

bool StageControl::bindingsMayAct() const
{
    return !QApplication::activeModalWidget() && m_base.isActiveWindow();
}

void StageControl::midiReceived(const platform::MidiMessage &message)
{
    if (!m_presses.isPress(message))
        return;
    if (m_form->isLearning()) {
        m_form->learnMidi(message);
        return;
    }
    if (!bindingsMayAct())
        return;
    if (const auto action = m_bindings.actionForMidi(message))
        run(*action);
}

bool StageControl::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || m_sending ||
        !watched->isWidgetType())
        return false;
    // Only the main window's own widgets: a key typed into another window is that window's.
    if (static_cast<QWidget *>(watched)->window() != &m_base || !bindingsMayAct())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const auto action = m_bindings.actionForKey(pressedKey(*key));
    if (!action)
        return false;
    // Claimed before shortcuts (a button's Alt+letter) can take it; the press itself follows.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // A held pedal repeats its key: one press, one action.
    if (!key->isAutoRepeat())
        run(*action);
    return true;
}

void StageControl::run(int action)
{
    const Action what = allActions().at(action);
    m_services.boundary.run([&] {
        switch (what.command) {
        case Command::Song:
            activateSong(what.number);
            break;
        case Command::SongByProgram:
            break;
        case Command::NextSong:
            stepSong(1);
            break;
        case Command::PreviousSong:
            stepSong(-1);
            break;
        case Command::Theme:
            click(m_base.SpeedButtonTema(what.number));
            break;
        case Command::PlayStop:
            click(control<platform::SpeedButton>(m_base, "SpeedButtonPlay"));
            break;
        case Command::PlayFromStart:
            click(control<platform::SpeedButton>(m_base, "SpeedButtonBegin"));
            break;
        case Command::FadeOut:
            click(control<platform::SpeedButton>(m_base, "SpeedButtonFadeOut"));
            break;
        case Command::FadeIn:
            click(control<platform::SpeedButton>(m_base, "SpeedButtonFadeIn"));
            break;
        case Command::VolumeUp:
            stepVolume(1);
            break;
        case Command::VolumeDown:
            stepVolume(-1);
            break;
        case Command::WordsDown:
            sendToWords(Qt::Key_PageDown, Qt::NoModifier);
            break;
        case Command::WordsUp:
            sendToWords(Qt::Key_PageUp, Qt::NoModifier);
            break;
        case Command::WordsTop:
            sendToWords(Qt::Key_Home, Qt::ControlModifier);
            // The caret at the start leaves the document's margin above it scrolled away.
            m_base.RichEdit()->verticalScrollBar()->setValue(0);
            break;
        case Command::ShowBoard:
            click(control<platform::SpeedButton>(m_base, "SpeedButtonToSong"));
            break;
        case Command::ShowWords:
            click(control<platform::SpeedButton>(m_base, "SpeedButtonToText"));
            break;
        case Command::AudienceScreen:
            if (m_audienceToggle)
                m_audienceToggle();
            break;
        }
    });
}

// A disabled button takes no click; the click itself changes the down state and runs the handler.
void StageControl::click(platform::SpeedButton *button)
{
    if (button->isEnabled())
        button->click();
}

void StageControl::activateSong(int song)
{
    click(m_base.SpeedButtonSong(song));
}

bool StageControl::songHasAudio(int song) const
{
    const platform::IniFile kitFile(m_services.profiles, m_state.KitFileName);
    const QString file = kitFile.readString(m_state.SectionName, kit::songKeys(song).song,
                                            kit::activationSongDefaults().song);
    return m_services.paths.fileExists(file);
}

void StageControl::stepSong(int direction)
{
    // From the song last started in the shown theme; before any, "next" finds the first one.
    const bool started = m_lastSection == m_state.KitFileName + u'|' + m_state.SectionName;
    const int from = started ? m_lastSong : 0;
    for (int song = from + direction; song >= 1 && song <= kit::SongCount; song += direction)
        if (songHasAudio(song)) {
            activateSong(song);
            return;
        }
}

void StageControl::stepVolume(int step)
{
    auto *bar = control<QScrollBar>(m_base, "ScrollBarVolume");
    // Through the bar's value, so its change handler runs (only on a real change, after clamping).
    m_services.boundary.fire([&] { bar->setValue(bar->value() + step); });
}

void StageControl::sendToWords(int key, Qt::KeyboardModifiers modifiers)
{
    // The pane's own page and Ctrl+Home keys: they move the caret and scroll, and type nothing.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    m_sending = true;
    QCoreApplication::sendEvent(m_base.RichEdit(), &press);
    m_sending = false;
}

void StageControl::reportUnreadable(const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    auto *status = control<QLabel>(m_base, "LabelStatus");
    const QString text =
        QStringLiteral("Stage settings ignored: ") + problems.join(QStringLiteral("; ")) + u' ';
    const QString shown = status->text().trimmed().isEmpty() ? text : status->text() + u' ' + text;
    setCaption(status, shown);
}

} // namespace stage

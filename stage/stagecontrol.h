#pragma once

#include "app/services.h"
#include "platform/midi/midimessage.h"
#include "stage/bindings.h"
#include "stage/midipresses.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class TBaseForm;
struct BaseState;
class QLabel;
class QScrollBar;
namespace platform {
class SpeedButton;
}

namespace stage {

class TStageForm;

/**
 * Hands-free control of the main window: keys, page-turner pedals and MIDI controllers run the
 * same handlers a click runs. Nothing happens until the user binds something in the Stage dialog
 * (the options panel's "Stage" button); the bindings live in pelcor.ini, section [Stage].
 *
 * Bindings act only while the main window is the active window and no modal window of the
 * program is open (the button editor reads SongNumber, which an activation changes). A bound
 * key is taken before any widget sees it: it never types into the text pane and never reaches
 * the window's own key handler; unbound keys, the space bar included, behave as before.
 */
class StageControl : public QObject
{
    Q_OBJECT

public:
    /** Made after the main window's creation handler: reads the bindings from the settings file. */
    StageControl(TBaseForm &form, BaseState &state, const Services &services);
    ~StageControl() override;

    const Bindings &bindings() const { return m_bindings; }
    /** Takes the bindings (the Stage dialog's OK) and writes them to the settings file. */
    void applyBindings(const Bindings &bindings);

    /** The names of the MIDI inputs found, which the Stage dialog lists. */
    void setMidiInputs(const QStringList &names);
    /** What "audience screen on / off" runs; while unset the action is not offered. */
    void setAudienceToggle(std::function<void()> toggle);

    /** The Stage dialog, made once; pages of other subsystems are added to it. */
    TStageForm &form() const { return *m_form; }
    /** Opens the Stage dialog; OK takes and stores its bindings. */
    void openForm();

    /** Runs the action at once, as its click would (modal windows are the caller's concern). */
    void run(int action);

signals:
    /** The Stage dialog is about to open: pages of other subsystems show the settings in force. */
    void formOpening();
    /** The Stage dialog closed with OK: pages of other subsystems take their values. */
    void formAccepted();

public slots:
    /** A message from the MIDI input, on the GUI thread. */
    void midiReceived(const platform::MidiMessage &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool bindingsMayAct() const;
    void activateSong(int song);
    void stepSong(int direction);
    bool songHasAudio(int song) const;
    void stepVolume(int step);
    void sendToWords(int key, Qt::KeyboardModifiers modifiers);
    void click(platform::SpeedButton *button);
    void reportUnreadable(const QStringList &problems);

    TBaseForm &m_base;
    BaseState &m_state;
    Services m_services;
    Bindings m_bindings;
    MidiPresses m_presses;
    std::function<void()> m_audienceToggle;
    QStringList m_midiInputs;
    TStageForm *m_form = nullptr;
    bool m_sending = false;
    // The song a click or an action last started, and the theme section it belongs to: the
    // place "next" and "previous" step from.
    int m_lastSong = 0;
    QString m_lastSection;
};

} // namespace stage

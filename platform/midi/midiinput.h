#pragma once

#include "platform/midi/midimessage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

class QSocketNotifier;

namespace platform {

/**
 * The program's MIDI input, which a user's foot controller or pad controller reaches: an input
 * port named after the program on the ALSA sequencer, or a JACK MIDI input port on a JACK or
 * PipeWire graph, connected by itself to every hardware MIDI source, at start and whenever one is
 * plugged in. Built on RtMidi.
 *
 * open() returns at once: the MIDI system is opened on a thread of its own (a JACK server that
 * hangs must not hold the window) and stateChanged() tells how it went. A machine without a MIDI
 * system is no error: the state is Unavailable and stateText() says why, for the Stage dialog.
 * A JACK server that stops makes the state Lost; the input then tries again every few seconds and
 * is Open again once the server is back.
 *
 * Automatic takes the ALSA sequencer where /dev/snd/seq opens, else JACK where a JACK server
 * runs. Where both are there (a PipeWire desktop with pipewire-jack, or jackd beside ALSA), the
 * ALSA sequencer wins: it reaches the hardware directly and, on PipeWire, shows in PipeWire's
 * graph through its MIDI bridge too, and it keeps working when the JACK server is stopped.
 * A user who routes MIDI inside JACK chooses Jack.
 *
 * received() is emitted on the thread that owns the input (the GUI thread) for each Note On,
 * Note Off (and Note On with velocity 0), Control Change and Program Change; everything else is
 * dropped where it arrives. The library's thread hands messages over without waiting (see
 * MidiHandover); a burst is delivered in batches, and the event loop runs between two batches,
 * so a hundred messages never hold the window.
 */
class MidiInput : public QObject
{
    Q_OBJECT

public:
    enum class Backend { Automatic, AlsaSequencer, Jack };
    Q_ENUM(Backend)
    enum class State { Closed, Opening, Open, Unavailable, Lost };
    Q_ENUM(State)

    /** Messages delivered in one turn of the event loop before the window gets its turn. */
    static constexpr int BatchSize = 16;
    /** How long a Lost input waits before it tries the MIDI system again. */
    static constexpr int RetryMilliseconds = 2000;

    /** `name` names the client and the port (the program's name). */
    explicit MidiInput(const QString &name = QStringLiteral("Karvel"), QObject *parent = nullptr);
    ~MidiInput() override;

    /** Opens (or opens anew) with this back end; the outcome comes with stateChanged(). */
    void open(Backend backend = Backend::Automatic);
    /** Closes the input; returns at once, the MIDI system is let go on a thread of its own. */
    void close();

    State state() const { return m_state; }
    /** The back end asked for in open(). */
    Backend requestedBackend() const { return m_requested; }
    /** The back end in use while Open (Automatic before that). */
    Backend backend() const { return m_backend; }
    /** The state in words for the user: which port, or why there is none. */
    QString stateText() const { return m_text; }
    /** The input port as other programs list it ("Karvel:Karvel 128:0", "Karvel:Karvel"). */
    QString portName() const { return m_portName; }
    /** The MIDI sources connected to the input now, as their MIDI system names them. */
    QStringList sources() const { return m_sources; }
    /** Messages lost because the owner's thread did not look for a long time. */
    quint64 dropped() const;

    /**
     * Back ends of this process's inputs still being closed. libjack keeps one server's state per
     * process: clients opened on a restarted server while the old ones are still closing share
     * the dead server's state, so no input reopens before this is 0, and nor should a test's own
     * clients.
     */
    static int backendsClosing();

signals:
    void received(platform::MidiMessage message);
    void stateChanged(platform::MidiInput::State state);
    void sourcesChanged(const QStringList &sources);

private:
    struct Session;

    void start(Backend backend, bool retry);
    void opened(const std::shared_ptr<Session> &session);
    void deliver();
    void release();
    void setState(State state, const QString &text);

    QString m_name;
    Backend m_requested = Backend::Automatic;
    Backend m_backend = Backend::Automatic;
    State m_state = State::Closed;
    QString m_text;
    QString m_portName;
    QStringList m_sources;
    std::shared_ptr<Session> m_session;
    QPointer<QSocketNotifier>
        m_notifier;              // a child; let go with deleteLater(), as it may be emitting
    bool m_awaitingOpen = false; // the session's back end is still being opened
    bool m_retrying = false;     // the opening under way is a retry of a Lost input
    QTimer m_retry;
};

} // namespace platform

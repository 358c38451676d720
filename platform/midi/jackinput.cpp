#include "platform/midi/midibackend.h"

#include <QLoggingCategory>
#include <chrono>
#include <condition_variable>
#include <jack/jack.h>
#include <mutex>
#include <rtmidi/RtMidi.h>
#include <thread>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(jackLog, "karvel.midi.jack", QtInfoMsg)

/** libjack writes to stderr whenever no server answers; a program without MIDI is no error. */
void quietJack()
{
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function([](const char *text) { qCDebug(jackLog, "%s", text); });
        jack_set_info_function([](const char *text) { qCDebug(jackLog, "%s", text); });
    });
}

struct ClientCloser
{
    void operator()(jack_client_t *client) const { jack_client_close(client); }
};
using Client = std::unique_ptr<jack_client_t, ClientCloser>;

/** The full names of the ports with these flags, of MIDI type. */
QStringList midiPorts(jack_client_t *client, unsigned long flags)
{
    QStringList names;
    const char **ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    for (const char **port = ports; port != nullptr && *port != nullptr; ++port)
        names.append(QString::fromUtf8(*port));
    jack_free(ports);
    return names;
}

/**
 * The JACK MIDI input: RtMidi's client and its input port, both named after the program, and a
 * client of our own that watches the graph. RtMidi does not say which client name the server gave
 * (a second program of the same name gets "Karvel-01"), nor connect more than one source, so the
 * watcher finds our port as the one that appeared when RtMidi opened it, and connects every
 * physical MIDI output to it: at start and whenever one is registered.
 *
 * Physical outputs are the graph's hardware: jackd's MIDI driver, a2jmidid's bridge and
 * PipeWire's MIDI bridge mark their ports so. Each is connected once; a connection the user
 * undoes stays undone until the device is plugged in again.
 */
class JackInput : public MidiBackend
{
public:
    JackInput(const QString &name, MidiSink &sink);
    ~JackInput() override;

    QString portName() const override { return m_port; }

private:
    static void onRegistration(jack_port_id_t id, int registered, void *self);
    static void onConnection(jack_port_id_t, jack_port_id_t, int, void *self);
    static void onShutdown(jack_status_t, const char *reason, void *self);
    static void onMessage(double, std::vector<unsigned char> *message, void *sink);
    static void onError(RtMidiError::Type type, const std::string &text, void *self);

    void changed();
    void watch();
    /** Connects the physical outputs not connected before; false when one could not be. */
    bool connectNewSources();

    MidiSink &m_sink;
    // What JACK's callbacks touch is declared first, so it outlives the clients that call them.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_dirty = true;
    bool m_stopping = false;
    bool m_lost = false;
    QStringList m_gone;  // outputs unregistered since the watcher last looked
    std::string m_error; // RtMidi's last error while opening

    QStringList m_known; // the watcher thread's: physical outputs already connected once
    QStringList m_sources;
    QString m_port;
    Client m_watcher;
    std::unique_ptr<RtMidiIn> m_input;
    std::thread m_thread;
};

JackInput::JackInput(const QString &name, MidiSink &sink) : m_sink(sink)
{
    quietJack();
    jack_status_t status{};
    m_watcher.reset(jack_client_open((name + QStringLiteral("-watch")).toUtf8().constData(),
                                     JackNoStartServer, &status));
    if (!m_watcher) {
        if ((status & JackServerFailed) != 0)
            throw MidiOpenError("no JACK server is running");
        throw MidiOpenError(QStringLiteral("the JACK server did not take a client (status 0x%1)")
                                .arg(unsigned(status), 0, 16)
                                .toStdString());
    }
    jack_set_port_registration_callback(m_watcher.get(), &JackInput::onRegistration, this);
    jack_set_port_connect_callback(m_watcher.get(), &JackInput::onConnection, this);
    jack_on_info_shutdown(m_watcher.get(), &JackInput::onShutdown, this);
    if (jack_activate(m_watcher.get()) != 0)
        throw MidiOpenError("the JACK server refused a client");

    const QStringList before = midiPorts(m_watcher.get(), JackPortIsInput);
    try {
        m_input = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, name.toStdString());
        m_input->setErrorCallback(&JackInput::onError, this);
        m_input->ignoreTypes(true, true, true);
        m_input->setCallback(&JackInput::onMessage, &m_sink);
        m_input->openVirtualPort(name.toStdString());
    } catch (const RtMidiError &error) {
        m_error = error.getMessage();
    }
    if (!m_error.empty())
        throw MidiOpenError(m_error);

    const QString suffix = QLatin1Char(':') + name;
    for (const QString &port : midiPorts(m_watcher.get(), JackPortIsInput)) {
        if (port.endsWith(suffix) && port.startsWith(name) && !before.contains(port))
            m_port = port;
    }
    if (m_port.isEmpty())
        throw MidiOpenError("the JACK server made no input port");
    m_thread = std::thread([this] { watch(); });
}

JackInput::~JackInput()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_input.reset();
    m_watcher.reset();
}

void JackInput::onRegistration(jack_port_id_t id, int registered, void *self)
{
    auto *input = static_cast<JackInput *>(self);
    if (!registered) {
        // Its name is gone once the watcher looks; a device plugged out and in again between
        // two looks must still be connected anew.
        if (jack_port_t *port = jack_port_by_id(input->m_watcher.get(), id)) {
            std::lock_guard lock(input->m_mutex);
            input->m_gone.append(QString::fromUtf8(jack_port_name(port)));
        }
    }
    input->changed();
}

void JackInput::onConnection(jack_port_id_t, jack_port_id_t, int, void *self)
{
    static_cast<JackInput *>(self)->changed();
}

void JackInput::onShutdown(jack_status_t, const char *reason, void *self)
{
    auto *input = static_cast<JackInput *>(self);
    {
        std::lock_guard lock(input->m_mutex);
        input->m_lost = true;
    }
    input->m_sink.lost(
        reason != nullptr && *reason != '\0'
            ? QStringLiteral("the JACK server stopped (%1)").arg(QString::fromUtf8(reason))
            : QStringLiteral("the JACK server stopped"));
}

void JackInput::onMessage(double, std::vector<unsigned char> *message, void *sink)
{
    static_cast<MidiSink *>(sink)->bytes(message->data(), message->size());
}

void JackInput::onError(RtMidiError::Type type, const std::string &text, void *self)
{
    qCDebug(jackLog, "RtMidi: %s", text.c_str());
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        static_cast<JackInput *>(self)->m_error = text;
}

void JackInput::changed()
{
    {
        std::lock_guard lock(m_mutex);
        m_dirty = true;
    }
    m_wake.notify_all();
}

void JackInput::watch()
{
    std::unique_lock lock(m_mutex);
    bool complete = true;
    for (;;) {
        // A connection that failed is tried again a second later, with no graph change to wait for.
        const auto woken = [this] { return m_dirty || m_stopping; };
        if (complete)
            m_wake.wait(lock, woken);
        else if (!m_wake.wait_for(lock, std::chrono::seconds(1), woken))
            m_dirty = true;
        if (m_stopping)
            return;
        m_dirty = false;
        if (m_lost)
            continue;
        for (const QString &gone : std::as_const(m_gone))
            m_known.removeAll(gone);
        m_gone.clear();
        lock.unlock();
        // Connections are made here, never in JACK's callbacks, which must not call the server.
        complete = connectNewSources();
        lock.lock();
    }
}

bool JackInput::connectNewSources()
{
    bool complete = true;
    jack_client_t *client = m_watcher.get();
    const QStringList physical = midiPorts(client, JackPortIsOutput | JackPortIsPhysical);
    m_known.removeIf([&](const QString &port) { return !physical.contains(port); });
    const QByteArray ours = m_port.toUtf8();
    for (const QString &port : physical) {
        if (m_known.contains(port))
            continue;
        const int result = jack_connect(client, port.toUtf8().constData(), ours.constData());
        if (result == 0 || result == EEXIST) {
            m_known.append(port);
        } else if (jack_port_by_name(client, port.toUtf8().constData()) != nullptr) {
            // The port is still there: the server did not answer in time (a busy machine).
            qCDebug(jackLog, "could not connect %s: %d", qPrintable(port), result);
            complete = false;
        }
    }

    QStringList sources;
    if (jack_port_t *port = jack_port_by_name(client, ours.constData())) {
        const char **connections = jack_port_get_all_connections(client, port);
        for (const char **source = connections; source != nullptr && *source != nullptr; ++source)
            sources.append(QString::fromUtf8(*source));
        jack_free(connections);
    }
    if (sources != m_sources) {
        m_sources = sources;
        m_sink.sourcesFound(sources);
    }
    return complete;
}

} // namespace

std::unique_ptr<MidiBackend> openJackInput(const QString &name, MidiSink &sink)
{
    return std::make_unique<JackInput>(name, sink);
}

} // namespace platform

#include "platform/midi/midibackend.h"

#include <QLoggingCategory>
#include <alsa/asoundlib.h>
#include <atomic>
#include <cerrno>
#include <poll.h>
#include <rtmidi/RtMidi.h>
#include <set>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(alsaLog, "karvel.midi.alsa", QtInfoMsg)

const char *const SequencerDevice = "/dev/snd/seq";

struct SequencerCloser
{
    void operator()(snd_seq_t *seq) const { snd_seq_close(seq); }
};
using Sequencer = std::unique_ptr<snd_seq_t, SequencerCloser>;

using Address = std::pair<int, int>; // client, port

QString clientName(snd_seq_t *seq, int client)
{
    snd_seq_client_info_t *info = nullptr;
    snd_seq_client_info_alloca(&info);
    if (snd_seq_get_any_client_info(seq, client, info) < 0)
        return QString::number(client);
    return QString::fromUtf8(snd_seq_client_info_get_name(info));
}

QString portTitle(snd_seq_t *seq, Address address)
{
    snd_seq_port_info_t *info = nullptr;
    snd_seq_port_info_alloca(&info);
    const QString client = clientName(seq, address.first);
    if (snd_seq_get_any_port_info(seq, address.first, address.second, info) < 0)
        return QStringLiteral("%1 %2:%3").arg(client).arg(address.first).arg(address.second);
    return QStringLiteral("%1:%2 %3:%4")
        .arg(client, QString::fromUtf8(snd_seq_port_info_get_name(info)))
        .arg(address.first)
        .arg(address.second);
}

/** The ports named `name` of clients named `name`: this program's inputs, ours among them. */
std::set<Address> inputsNamed(snd_seq_t *seq, const QString &name)
{
    std::set<Address> found;
    snd_seq_client_info_t *client = nullptr;
    snd_seq_port_info_t *port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        if (QString::fromUtf8(snd_seq_client_info_get_name(client)) != name)
            continue;
        const int id = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            if (QString::fromUtf8(snd_seq_port_info_get_name(port)) == name)
                found.insert({id, snd_seq_port_info_get_port(port)});
        }
    }
    return found;
}

/**
 * Whether a port is a hardware MIDI source the input connects to by itself: it can be read and
 * subscribed to, it says it is hardware (a sound card's or USB device's MIDI port, a Bluetooth
 * MIDI device), and it is not System (timer and announcements) nor "Midi Through". Midi Through
 * is a loopback where players send their songs by default: a song's notes would press the
 * bindings in the middle of a show. A user who wants it connects it by hand (aconnect).
 */
bool isHardwareSource(const snd_seq_port_info_t *port, const QString &client)
{
    const unsigned caps = snd_seq_port_info_get_capability(port);
    const unsigned type = snd_seq_port_info_get_type(port);
    const int id = snd_seq_port_info_get_client(port);
    return (caps & SND_SEQ_PORT_CAP_READ) != 0 && (caps & SND_SEQ_PORT_CAP_SUBS_READ) != 0 &&
           (caps & SND_SEQ_PORT_CAP_NO_EXPORT) == 0 && (type & SND_SEQ_PORT_TYPE_HARDWARE) != 0 &&
           id != SND_SEQ_CLIENT_SYSTEM && !client.startsWith(QLatin1String("Midi Through"));
}

/**
 * The ALSA sequencer input: RtMidi's client and input port, both named after the program, and a
 * client of our own ("<name> hot-plug", with a hidden port) that reads the sequencer's
 * announcements (System:Announce, 0:1). At start and whenever a port appears, it subscribes our
 * input to every hardware source, so a pedal plugged in mid-show plays without a restart. RtMidi
 * neither watches for new ports nor connects more than one source, hence the watcher. Each
 * source is connected once; one the user disconnects stays so until it is plugged in again.
 */
class AlsaSequencerInput : public MidiBackend
{
public:
    AlsaSequencerInput(const QString &name, MidiSink &sink);
    ~AlsaSequencerInput() override;

    QString portName() const override { return m_portName; }

private:
    static void onMessage(double, std::vector<unsigned char> *message, void *sink);
    static void onError(RtMidiError::Type type, const std::string &text, void *self);

    void watch();
    /** Reads the announcements waiting: forgets the sources that left. */
    void readAnnouncements();
    /** Connects the hardware sources not connected before; false when one could not be. */
    bool connectNewSources();

    MidiSink &m_sink;
    std::string m_error; // RtMidi's last error while opening
    Sequencer m_watcher;
    int m_stop = -1;
    Address m_port{-1, -1};
    QString m_portName;
    std::set<Address> m_known; // the watcher thread's: sources already connected once
    QStringList m_sources;
    std::unique_ptr<RtMidiIn> m_input;
    std::thread m_thread;
};

AlsaSequencerInput::AlsaSequencerInput(const QString &name, MidiSink &sink) : m_sink(sink)
{
    // Asked first, so a machine without the device says so without alsa-lib's complaint on stderr.
    if (access(SequencerDevice, R_OK | W_OK) != 0)
        throw MidiOpenError("no ALSA sequencer (/dev/snd/seq)");
    snd_seq_t *seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        throw MidiOpenError("the ALSA sequencer could not be opened");
    m_watcher.reset(seq);
    snd_seq_set_client_name(seq, (name + QStringLiteral(" hot-plug")).toUtf8().constData());
    const int announcements = snd_seq_create_simple_port(
        seq, "announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
        SND_SEQ_PORT_TYPE_APPLICATION);
    if (announcements < 0 || snd_seq_connect_from(seq, announcements, SND_SEQ_CLIENT_SYSTEM,
                                                  SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0)
        throw MidiOpenError("the ALSA sequencer's announcements could not be read");

    const std::set<Address> before = inputsNamed(seq, name);
    try {
        m_input = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, name.toStdString());
        m_input->setErrorCallback(&AlsaSequencerInput::onError, this);
        m_input->ignoreTypes(true, true, true);
        m_input->setCallback(&AlsaSequencerInput::onMessage, &m_sink);
        m_input->openVirtualPort(name.toStdString());
    } catch (const RtMidiError &error) {
        m_error = error.getMessage();
    }
    if (!m_error.empty())
        throw MidiOpenError(m_error);
    for (const Address &address : inputsNamed(seq, name)) {
        if (!before.contains(address))
            m_port = address;
    }
    if (m_port.first < 0)
        throw MidiOpenError("the ALSA sequencer made no input port");
    m_portName = portTitle(seq, m_port);

    m_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stop < 0)
        throw MidiOpenError("no eventfd for the ALSA sequencer's watcher");
    m_thread = std::thread([this] { watch(); });
}

AlsaSequencerInput::~AlsaSequencerInput()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    if (m_stop >= 0)
        ::close(m_stop);
    m_input.reset();
    m_watcher.reset();
}

void AlsaSequencerInput::onMessage(double, std::vector<unsigned char> *message, void *sink)
{
    static_cast<MidiSink *>(sink)->bytes(message->data(), message->size());
}

void AlsaSequencerInput::onError(RtMidiError::Type type, const std::string &text, void *self)
{
    qCDebug(alsaLog, "RtMidi: %s", text.c_str());
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        static_cast<AlsaSequencerInput *>(self)->m_error = text;
}

void AlsaSequencerInput::watch()
{
    snd_seq_t *seq = m_watcher.get();
    const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
    std::vector<pollfd> fds(std::size_t(count) + 1);
    snd_seq_poll_descriptors(seq, fds.data(), unsigned(count), POLLIN);
    fds[std::size_t(count)] = {m_stop, POLLIN, 0};
    bool complete = connectNewSources();
    for (;;) {
        // A source that could not be connected is tried again a second later.
        if (poll(fds.data(), fds.size(), complete ? -1 : 1000) < 0 && errno != EINTR)
            return;
        if ((fds[std::size_t(count)].revents & POLLIN) != 0)
            return;
        readAnnouncements();
        complete = connectNewSources();
    }
}

void AlsaSequencerInput::readAnnouncements()
{
    snd_seq_t *seq = m_watcher.get();
    snd_seq_event_t *event = nullptr;
    for (;;) {
        const int result = snd_seq_event_input(seq, &event);
        if (result == -ENOSPC)
            continue; // announcements were lost; the scan that follows finds what they said
        if (result < 0 || event == nullptr)
            return;
        // A source that left is connected again when it comes back, even at the same address.
        if (event->type == SND_SEQ_EVENT_PORT_EXIT)
            m_known.erase({event->data.addr.client, event->data.addr.port});
        else if (event->type == SND_SEQ_EVENT_CLIENT_EXIT)
            std::erase_if(m_known, [&](const Address &known) {
                return known.first == event->data.addr.client;
            });
    }
}

bool AlsaSequencerInput::connectNewSources()
{
    bool complete = true;
    snd_seq_t *seq = m_watcher.get();
    snd_seq_client_info_t *client = nullptr;
    snd_seq_port_info_t *port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    std::set<Address> present;
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == m_port.first || id == snd_seq_client_id(seq))
            continue;
        const QString name = QString::fromUtf8(snd_seq_client_info_get_name(client));
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            if (!isHardwareSource(port, name))
                continue;
            const Address source{id, snd_seq_port_info_get_port(port)};
            present.insert(source);
            if (m_known.contains(source))
                continue;
            snd_seq_port_subscribe_t *subscription = nullptr;
            snd_seq_port_subscribe_alloca(&subscription);
            const snd_seq_addr_t sender{static_cast<unsigned char>(source.first),
                                        static_cast<unsigned char>(source.second)};
            const snd_seq_addr_t dest{static_cast<unsigned char>(m_port.first),
                                      static_cast<unsigned char>(m_port.second)};
            snd_seq_port_subscribe_set_sender(subscription, &sender);
            snd_seq_port_subscribe_set_dest(subscription, &dest);
            const int result = snd_seq_subscribe_port(seq, subscription);
            if (result >= 0 || result == -EBUSY) { // EBUSY: connected already
                m_known.insert(source);
            } else {
                qCDebug(alsaLog, "could not connect %d:%d: %s", source.first, source.second,
                        snd_strerror(result));
                complete = false;
            }
        }
    }
    std::erase_if(m_known, [&](const Address &known) { return !present.contains(known); });

    // What reaches the input: the sources connected here and those a user connected by hand.
    QStringList sources;
    snd_seq_query_subscribe_t *query = nullptr;
    snd_seq_query_subscribe_alloca(&query);
    const snd_seq_addr_t root{static_cast<unsigned char>(m_port.first),
                              static_cast<unsigned char>(m_port.second)};
    snd_seq_query_subscribe_set_root(query, &root);
    snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_WRITE);
    snd_seq_query_subscribe_set_index(query, 0);
    while (snd_seq_query_port_subscribers(seq, query) >= 0) {
        const snd_seq_addr_t *sender = snd_seq_query_subscribe_get_addr(query);
        sources.append(portTitle(seq, {sender->client, sender->port}));
        snd_seq_query_subscribe_set_index(query, snd_seq_query_subscribe_get_index(query) + 1);
    }
    if (sources != m_sources) {
        m_sources = sources;
        m_sink.sourcesFound(sources);
    }
    return complete;
}

} // namespace

std::unique_ptr<MidiBackend> openAlsaSequencerInput(const QString &name, MidiSink &sink)
{
    return std::make_unique<AlsaSequencerInput>(name, sink);
}

} // namespace platform

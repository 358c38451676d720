#include "support/jackmidisender.h"

#include <QDeadlineTimer>
#include <QTest>
#include <chrono>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

JackMidiSender::JackMidiSender(const QString &server, const QString &name, bool physical)
{
    jack_status_t status{};
    const QByteArray serverName = server.toUtf8();
    m_client = jack_client_open(name.toUtf8().constData(),
                                JackOptions(JackNoStartServer | JackServerName | JackUseExactName),
                                &status, serverName.constData());
    if (m_client == nullptr)
        return;
    m_queue = jack_ringbuffer_create(1 << 16);
    unsigned long flags = JackPortIsOutput;
    if (physical)
        flags |= JackPortIsPhysical | JackPortIsTerminal;
    m_port = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, flags, 0);
    jack_set_process_callback(m_client, &JackMidiSender::process, this);
    if (m_port == nullptr || jack_activate(m_client) != 0) {
        jack_client_close(m_client);
        m_client = nullptr;
        return;
    }
    m_portName = QString::fromUtf8(jack_port_name(m_port));
}

JackMidiSender::~JackMidiSender()
{
    if (m_client != nullptr)
        jack_client_close(m_client);
    if (m_queue != nullptr)
        jack_ringbuffer_free(m_queue);
}

bool JackMidiSender::send(const std::vector<unsigned char> &message)
{
    if (m_client == nullptr || message.empty() || message.size() > 255)
        return false;
    if (jack_ringbuffer_write_space(m_queue) < message.size() + 1)
        return false;
    // One write: the ring advances after the copy, so the process thread never sees half of it.
    std::vector<char> record;
    record.push_back(static_cast<char>(message.size()));
    record.insert(record.end(), message.begin(), message.end());
    jack_ringbuffer_write(m_queue, record.data(), record.size());
    return true;
}

bool JackMidiSender::waitForCycles(int count) const
{
    const std::uint64_t until = m_cycles.load() + std::uint64_t(count);
    const QDeadlineTimer deadline(10000);
    while (m_cycles.load() < until) {
        if (m_client == nullptr || deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

double JackMidiSender::periodSeconds() const
{
    if (m_client == nullptr)
        return 0;
    return double(jack_get_buffer_size(m_client)) / double(jack_get_sample_rate(m_client));
}

bool JackMidiSender::hasPort(const QString &name) const
{
    return m_client != nullptr && jack_port_by_name(m_client, name.toUtf8().constData()) != nullptr;
}

int JackMidiSender::process(std::uint32_t frames, void *self)
{
    auto *sender = static_cast<JackMidiSender *>(self);
    sender->m_cycles.fetch_add(1);
    void *buffer = jack_port_get_buffer(sender->m_port, frames);
    jack_midi_clear_buffer(buffer);
    char size = 0;
    while (jack_ringbuffer_peek(sender->m_queue, &size, 1) == 1) {
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(size));
        if (jack_ringbuffer_read_space(sender->m_queue) < length + 1)
            break;
        jack_midi_data_t *event = jack_midi_event_reserve(buffer, 0, length);
        if (event == nullptr)
            break; // the cycle's buffer is full: the rest goes in the next cycle
        jack_ringbuffer_read_advance(sender->m_queue, 1);
        jack_ringbuffer_read(sender->m_queue, reinterpret_cast<char *>(event), length);
        sender->m_written.fetch_add(1);
        sender->m_writtenAt.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
    }
    return 0;
}

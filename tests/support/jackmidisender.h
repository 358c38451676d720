#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <jack/ringbuffer.h>
#include <jack/types.h>
#include <vector>

/**
 * A MIDI controller on the test's JACK server: a client of the test's own with one MIDI output.
 * Its port is marked physical, as the bridges that bring hardware into a JACK graph mark theirs
 * (jackd's MIDI driver, a2jmidid, PipeWire's MIDI bridge), so the input takes it for a device
 * plugged in. send() never blocks: the bytes go out in the server's next cycle.
 */
class JackMidiSender
{
public:
    /** Opens the client on the server `server`; `physical` false makes a program's port. */
    JackMidiSender(const QString &server, const QString &name, bool physical = true);
    ~JackMidiSender();
    JackMidiSender(const JackMidiSender &) = delete;
    JackMidiSender &operator=(const JackMidiSender &) = delete;

    bool isOpen() const { return m_client != nullptr; }
    /** The output's full name ("Test pedal:out"). */
    QString portName() const { return m_portName; }
    /** Queues one message; false when the queue is full or the client is closed. */
    bool send(const std::vector<unsigned char> &message);
    /**
     * Waits (at most 10 s, running the event loop) until the server has run `count` more cycles.
     * JACK applies a new connection when a cycle starts: a message sent in the cycle the
     * connection was made in may not take it yet, one sent two cycles on does.
     */
    bool waitForCycles(int count = 2) const;
    /** The server's period: the time one cycle of the graph takes. */
    double periodSeconds() const;
    /** Whether the server has a port of this full name now. */
    bool hasPort(const QString &name) const;
    /** Messages written to the server so far. */
    std::uint64_t written() const { return m_written.load(); }
    /** When the server's cycle last took a message from the sender (steady clock, ns). */
    std::int64_t lastWrittenAt() const { return m_writtenAt.load(); }

private:
    static int process(std::uint32_t frames, void *self);

    jack_client_t *m_client = nullptr;
    jack_port_t *m_port = nullptr;
    jack_ringbuffer_t *m_queue = nullptr;
    QString m_portName;
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::int64_t> m_writtenAt{0};
    std::atomic<std::uint64_t> m_cycles{0};
};

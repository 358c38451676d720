#pragma once

#include "platform/midi/midimessage.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

/**
 * Carries messages from the MIDI library's thread (JACK's process thread, the ALSA reader) to the
 * owner's thread. The sending side never waits: it copies the message into a ring of fixed size
 * and, only when the owner has no wake-up pending yet, writes once to an eventfd the owner's event
 * loop watches. A burst of a hundred messages is one wake-up; a full ring (an owner that has not
 * looked for a long time) drops the message and counts it instead of blocking the sender.
 *
 * One thread pushes at a time; one thread, the owner's, acknowledges and pops. notify() may be
 * called from any thread, to wake the owner for something other than a message.
 */
class MidiHandover
{
public:
    static constexpr std::size_t Capacity = 1024; // a power of two

    /** Throws std::system_error when no eventfd can be made. */
    MidiHandover();
    ~MidiHandover();
    MidiHandover(const MidiHandover &) = delete;
    MidiHandover &operator=(const MidiHandover &) = delete;

    /** The descriptor that becomes readable when the owner has something to look at. */
    int wakeDescriptor() const { return m_wake; }

    /** The sending side: never blocks, never allocates. */
    void push(const MidiMessage &message);
    /** Wakes the owner (when no wake-up is pending yet). */
    void notify();

    /** The owner: takes the wake-up; what arrives from now on wakes it again. */
    void acknowledge();
    bool pop(MidiMessage &message);
    bool empty() const;
    /** Messages lost because the ring was full. */
    std::uint64_t dropped() const { return m_dropped.load(std::memory_order_relaxed); }

private:
    std::array<MidiMessage, Capacity> m_ring;
    alignas(64) std::atomic<std::size_t> m_head{0}; // next to write; the sender's
    alignas(64) std::atomic<std::size_t> m_tail{0}; // next to read; the owner's
    alignas(64) std::atomic<bool> m_pending{false};
    std::atomic<std::uint64_t> m_dropped{0};
    int m_wake = -1;
};

} // namespace platform

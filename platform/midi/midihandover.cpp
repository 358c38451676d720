#include "platform/midi/midihandover.h"

#include <cerrno>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace platform {

MidiHandover::MidiHandover() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wake < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

MidiHandover::~MidiHandover()
{
    ::close(m_wake);
}

void MidiHandover::push(const MidiMessage &message)
{
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    if (head - m_tail.load(std::memory_order_acquire) >= Capacity) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
    } else {
        m_ring[head % Capacity] = message;
        m_head.store(head + 1, std::memory_order_seq_cst);
    }
    notify();
}

void MidiHandover::notify()
{
    if (m_pending.exchange(true, std::memory_order_seq_cst))
        return;
    const std::uint64_t one = 1;
    // Never fails in a way worth waiting for: the counter cannot overflow with one write per turn.
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void MidiHandover::acknowledge()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
    // Cleared before the owner looks, so a message pushed while it pops wakes it again; all in one
    // order with the sender's steps (seq_cst), so no message is left unseen with no wake-up.
    m_pending.exchange(false, std::memory_order_seq_cst);
}

bool MidiHandover::pop(MidiMessage &message)
{
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    if (tail == m_head.load(std::memory_order_seq_cst))
        return false;
    message = m_ring[tail % Capacity];
    m_tail.store(tail + 1, std::memory_order_release);
    return true;
}

bool MidiHandover::empty() const
{
    return m_tail.load(std::memory_order_relaxed) == m_head.load(std::memory_order_seq_cst);
}

} // namespace platform

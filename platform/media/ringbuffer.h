#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace platform {

/**
 * A fixed ring of slots between one producer thread and one consumer thread, without locks: the
 * producer fills the slot writeSlot() gives and publishes it with commitWrite(); the consumer
 * reads readSlot() and frees it with commitRead(). Neither side allocates or waits.
 */
template <typename Slot> class RingBuffer
{
public:
    explicit RingBuffer(std::size_t capacity)
        : m_slots(std::make_unique<Slot[]>(capacity)), m_capacity(capacity)
    {}

    std::size_t capacity() const { return m_capacity; }
    /** Slots written and not yet read; exact on either side, a snapshot elsewhere. */
    std::size_t size() const { return m_written.load() - m_read.load(); }

    /** The next slot to fill, or null while the ring is full. Producer only. */
    Slot *writeSlot()
    {
        const std::size_t written = m_written.load(std::memory_order_relaxed);
        if (written - m_read.load(std::memory_order_acquire) == m_capacity)
            return nullptr;
        return &m_slots[written % m_capacity];
    }
    void commitWrite()
    {
        m_written.store(m_written.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    /** The oldest slot written, or null while the ring is empty. Consumer only. */
    Slot *readSlot()
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        if (m_written.load(std::memory_order_acquire) == read)
            return nullptr;
        return &m_slots[read % m_capacity];
    }
    void commitRead()
    {
        m_read.store(m_read.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    /** Empties the ring; only while neither side is using it. */
    void clear() { m_read.store(m_written.load()); }

private:
    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_capacity;
    std::atomic<std::size_t> m_written{0};
    std::atomic<std::size_t> m_read{0};
};

} // namespace platform

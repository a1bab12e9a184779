// A queue of messages in one ring buffer. Adding at the back and taking from
// the front allocate nothing once the ring has grown to the most it held (a
// deque allocates a node every few messages), so a steady stream of posts
// costs no allocation on either thread.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/window/MessageLoop.h"

namespace plat::detail {

class MessageRing {
public:
    explicit MessageRing(size_t capacity = 64) : m_slots(capacity ? capacity : 1) {}

    bool Empty() const { return m_count == 0; }
    size_t Size() const { return m_count; }
    // The i-th message from the front.
    MSG& operator[](size_t i) { return m_slots[Slot(i)]; }

    void PushBack(const MSG& msg) {
        if (m_count == m_slots.size()) Grow();
        m_slots[Slot(m_count)] = msg;
        ++m_count;
    }
    void PushFront(const MSG& msg) {
        if (m_count == m_slots.size()) Grow();
        m_head = Slot(m_slots.size() - 1);
        m_slots[m_head] = msg;
        ++m_count;
    }
    void PopFront() {
        m_head = Slot(1);
        --m_count;
    }
    // Removes the i-th message; the others keep their order.
    void Erase(size_t i) {
        for (size_t k = i; k + 1 < m_count; ++k) m_slots[Slot(k)] = m_slots[Slot(k + 1)];
        --m_count;
    }
    // Moves every message of `other` to the back of this ring.
    void TakeAll(MessageRing& other) {
        for (size_t i = 0; i < other.m_count; ++i) PushBack(other[i]);
        other.m_head = 0;
        other.m_count = 0;
    }

private:
    size_t Slot(size_t i) const { return (m_head + i) % m_slots.size(); }
    void Grow() {
        std::vector<MSG> bigger(m_slots.size() * 2);
        for (size_t i = 0; i < m_count; ++i) bigger[i] = m_slots[Slot(i)];
        m_slots.swap(bigger);
        m_head = 0;
    }

    std::vector<MSG> m_slots;
    size_t m_head = 0;
    size_t m_count = 0;
};

}  // namespace plat::detail

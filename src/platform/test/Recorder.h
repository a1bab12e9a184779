// What the product did at a test seam (a box shown, a dialog ended, a
// beep), kept in order for the test to read. Bounded: past the limit the
// oldest go, so a long run does not keep everything it ever recorded.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace plat::test {

template <typename T>
class Recorder {
public:
    explicit Recorder(size_t limit = 1024) : m_limit(limit) {}

    void Add(T item) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_items.size() >= m_limit) m_items.pop_front();
        m_items.push_back(std::move(item));
    }
    // Oldest first.
    std::vector<T> Items() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::vector<T>(m_items.begin(), m_items.end());
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_items.clear();
    }

private:
    mutable std::mutex m_lock;
    size_t m_limit;
    std::deque<T> m_items;
};

}  // namespace plat::test

// Internal: the answers tests queue for the common dialogs (a value, or
// nullopt for a cancel), taken one per dialog shown.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

namespace plat::detail {

template <typename T>
class AnswerQueue {
public:
    void Push(std::optional<T> answer) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers.push_back(std::move(answer));
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers.clear();
    }
    // The outer optional is empty when no answer waits.
    std::optional<std::optional<T>> Take() {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_answers.empty()) return std::nullopt;
        std::optional<std::optional<T>> a(std::move(m_answers.front()));
        m_answers.pop_front();
        return a;
    }

private:
    std::mutex m_lock;
    std::deque<std::optional<T>> m_answers;
};

}  // namespace plat::detail

// Answers a test queues for the product's questions (a message box's
// button, a dialog script, a file name or a cancel), taken one per question
// in the order queued.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

namespace plat::test {

template <typename T>
class AnswerQueue {
public:
    void Push(T answer) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers.push_back(std::move(answer));
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers.clear();
    }
    // Empty when no answer waits.
    std::optional<T> Take() {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_answers.empty()) return std::nullopt;
        std::optional<T> a(std::move(m_answers.front()));
        m_answers.pop_front();
        return a;
    }

private:
    std::mutex m_lock;
    std::deque<T> m_answers;
};

}  // namespace plat::test

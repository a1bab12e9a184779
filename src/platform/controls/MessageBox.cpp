#include "platform/controls/MessageBox.h"

#include <deque>
#include <mutex>

#include "platform/ui/Display.h"
#include "platform/controls/MessageBoxDialog.h"

namespace plat {

namespace {

std::mutex g_mutex;
std::vector<test::MessageBoxRecord> g_records;
std::deque<int> g_answers;

bool Offers(UINT buttons, int answer) {
    switch (buttons) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    default: return answer == IDOK;
    }
}

int DefaultAnswer(UINT buttons) {
    switch (buttons) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

int RecordAndAnswer(HWND owner, const char* text, const char* caption, UINT type) {
    test::MessageBoxRecord rec;
    rec.owner = owner;
    rec.caption = caption;
    rec.text = text;
    rec.type = type;
    rec.icon = type & MB_ICONMASK;
    rec.buttons = type & MB_TYPEMASK;
    std::lock_guard<std::mutex> lock(g_mutex);
    rec.answer = DefaultAnswer(rec.buttons);
    if (!g_answers.empty()) {
        int queued = g_answers.front();
        g_answers.pop_front();
        if (Offers(rec.buttons, queued)) rec.answer = queued;
    }
    // Bounded: a long run must not keep every box it ever answered.
    constexpr size_t MAX_RECORDS = 1024;
    if (g_records.size() >= MAX_RECORDS) g_records.erase(g_records.begin());
    g_records.push_back(rec);
    return rec.answer;
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (!caption) caption = "Error";
    if (!text) text = "";
    if (CurrentDisplay().ShowsMessageBoxes()) return detail::RunMessageBoxDialog(owner, text, caption, type);
    return RecordAndAnswer(owner, text, caption, type);
}

namespace test {

std::vector<MessageBoxRecord> MessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_records;
}

void ClearMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_records.clear();
}

void QueueMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_answers.push_back(answer);
}

void ClearMessageBoxAnswers() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_answers.clear();
}

}  // namespace test

}  // namespace plat

#include "platform/ui/tests/UiTestSupport.h"

#include "platform/Thread.h"

namespace uitest {

Recorder &Recorder::Get() {
    static Recorder recorder;
    return recorder;
}

void Recorder::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_seen.clear();
    answer = nullptr;
}

std::vector<Seen> Recorder::Messages(UINT message) const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Seen> out;
    for (const Seen &s : m_seen)
        if (!message || s.message == message) out.push_back(s);
    return out;
}

void Recorder::Add(const Seen &seen) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_seen.push_back(seen);
}

namespace {

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder &r = Recorder::Get();
    r.Add(Seen{hwnd, message, wParam, lParam, GetCurrentThreadId()});
    LRESULT result = 0;
    if (r.answer && r.answer(hwnd, message, wParam, lParam, &result)) return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

const char *TestClass() {
    static const char *name = [] {
        WNDCLASS cls{};
        cls.style = CS_DBLCLKS;
        cls.lpfnWndProc = RecordingProc;
        cls.lpszClassName = "UiTestWindow";
        RegisterClass(&cls);
        return "UiTestWindow";
    }();
    return name;
}

HWND MakeTopLevel(int x, int y, int cx, int cy, DWORD style) {
    return CreateWindowEx(0, TestClass(), "top", style, x, y, cx, cy, nullptr, nullptr, nullptr,
                          nullptr);
}

HWND MakeChild(HWND parent, int id, int x, int y, int cx, int cy) {
    return CreateWindowEx(0, TestClass(), "child", WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

} // namespace uitest

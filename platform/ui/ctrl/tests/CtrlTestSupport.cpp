#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

namespace ctrltest {

namespace {

const char kParentClass[] = "CtrlTestParent";

} // namespace

Parent::Parent(int cx, int cy) {
    static const bool registered = [] {
        WNDCLASS cls{};
        cls.style = CS_DBLCLKS;
        cls.lpfnWndProc = Proc;
        cls.lpszClassName = kParentClass;
        return RegisterClass(&cls) != 0;
    }();
    (void)registered;
    hwnd = CreateWindowEx(0, kParentClass, "parent", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr,
                          nullptr, nullptr, nullptr);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Parent::~Parent() {
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

HWND Parent::Make(const char *cls, const char *text, DWORD style, int id, RECT r, DWORD exStyle) {
    return CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

std::vector<UINT> Parent::Codes(int id) const {
    std::vector<UINT> codes;
    for (const Command &c : commands)
        if (c.id == id) codes.push_back(c.code);
    return codes;
}

void Parent::Clear() {
    commands.clear();
    draws.clear();
    measures.clear();
    notes.clear();
}

LRESULT CALLBACK Parent::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<Parent *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (self->answer && self->answer(message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_COMMAND:
        self->commands.push_back(
            Command{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return 0;
    case WM_NOTIFY:
        self->notes.push_back(*reinterpret_cast<NMHDR *>(lParam));
        return 0;
    case WM_DRAWITEM:
        self->draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_MEASUREITEM: {
        auto *mis = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        if (self->itemHeight) mis->itemHeight = self->itemHeight;
        self->measures.push_back(*mis);
        return TRUE;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace ctrltest

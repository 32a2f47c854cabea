// The display backend: text and keys in the layer's terms, and one real window under Xvfb.
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/display/WindowRgn.h"
#include "platform/ui/display/detail/SdlInput.h"
#include "platform/ui/display/detail/XErrors.h"

#include "platform/ui/Backend.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/dnd/DropFiles.h"
#include "testsupport/ui/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Last: its macros (None, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

extern char **environ;

namespace {

using namespace plat::ui::display;

TEST(SdlInput, CodePointsOfUtf8Text) {
    struct Case {
        const char *text;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {"ab", {'a', 'b'}},
        {"\xC3\xA4\xE4\xB8\xAD", {0xE4, 0x4E2D}}, // a-umlaut, a CJK character
        {"\xF0\x9F\x98\x80", {0x1F600}},          // four bytes
        {"x\xE4\xB8", {'x'}},                     // cut short at the end
        {"\xFFy\x80z", {'y', 'z'}},               // stray bytes skipped
        {"\xE4\xB8"
         "a",
         {'a'}}, // cut short before the next character
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePoints(c.text), c.expected) << c.text;
    EXPECT_TRUE(CodePoints(nullptr).empty());
}

TEST(SdlInput, KeysThatTypeThemselvesAreNotTypedTwice) {
    EXPECT_EQ(VirtualKeyOf(SDLK_q), static_cast<UINT>('Q'));
    EXPECT_EQ(VirtualKeyOf(SDLK_KP_3), 0x63u);
    EXPECT_EQ(VirtualKeyOf(SDLK_F12), static_cast<UINT>(VK_F12));
    EXPECT_TRUE(KeyTypes('Q', false));
    EXPECT_FALSE(KeyTypes('Q', true)); // Ctrl+Q gives no text from SDL
    EXPECT_TRUE(KeyTypes(VirtualKeyOf(SDLK_PERIOD), false));
    EXPECT_FALSE(KeyTypes(VirtualKeyOf(SDLK_SEMICOLON), false)); // its text comes from SDL
    EXPECT_FALSE(KeyTypes(VK_RETURN, false));
}

struct ClickRecorder {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == 7) ++clicks;
        if (message == WM_DROPFILES) {
            auto drop = reinterpret_cast<HDROP>(wParam);
            char name[256];
            for (UINT i = 0, n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0); i < n; ++i)
                if (DragQueryFile(drop, i, name, sizeof name)) dropped.push_back(name);
            DragFinish(drop);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    static inline int clicks = 0;
    static inline std::vector<std::string> dropped;
};

void PushKey(SDL_Keycode key, Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void PushText(uint32_t window, const char *utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    SDL_PushEvent(&e);
}

// The file name is SDL's to free, as for a real drop.
void PushDrop(uint32_t window, Uint32 type, const char *file) {
    SDL_Event e{};
    e.type = type;
    e.drop.windowID = window;
    e.drop.file = file ? SDL_strdup(file) : nullptr;
    SDL_PushEvent(&e);
}

TEST(SdlDisplay, InputReachesWindowsThroughTheScreen) {
    if (!plat::ui::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    plat::ui::test::XvfbServer server(std::chrono::seconds(5));
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    server.UseForDisplay(); // put back when the server goes
    setenv("ZIRA_DISPLAY", "headless", 1);
    EXPECT_FALSE(plat::ui::StartDisplay()); // asked to stay headless
    unsetenv("ZIRA_DISPLAY");
    ASSERT_TRUE(plat::ui::StartDisplay());
    struct Stop { // the display thread must let go of the server before it ends
        ~Stop() { plat::ui::StopDisplay(); }
    } stop;

    plat::ctrl::RegisterControlClasses();
    WNDCLASS cls{};
    cls.lpfnWndProc = ClickRecorder::Proc;
    cls.lpszClassName = "DisplaySmokeTop";
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClass(&cls);
    HWND top = CreateWindowEx(0, "DisplaySmokeTop", "smoke", WS_POPUP | WS_VISIBLE, 100, 100, 200,
                              100, nullptr, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "Button", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 100, 30,
                   top, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 60, 160, 24,
                               top, reinterpret_cast<HMENU>(8), nullptr, nullptr);
    // Shaped, as skinned windows are: a round-cornered window still takes clicks inside.
    SetWindowRgn(top, CreateRoundRectRgn(0, 0, 201, 101, 16, 16), TRUE);
    plat::ui::test::PumpUntilIdle();

    const uint32_t id = plat::ui::WaitForScreenWindow(top, 5000);
    ASSERT_NE(id, 0u) << "the window did not reach the screen";
    // Runs the window thread until the condition holds or the deadline passes.
    auto pumpUntil = [&](const std::function<bool()> &done) {
        return plat::ui::test::PumpUntil(done, deadline);
    };
    plat::ui::test::PushClick(id, 60, 35);
    EXPECT_TRUE(pumpUntil([] { return ClickRecorder::clicks > 0; }));
    EXPECT_EQ(ClickRecorder::clicks, 1);

    // Typing into the edit: a key that types for itself comes with SDL's text for the same
    // press, which must not type twice; text no key gives (a-umlaut) arrives as a character.
    plat::ui::test::PushClick(id, 60, 70);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == edit; }));
    PushKey(SDLK_a, SDL_KEYDOWN);
    PushText(id, "a");
    PushKey(SDLK_a, SDL_KEYUP);
    PushText(id, "\xC3\xA4");
    char text[32] = "";
    pumpUntil([&] {
        GetWindowText(edit, text, sizeof text);
        return strcmp(text, "a\xC3\xA4") == 0;
    });
    EXPECT_STREQ(text, "a\xC3\xA4");

    // Files dropped from the desktop.
    DragAcceptFiles(top, TRUE);
    PushDrop(id, SDL_DROPBEGIN, nullptr);
    PushDrop(id, SDL_DROPFILE, "/tmp/one.prn");
    PushDrop(id, SDL_DROPFILE, "/tmp/two.prn");
    PushDrop(id, SDL_DROPCOMPLETE, nullptr);
    pumpUntil([] { return !ClickRecorder::dropped.empty(); });
    EXPECT_EQ(ClickRecorder::dropped, (std::vector<std::string>{"/tmp/one.prn", "/tmp/two.prn"}));
    DestroyWindow(top);
}

// Sends a wake, as SDL sends one, to a window already closed, over a connection of its own, and
// waits for the server's answer: the error must be let pass, not end the program.
void SendAWakeToAClosedWindow(const std::string &display) {
    ::Display *x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    const ::Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, gone);
    XClientMessageEvent wake{};
    wake.type = ClientMessage;
    wake.format = 8;
    const unsigned before = WakesToClosedWindows();
    XSendEvent(x, gone, False, NoEventMask, reinterpret_cast<XEvent *>(&wake));
    XSync(x, False); // the error comes back here
    EXPECT_EQ(WakesToClosedWindows(), before + 1);
    XCloseDisplay(x);
}

// SDL wakes its wait by an event sent to a screen window over a second connection, so a wake can
// reach the server just after the display thread closed that window. Xlib's own handler ended the
// program on the error that came back (a printer console gone mid-job); that one error now passes,
// while the screen runs and once it has stopped: SDL reads what is still on its way over its
// connections only as it closes them, after it has put back the handler it found, and such an error
// then ended a program that was closing in order (an editor saving at its close ended with 1).
TEST(SdlDisplay, AWakeSentToAClosedWindowDoesNotEndTheProgram) {
    if (!plat::ui::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    plat::ui::test::XvfbServer server(std::chrono::seconds(5));
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    server.UseForDisplay();
    ASSERT_TRUE(plat::ui::StartDisplay());
    {
        struct Stop {
            ~Stop() { plat::ui::StopDisplay(); }
        } stop;
        SendAWakeToAClosedWindow(server.Display());
    }
    SendAWakeToAClosedWindow(server.Display()); // the handler SDL put back at its end
}

} // namespace

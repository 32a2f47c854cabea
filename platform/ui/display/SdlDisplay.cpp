// The display thread: SDL windows for the visible top-level windows, and SDL's events as input.
#include "platform/ui/display/SdlDisplay.h"

#include "platform/Lifelong.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowTable.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/display/LayeredWindow.h"
#include "platform/ui/display/WindowRgn.h"
#include "platform/ui/display/detail/SdlInput.h"
#include "platform/ui/display/detail/XErrors.h"
#include "platform/ui/dnd/DropFiles.h"

#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat::ui {

namespace {

using namespace display;

constexpr int kWheelDelta = 120; // one notch of the wheel

// One top-level window on the screen.
struct ScreenWindow {
    SDL_Window *sdl = nullptr;
    bool shaped = false;
    HRGN shape = nullptr; // the region last given to SDL (window coordinates)
    SIZE shapeSize{};     // and the window size it was given for
    RECT placed{};        // where we last put it (the window manager may move it since)
    std::string title;
    uint64_t shown = 0;   // the picture generation on the screen
    bool visible = false; // shown at least once
    int opacity = 255;    // as last given to SDL
};

struct Display {
    std::mutex lock;
    std::condition_variable changed;
    std::thread thread;
    std::atomic<bool> stop{false};
    bool running = false;
    bool started = false;         // the thread has finished starting (running tells how)
    std::string failure;          // why the last start failed (SDL's words)
    std::map<HWND, uint32_t> ids; // windows on the screen with their picture shown
    // Waking the display thread: an SDL event of our own, pushed while SDL's events run.
    std::mutex wakeLock;
    bool events = false; // guarded by wakeLock
    Uint32 wakeEvent = 0;
    std::atomic<bool> wakePending{false};
};

Display &D() {
    return plat::Lifelong<Display>();
}

void PushWake() {
    Display &d = D();
    std::lock_guard<std::mutex> guard(d.wakeLock);
    if (!d.events) return;
    SDL_Event e{};
    e.type = d.wakeEvent;
    SDL_PushEvent(&e);
}

// The window layer's hook: one wake at a time is enough, the thread looks at everything when it
// wakes.
void WakeForChange() {
    if (!D().wakePending.exchange(true)) PushWake();
}

LONG Width(const RECT &r) {
    return r.right - r.left;
}
LONG Height(const RECT &r) {
    return r.bottom - r.top;
}

BOOL CALLBACK CollectShown(HWND hwnd, LPARAM param) {
    if (IsWindowVisible(hwnd) && !IsIconic(hwnd))
        reinterpret_cast<std::vector<HWND> *>(param)->push_back(hwnd);
    return TRUE;
}

// Read from the window itself: WM_GETTEXT would wait for the window's thread.
std::string TitleOf(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    const plat::ui::Window *w = WindowPtr(hwnd);
    return w ? w->text : std::string();
}

// The window's region as a mask: opaque inside, transparent outside. Skinned windows set their
// region at every paint, so the mask is only made again when the region or the size changed.
void ApplyShape(ScreenWindow &w, HWND hwnd, int width, int height) {
    HRGN region = CopyWindowRegion(hwnd);
    if (!region) region = CreateRectRgn(0, 0, width, height);
    if (w.shape && EqualRgn(w.shape, region) && w.shapeSize.cx == width &&
        w.shapeSize.cy == height) {
        DeleteObject(region);
        return;
    }
    SDL_Surface *mask =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (mask) {
        auto *pixels = static_cast<uint8_t *>(mask->pixels);
        for (int y = 0; y < height; ++y) {
            auto *row = reinterpret_cast<uint32_t *>(pixels + static_cast<size_t>(y) * mask->pitch);
            for (int x = 0; x < width; ++x)
                row[x] = PtInRegion(region, x, y) ? 0xFFFFFFFFu : 0u;
        }
        SDL_WindowShapeMode mode{};
        mode.mode = ShapeModeBinarizeAlpha;
        mode.parameters.binarizationCutoff = 128;
        SDL_SetWindowShape(w.sdl, mask, &mode);
        SDL_FreeSurface(mask);
    }
    if (w.shape) DeleteObject(w.shape);
    w.shape = region;
    w.shapeSize = SIZE{width, height};
}

// Closes an SDL window and frees what was kept for it.
void Destroy(ScreenWindow &w) {
    if (w.shape) DeleteObject(w.shape);
    w.shape = nullptr;
    {
        // SDL wakes its wait by an X event sent to one of our windows, and forgets which one
        // only after the wait returns, outside its own lock: a wake pushed from another thread
        // in that moment could still be sent to this window after it is gone, and Xlib ends the
        // program on the error that comes back. Destroying under the wake's lock puts every
        // wake either wholly before the window goes or after SDL has forgotten it.
        std::lock_guard<std::mutex> guard(D().wakeLock);
        SDL_DestroyWindow(w.sdl);
    }
    w.sdl = nullptr;
}

class Screen {
public:
    // Brings the SDL windows in line with the visible top-level windows and their pictures.
    void Sync() {
        PrunePictures();
        std::vector<HWND> shown;
        EnumWindows(CollectShown, reinterpret_cast<LPARAM>(&shown));
        for (auto it = m_windows.begin(); it != m_windows.end();) {
            if (std::find(shown.begin(), shown.end(), it->first) == shown.end()) {
                Forget(it->first);
                Destroy(it->second);
                it = m_windows.erase(it);
            } else {
                ++it;
            }
        }
        for (HWND hwnd : shown)
            Show(hwnd);
    }

    // Gives the keyboard to the SDL window of the layer's active window when that changes (a
    // window shown, a dialog opened or closed), so that typing reaches the program without a
    // click first.
    void FollowActive() {
        HWND active = GetActiveWindow();
        if (active == m_focused) return;
        auto it = m_windows.find(active);
        if (active && (it == m_windows.end() || !it->second.visible)) return; // not shown yet
        m_focused = active;
        if (!active) return;
        SDL_RaiseWindow(it->second.sdl);
        SDL_SetWindowInputFocus(it->second.sdl);
    }

    void Close() {
        for (auto &entry : m_windows) {
            Forget(entry.first);
            Destroy(entry.second);
        }
        m_windows.clear();
    }

    void Handle(const SDL_Event &e) {
        switch (e.type) {
        case SDL_MOUSEMOTION:
            Mouse(e.motion.windowID, WM_MOUSEMOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            UINT message = 0;
            if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            if (e.button.button == SDL_BUTTON_MIDDLE)
                message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            if (message) Mouse(e.button.windowID, message, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int turns = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) turns = -turns;
            if (turns) InjectWheel(m_pointer, turns * kWheelDelta);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const UINT vk = VirtualKeyOf(e.key.keysym.sym);
            if (!vk) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down) m_keyTyped = KeyTypes(vk, (e.key.keysym.mod & KMOD_CTRL) != 0);
            InjectKey(vk, down);
            break;
        }
        case SDL_TEXTINPUT:
            // A key the layer types itself has already given its character.
            if (!m_keyTyped)
                for (UINT cp : CodePoints(e.text.text))
                    InjectChar(cp);
            m_keyTyped = false;
            break;
        case SDL_DROPBEGIN:
            m_dropped.clear();
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                m_dropped.push_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            if (!m_dropping) Drop(e.drop.windowID); // a backend without begin and complete
            break;
        case SDL_DROPCOMPLETE:
            Drop(e.drop.windowID);
            break;
        case SDL_DROPTEXT: // dragged text is not taken from the desktop; SDL leaves it to us
            SDL_free(e.drop.file);
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(e.window);
            break;
        default:
            break;
        }
        if (e.type == SDL_DROPBEGIN) m_dropping = true;
        if (e.type == SDL_DROPCOMPLETE) m_dropping = false;
    }

private:
    void Show(HWND hwnd) {
        RECT r;
        if (!GetWindowRect(hwnd, &r) || Width(r) <= 0 || Height(r) <= 0) return;
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) {
            // A window keeps its SDL window, and so its id, for as long as it is shown: input
            // aimed at the id must find it. Whether it can take a shape is therefore settled
            // here, once: a window without a title bar may set its region at any paint (skinned
            // windows do), so it is always made shapeable; a captioned one only when it already
            // has a region. Every window is borderless: a captioned one draws its own caption
            // and frame into its picture, and moves and sizes itself by them.
            ScreenWindow w;
            w.title = TitleOf(hwnd);
            const bool captioned = (GetWindowLong(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
            HRGN region = captioned ? CopyWindowRegion(hwnd) : nullptr;
            const bool shaped = !captioned || region != nullptr;
            if (region) DeleteObject(region);
            const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
            w.sdl = shaped ? SDL_CreateShapedWindow(w.title.c_str(), r.left, r.top, Width(r),
                                                    Height(r), flags)
                           : SDL_CreateWindow(w.title.c_str(), r.left, r.top, Width(r), Height(r),
                                              flags);
            if (!w.sdl && shaped) { // no shaping on this screen: a plain window
                w.sdl =
                    SDL_CreateWindow(w.title.c_str(), r.left, r.top, Width(r), Height(r), flags);
            } else {
                w.shaped = shaped;
            }
            if (!w.sdl) return;
            // A shaped window starts off the screen until its first shape is set; a window
            // without a region never sets one, so it is put in its place at once.
            if (w.shaped) SDL_SetWindowPosition(w.sdl, r.left, r.top);
            w.placed = r;
            it = m_windows.emplace(hwnd, w).first;
            m_byId[SDL_GetWindowID(w.sdl)] = hwnd;
        }
        ScreenWindow &w = it->second;
        if (Width(r) != Width(w.placed) || Height(r) != Height(w.placed)) {
            SDL_SetWindowSize(w.sdl, Width(r), Height(r));
            w.shown = 0;
        }
        if (r.left != w.placed.left || r.top != w.placed.top)
            SDL_SetWindowPosition(w.sdl, r.left, r.top);
        w.placed = r;
        std::string title = TitleOf(hwnd);
        if (title != w.title) SDL_SetWindowTitle(w.sdl, title.c_str());
        w.title = title;
        BYTE alpha = 255;
        DWORD layered = 0;
        if (!GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &layered) || !(layered & LWA_ALPHA))
            alpha = 255;
        if (alpha != w.opacity) {
            SDL_SetWindowOpacity(w.sdl, alpha / 255.0f); // a screen without it shows it opaque
            w.opacity = alpha;
        }
        PictureCopy picture;
        if (!CopyPicture(hwnd, w.shown, &picture)) return;
        if (picture.width != Width(r) || picture.height != Height(r)) return; // being resized
        if (w.shaped) ApplyShape(w, hwnd, picture.width, picture.height);
        if (!w.visible) {
            SDL_ShowWindow(w.sdl);
            w.visible = true;
        }
        SDL_Surface *target = SDL_GetWindowSurface(w.sdl);
        SDL_Surface *source =
            SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height,
                                               32, picture.width * 4, SDL_PIXELFORMAT_RGB888);
        if (target && source && SDL_BlitSurface(source, nullptr, target, nullptr) == 0 &&
            SDL_UpdateWindowSurface(w.sdl) == 0) {
            w.shown = picture.generation;
            std::lock_guard<std::mutex> guard(D().lock);
            D().ids[hwnd] = SDL_GetWindowID(w.sdl);
            D().changed.notify_all();
        }
        if (source) SDL_FreeSurface(source);
    }

    void Forget(HWND hwnd) {
        for (auto it = m_byId.begin(); it != m_byId.end();)
            it = it->second == hwnd ? m_byId.erase(it) : std::next(it);
        std::lock_guard<std::mutex> guard(D().lock);
        D().ids.erase(hwnd);
    }

    HWND WindowOf(uint32_t id) const {
        auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : it->second;
    }

    // A point in an SDL window, on the layer's screen: the window stands where the layer keeps
    // it, wherever the window manager has put the SDL window.
    void Mouse(uint32_t id, UINT message, int x, int y) {
        HWND hwnd = WindowOf(id);
        RECT r;
        if (!hwnd || !GetWindowRect(hwnd, &r)) return;
        m_pointer = POINT{r.left + x, r.top + y};
        InjectMouse(message, m_pointer);
    }

    void Drop(uint32_t id) {
        std::vector<std::string> names;
        names.swap(m_dropped);
        HWND hwnd = WindowOf(id);
        if (!hwnd || names.empty()) return;
        POINT at = m_pointer;
        HWND target = WindowFromPoint(at);
        if (!target || GetAncestor(target, GA_ROOT) != hwnd) target = hwnd;
        ScreenToClient(target, &at);
        DropFilesOnWindow(target, at, names);
    }

    void OnWindowEvent(const SDL_WindowEvent &e) {
        HWND hwnd = WindowOf(e.windowID);
        if (!hwnd) return;
        switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // A window disabled under a modal dialog does not close, as on the original platform.
            if (IsWindowEnabled(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (auto it = m_windows.find(hwnd); it != m_windows.end()) it->second.shown = 0;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            InjectMouse(WM_MOUSEMOVE, POINT{-32768, -32768});
            break;
        default:
            break;
        }
    }

    std::map<HWND, ScreenWindow> m_windows;
    std::map<uint32_t, HWND> m_byId;
    HWND m_focused = nullptr;
    POINT m_pointer{};
    bool m_keyTyped = false;
    bool m_dropping = false;
    std::vector<std::string> m_dropped;
};

void Run() {
    Display &d = D();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The pictures are made in memory: copied straight to the window, no graphics driver needed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Before SDL opens the display: SDL puts its own handler in front of the one it finds and, at
    // its end, puts that one back before it closes its connections, where an error still on its
    // way from a wake is read. Installed later, Xlib's handler would be back by then and end the
    // program on that error as it closes.
    LetWakesToClosedWindowsPass();
    bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    std::string failure = ok ? "" : SDL_GetError();
    const char *driver = ok ? SDL_GetCurrentVideoDriver() : nullptr;
    // When no screen opens SDL falls back to drawing in memory, where nobody sees a window:
    // that is no display, unless asked for by name.
    const char *asked = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        SDL_Quit();
        ok = false;
        driver = nullptr;
        failure = "it does not open";
    }
    {
        std::lock_guard<std::mutex> guard(d.lock);
        d.running = ok;
        d.started = true;
        d.failure = failure;
        d.changed.notify_all();
    }
    if (!ok) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) SetScreenSize(mode.w, mode.h);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    // SDL sleeps in its wait only while it has a window to be woken through (without one it
    // polls): a hidden one stays for the life of the thread.
    SDL_Window *waker = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    {
        std::lock_guard<std::mutex> guard(d.wakeLock);
        d.wakeEvent = SDL_RegisterEvents(1);
        d.events = d.wakeEvent != static_cast<Uint32>(-1);
    }
    SetScreenChangeHook(WakeForChange);
    {
        // The screen follows the windows when the layer says something changed, and input
        // when SDL has some: between the two the thread sleeps.
        Screen screen;
        while (!d.stop) {
            d.wakePending = false;
            screen.Sync();
            screen.FollowActive();
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) { // SDL's events failed: look again a little later
                SDL_Delay(50);
                continue;
            }
            do {
                if (e.type != d.wakeEvent) screen.Handle(e);
            } while (SDL_PollEvent(&e));
        }
        SetScreenChangeHook(nullptr);
        {
            std::lock_guard<std::mutex> guard(d.wakeLock);
            d.events = false;
        }
        screen.Close();
    }
    if (waker) SDL_DestroyWindow(waker);
    SDL_StopTextInput();
    SDL_Quit();
}

} // namespace

bool DisplayWanted() {
    const char *mode = getenv("ZIRA_DISPLAY");
    if (mode && strcmp(mode, "headless") == 0) return false;
    const char *x11 = getenv("DISPLAY");
    const char *wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::string NoDisplayReason() {
    const char *mode = getenv("ZIRA_DISPLAY");
    if (mode && strcmp(mode, "headless") == 0) return "ZIRA_DISPLAY is headless";
    if (!DisplayWanted()) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string named;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *value = getenv(name); value && *value)
            named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value;
    std::lock_guard<std::mutex> guard(D().lock);
    return named + ": " + (D().failure.empty() ? "it does not open" : D().failure);
}

bool StartDisplay() {
    Display &d = D();
    std::unique_lock<std::mutex> guard(d.lock);
    if (d.running) return true;
    if (!DisplayWanted()) return false;
    if (d.thread.joinable()) { // an earlier start that failed
        guard.unlock();
        d.thread.join();
        guard.lock();
    }
    d.stop = false;
    d.started = false;
    d.thread = std::thread(Run);
    d.changed.wait(guard, [&] { return d.started; });
    return d.running;
}

bool StartDisplayOrSay(const char *program) {
    if (StartDisplay()) return true;
    std::fprintf(stderr, "%s: no display is reachable (%s)\n", program, NoDisplayReason().c_str());
    StopDisplay();
    return false;
}

void StopDisplay() {
    Display &d = D();
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        d.stop = true;
        thread.swap(d.thread);
    }
    PushWake();
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> guard(d.lock);
    d.running = false;
    d.ids.clear();
}

bool DisplayRunning() {
    std::lock_guard<std::mutex> guard(D().lock);
    return D().running;
}

uint32_t WaitForScreenWindow(HWND topLevel, DWORD timeoutMs) {
    Display &d = D();
    std::unique_lock<std::mutex> guard(d.lock);
    uint32_t id = 0;
    d.changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        auto it = d.ids.find(topLevel);
        id = it == d.ids.end() ? 0 : it->second;
        return id != 0 || !d.running;
    });
    return id;
}

} // namespace plat::ui

/*
 * Lets a test inspect and drive a program's windows on an X display through one Xlib connection,
 * opened at construction. WindowsOf lists the viewable top-level windows whose _NET_WM_PID matches
 * a process. TypeKey and Click send synthetic input through XTest, Close sends WM_DELETE_WINDOW,
 * and SavePng writes what the screen shows of a window as PNG. Each method returns empty, 0 or
 * false, or does nothing, when the display could not be opened. Each method that sends something
 * ends with XSync.
 */
#include "testsupport/ui/ScreenClient.h"

#include "platform/ui/gdi/SurfaceDC.h"
#include "platform/ui/gdi/WinGdi.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace plat::ui::test {

namespace {

// A property of a window as bytes (8-bit items) or numbers (32-bit items, as longs).
bool ReadProperty(Display *display, Window window, Atom property, Atom type,
                  std::vector<unsigned char> *bytes, std::vector<long> *numbers) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // Asks for at most 4096 32-bit units from offset 0 and does not delete the property; a failed
    // call leaves no data to free.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                           &count, &after, &data) != Success ||
        !data)
        return false;
    // A property of another type, or one with no items, counts as absent.
    const bool ok = actualType == type && count > 0;
    if (ok && bytes && format == 8) bytes->assign(data, data + count);
    if (ok && numbers && format == 32) {
        // Xlib returns 32-bit items as longs, so they are read at long size even where long is 64
        // bits.
        const long *items = reinterpret_cast<const long *>(data);
        numbers->assign(items, items + count);
    }
    XFree(data);
    return ok;
}

// Windows come and go while the test looks at them: a request about one that has just gone is
// answered with an error, which is no reason to end the test (Xlib's own handler ends the
// process).
int IgnoreError(Display *, XErrorEvent *) {
    // The call that failed still reports the failure through its own result, as
    // XGetWindowAttributes does in WindowsOf.
    return 0;
}

} // namespace

ScreenClient::ScreenClient(const std::string &display) : m_display(XOpenDisplay(display.c_str())) {
    XSetErrorHandler(IgnoreError);
}

ScreenClient::~ScreenClient() {
    if (m_display) XCloseDisplay(m_display);
}

std::vector<ScreenWindowInfo> ScreenClient::WindowsOf(pid_t pid) const {
    std::vector<ScreenWindowInfo> found;
    if (!m_display) return found;
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Only the root's direct children are examined, not windows nested inside them.
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        std::vector<long> owner;
        // A true result means at least one item was read, so owner[0] exists.
        if (!ReadProperty(m_display, children[i], pidAtom, XA_CARDINAL, nullptr, &owner) ||
            owner[0] != pid)
            continue;
        ScreenWindowInfo info;
        info.id = children[i];
        info.width = attributes.width;
        info.height = attributes.height;
        std::vector<unsigned char> title;
        // A window without a UTF-8 _NET_WM_NAME keeps an empty title.
        if (ReadProperty(m_display, children[i], nameAtom, utf8, &title, nullptr))
            info.title.assign(title.begin(), title.end());
        found.push_back(info);
    }
    if (children) XFree(children);
    return found;
}

unsigned long ScreenClient::FocusedWindow() const {
    if (!m_display) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // PointerRoot means the focus follows the pointer and no single window holds it, so it is
    // reported as 0, the same as None.
    return focus == PointerRoot ? 0 : focus;
}

void ScreenClient::TypeKey(unsigned long keysym, bool control) const {
    if (!m_display) return;
    const KeyCode key = XKeysymToKeycode(m_display, keysym);
    const KeyCode ctrl = XKeysymToKeycode(m_display, XK_Control_L);
    // Control goes down before the key and comes up after it, so the key arrives as Ctrl plus that
    // key.
    if (control) XTestFakeKeyEvent(m_display, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    if (control) XTestFakeKeyEvent(m_display, ctrl, False, CurrentTime);
    XSync(m_display, False);
}

void ScreenClient::DropFocus() const {
    if (!m_display) return;
    // With the focus set to None, keyboard input goes nowhere until some window takes the focus
    // again.
    XSetInputFocus(m_display, None, RevertToNone, CurrentTime);
    XSync(m_display, False);
}

void ScreenClient::Close(unsigned long window) const {
    if (!m_display) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The WM_PROTOCOLS delete message lets the program close the window as its own close handling
    // would, instead of the window being destroyed from outside.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

void ScreenClient::Click(unsigned long window, int x, int y, int clicks) const {
    if (!m_display) return;
    int rootX = 0, rootY = 0;
    Window child = 0;
    // Window coordinates are turned into root coordinates because XTest moves the pointer in
    // screen coordinates.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
    for (int i = 0; i < clicks; ++i) {
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    }
    XSync(m_display, False);
}

bool ScreenClient::SavePng(unsigned long window, const std::string &path) const {
    if (!m_display) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes)) return false;
    // What the screen shows: read from the root window, so that a window reaching past the
    // screen's edge still gives its visible part (the rest stays black).
    const Window root = DefaultRootWindow(m_display);
    XWindowAttributes screen{};
    XGetWindowAttributes(m_display, root, &screen);
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, window, root, 0, 0, &left, &top, &child);
    // For example, a 200-pixel-wide window at left -50 on an 800-wide screen reads screen columns
    // 0 to 149, which land at columns 50 to 199 of its own image.
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + attributes.width, screen.width);
    const int y1 = std::min(top + attributes.height, screen.height);
    if (x1 <= x0 || y1 <= y0) return false;
    XImage *image = XGetImage(m_display, root, x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image) return false;
    // Blue, green, red and an unused byte per pixel, rows top to bottom.
    std::vector<uint32_t> pixels(static_cast<size_t>(attributes.width) *
                                 static_cast<size_t>(attributes.height));
    // 32-bit little-endian pixels with red, green and blue in the low three bytes already match
    // the blue-green-red-unused layout of pixels, so they are copied and only the top byte is
    // cleared.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                        image->blue_mask == 0xFF;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t *to =
                &pixels[static_cast<size_t>(y - top) * static_cast<size_t>(attributes.width) +
                        static_cast<size_t>(x - left)];
            if (direct) { // the screen's own layout: rows copied as they are
                std::memcpy(to,
                            image->data +
                                static_cast<size_t>(y - y0) *
                                    static_cast<size_t>(image->bytes_per_line) +
                                static_cast<size_t>(x - x0) * 4u,
                            4);
                *to &= 0xFFFFFFu;
                continue;
            }
            const unsigned long p = XGetPixel(image, x - x0, y - y0);
            // Other layouts scale each channel to 0-255 from its mask. For a mask of 0xF800 the
            // shift is 11 and most is 31, so a raw 31 gives 255 and a raw 16 gives 131.
            const auto channel = [&](unsigned long mask) {
                if (!mask) return 0u;
                const int shift = __builtin_ctzl(mask);
                const unsigned long most = mask >> shift;
                return static_cast<unsigned>(((p & mask) >> shift) * 255 / most);
            };
            *to = channel(image->blue_mask) | channel(image->green_mask) << 8 |
                  channel(image->red_mask) << 16;
        }
    XDestroyImage(image);
    // The bitmap covers the full window size, so the parts beyond the screen keep the zero the
    // vector started with and show as black.
    HBITMAP bitmap = ::CreateBitmap(attributes.width, attributes.height, 1, 32, pixels.data());
    const bool saved = bitmap && plat::SaveBitmapAsPng(bitmap, path.c_str());
    if (bitmap) ::DeleteObject(bitmap);
    return saved;
}

} // namespace plat::ui::test

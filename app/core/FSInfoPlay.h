// CFSInfoPlay: the start-up list of the main window, on which the start-up and shutdown threads
// write their steps: one line of text per step, 20 pixels high, with a result column at its
// right end. The worker threads add and change lines while the window's thread draws them, so
// every access holds the list's lock.
#pragma once

#include "platform/String.h"
#include "platform/ui/gdi/DC.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

struct tag_FSINFODATA {
    UINT32 kind;        // colour index of the text, 0..3
    UINT32 hasResult;   // the line has a result column
    UINT32 inProgress;  // kind 3 until its result is set: drawn green
    UINT32 resultState; // colour index of the result column
    char text[256];
    char resultText[256];
};
static_assert(sizeof(tag_FSINFODATA) == 528);
static_assert(offsetof(tag_FSINFODATA, resultState) == 12);
static_assert(offsetof(tag_FSINFODATA, text) == 16);
static_assert(offsetof(tag_FSINFODATA, resultText) == 272);

class ZIRA_EXPORT CFSInfoPlay {
public:
    static constexpr int kLineHeight = 20;
    static constexpr int kResultWidth = 50;

    CFSInfoPlay();
    ~CFSInfoPlay();
    CFSInfoPlay(const CFSInfoPlay &) = delete;
    CFSInfoPlay &operator=(const CFSInfoPlay &) = delete;

    // A new line; its index.
    int AddLine(const char *text, const char *resultText, UINT32 kind);
    // The same with texts of the language module (result 0: none).
    int AddLineById(UINT textId, UINT resultTextId, UINT32 kind);
    // The line's result: 1 always (an index outside the list changes nothing).
    int SetLineResult(int index, const char *resultText, UINT32 state);
    int SetLineResultById(int index, UINT textId, UINT32 state);
    // Draws every line that lies wholly inside the rectangle (kept for RedrawLine); the height
    // of all lines.
    int DrawLines(CDC *dc, const RECT &rect);
    // Draws one line at its place; std::invalid_argument for an index outside the list.
    void RedrawLine(int index, CDC *dc);

    int GetCount() const;
    tag_FSINFODATA GetLine(int index) const; // zeroed outside the list
    CRect GetRect() const;
    void SetScroll(int offset);

    // Text colours of the colour indices 0..4.
    static COLORREF IndexColor(UINT32 index);

private:
    void DrawLine(CDC &dc, const tag_FSINFODATA &line, const CRect &lineRect) const;
    CRect LineRect(int index) const;

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<tag_FSINFODATA>> m_lines;
    CFont m_font;
    CRect m_rect{0, 0, 0, 0};
    int m_scroll = 0;
};

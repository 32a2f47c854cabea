// Text output: TextOut, ExtTextOut, DrawText with its format flags, extents and metrics, and
// DrawState's disabled look. Text is anti-aliased on colour surfaces and crisp on 1-bit ones; an
// escapement of 1800 (or -1800) turns it upside down about its reference point.
#include "platform/ui/gdi/detail/FontEngine.h"
#include "platform/ui/gdi/detail/Objects.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

using namespace plat::gdi;

namespace {

const LOGFONT &FontOf(const DcObj &dc) {
    static const LOGFONT kNone{};
    return dc.st.font.object ? dc.st.font.object->lf : kNone;
}

bool UpsideDown(const LOGFONT &lf) {
    LONG e = lf.lfEscapement % 3600;
    if (e < 0) e += 3600;
    return e == 1800;
}

std::string Slice(LPCTSTR text, int count) {
    if (!text) return std::string();
    if (count < 0) return std::string(text);
    // The count is in bytes; a NUL inside ends the text as the original platform reads it.
    size_t n = strnlen(text, static_cast<size_t>(count));
    return std::string(text, n);
}

struct TextDraw {
    std::shared_ptr<DcObj> dc;
    Target t;
    bool Open(HDC h) {
        dc = GetDcObj(h);
        return dc && MakeTarget(dc, t);
    }
};

// Draws text with the cell's top-left corner at (cellX, cellY) relative to the reference point
// (refX, refY), all logical; turned about the reference point when the font is upside down.
// clip, when given, is a logical rectangle the text stays inside.
bool DrawTextCell(TextDraw &d, const std::string &text, LONG refX, LONG refY, LONG cellX,
                  LONG cellY, const RECT *clip, bool opaque, COLORREF color, const LOGFONT &font) {
    Surface &s = *d.t.surface;
    bool mono = s.Bpp() == 1 || font.lfQuality == NONANTIALIASED_QUALITY;
    TextMask mask;
    FontMetrics m;
    if (!RenderText(font, text, mono, mask) || !GetFontMetrics(font, m)) return false;
    bool flip = UpsideDown(font);
    LONG rx = refX + d.t.dx, ry = refY + d.t.dy;
    auto place = [&](LONG ox, LONG oy, LONG &px, LONG &py) {
        // ox, oy: offset from the reference point in the unturned text.
        px = flip ? rx - ox - 1 : rx + ox;
        py = flip ? ry - oy - 1 : ry + oy;
    };
    std::optional<RECT> box;
    if (clip)
        box = RECT{clip->left + d.t.dx, clip->top + d.t.dy, clip->right + d.t.dx,
                   clip->bottom + d.t.dy};
    auto visible = [&](LONG px, LONG py) {
        if (box && (px < box->left || px >= box->right || py < box->top || py >= box->bottom))
            return false;
        return d.t.clip.Contains(px, py);
    };
    if (opaque) {
        uint32_t bk = s.FromColor(d.dc->st.bkColor);
        for (LONG y = 0; y < m.height; ++y)
            for (LONG x = 0; x < mask.advance; ++x) {
                LONG px, py;
                place(cellX + x, cellY + y, px, py);
                if (visible(px, py)) s.Set(px, py, bk);
            }
    }
    uint32_t ink = s.FromColor(color);
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) {
            uint8_t c = mask.coverage[static_cast<size_t>(my) * mask.width + mx];
            if (c == 0) continue;
            LONG px, py;
            place(cellX + mx - mask.originX, cellY + my - mask.originY, px, py);
            if (!visible(px, py)) continue;
            if (mono) {
                if (c >= 128) s.Set(px, py, ink);
                continue;
            }
            if (c == 255) {
                s.Set(px, py, ink);
                continue;
            }
            COLORREF under = s.ToColor(s.Get(px, py));
            auto mix = [c](int a, int b) { return (a * c + b * (255 - c) + 127) / 255; };
            s.Set(px, py,
                  s.FromColor(RGB(mix(GetRValue(color), GetRValue(under)),
                                  mix(GetGValue(color), GetGValue(under)),
                                  mix(GetBValue(color), GetBValue(under)))));
        }
    return true;
}

int Extent(const LOGFONT &font, const std::string &text) {
    std::vector<int> advances;
    if (!MeasureText(font, text, advances)) return 0;
    int w = 0;
    for (int a : advances)
        w += a;
    return w;
}

// Removes the prefix ampersands of a line: "&&" is one ampersand, "&x" underlines x. Gives the
// byte offset of the underlined character, or npos.
std::string StripPrefix(const std::string &line, size_t &underline) {
    std::string out;
    underline = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '&' && i + 1 < line.size()) {
            ++i;
            if (line[i] != '&' && underline == std::string::npos) underline = out.size();
        } else if (line[i] == '&') {
            continue; // a lone ampersand at the end shows nothing
        }
        out.push_back(line[i]);
    }
    return out;
}

size_t CharEnd(const std::string &s, size_t at) {
    size_t i = at + 1;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

size_t CharStart(const std::string &s, size_t end) {
    size_t i = end;
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

struct Line {
    std::string text;
    size_t underline = std::string::npos;
    int width = 0;
};

// The code point of the UTF-8 character that starts at at and ends at end (a stray byte stands
// for itself).
char32_t CodePoint(const std::string &s, size_t at, size_t end) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const size_t n = end - at;
    if (n == 1 || lead < 0xC0) return lead;
    char32_t c = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (size_t i = at + 1; i < end; ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

// Chinese, Japanese and Korean characters and their full-width punctuation: a line may end
// between any two of them, as those languages write without spaces between words.
bool Wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Punctuation that stays with the character before it: a line never starts with it.
bool Closing(char32_t c) {
    static constexpr char32_t kMarks[] = {
        ')',    ',',    '.',    ':',    ';',    '!',    '?',    ']',    '}',    0x2019,
        0x201D, 0x2026, 0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015,
        0x3017, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D};
    return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}

// Punctuation that stays with the character after it: a line never ends with it.
bool Opening(char32_t c) {
    static constexpr char32_t kMarks[] = {'(',    '[',    '{',    0x2018, 0x201C,
                                          0x3008, 0x300A, 0x300C, 0x300E, 0x3010,
                                          0x3014, 0x3016, 0xFF08, 0xFF3B, 0xFF5B};
    return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}

// The byte offsets where a line of para may end, in order, the paragraph's end last: at each
// space (the spaces after a line's end are dropped), and between two characters when either is
// wide, unless that would start a line with closing or end one with opening punctuation.
std::vector<size_t> BreakPoints(const std::string &para) {
    std::vector<size_t> breaks;
    char32_t before = 0;
    for (size_t at = 0; at < para.size();) {
        const size_t end = CharEnd(para, at);
        const char32_t c = CodePoint(para, at, end);
        if (c == ' ')
            breaks.push_back(at);
        else if (at > 0 && before != ' ' && (Wide(before) || Wide(c)) && !Closing(c) &&
                 !Opening(before))
            breaks.push_back(at);
        before = c;
        at = end;
    }
    breaks.push_back(para.size());
    return breaks;
}

// Splits a paragraph into lines no wider than width (a word wider than the width keeps its own
// line).
void Wrap(const LOGFONT &font, const std::string &para, int width, std::vector<std::string> &out) {
    if (para.empty()) {
        out.push_back(para);
        return;
    }
    const std::vector<size_t> breaks = BreakPoints(para);
    size_t start = 0;
    while (start < para.size()) {
        // The farthest break whose line fits, found by halving (a longer line is never narrower);
        // the first break when even that line does not fit.
        auto lo = std::upper_bound(breaks.begin(), breaks.end(), start);
        auto hi = breaks.end();
        size_t cut = *lo;
        while (lo < hi) {
            const auto mid = lo + (hi - lo) / 2;
            if (Extent(font, para.substr(start, *mid - start)) <= width) {
                cut = *mid;
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        out.push_back(para.substr(start, cut - start));
        start = cut;
        while (start < para.size() && para[start] == ' ')
            ++start;
    }
}

} // namespace

BOOL TextOut(HDC dc, int x, int y, LPCTSTR text, int count) {
    TextDraw d;
    if (!d.Open(dc) || (!text && count > 0)) return FALSE;
    std::string s = Slice(text, count);
    const LOGFONT &font = FontOf(*d.dc);
    FontMetrics m;
    if (!GetFontMetrics(font, m)) return FALSE;
    UINT align = d.dc->st.textAlign;
    POINT ref{x, y};
    if (align & TA_UPDATECP) ref = d.dc->st.current;
    int width = Extent(font, s);
    LONG cellX = 0, cellY = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        cellX = -width / 2;
    else if (align & TA_RIGHT)
        cellX = -width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        cellY = -m.ascent;
    else if (align & TA_BOTTOM)
        cellY = -m.height;
    if (!DrawTextCell(d, s, ref.x, ref.y, cellX, cellY, nullptr, d.dc->st.bkMode == OPAQUE,
                      d.dc->st.textColor, font))
        return FALSE;
    if (align & TA_UPDATECP) d.dc->st.current.x += UpsideDown(font) ? -width : width;
    return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT *rect, LPCTSTR text, UINT count,
                const INT *) {
    TextDraw d;
    if (!d.Open(dc)) return FALSE;
    if ((options & ETO_OPAQUE) && rect) {
        // The rectangle may come with its edges swapped (as from MFC's Draw3dRect).
        RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
               std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
        HBRUSH bk = CreateSolidBrush(d.dc->st.bkColor);
        FillRect(dc, &r, bk);
        DeleteObject(bk);
    }
    if (!text || count == 0) return TRUE;
    if (!(options & ETO_CLIPPED) || !rect)
        return TextOut(dc, x, y, text, static_cast<int>(std::min<UINT>(count, 0x7FFFFFFF)));
    int saved = SaveDC(dc);
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    BOOL ok = TextOut(dc, x, y, text, static_cast<int>(std::min<UINT>(count, 0x7FFFFFFF)));
    RestoreDC(dc, saved);
    return ok;
}

BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int count, LPSIZE size) {
    auto d = GetDcObj(dc);
    FontMetrics m;
    if (!d || !size || count < 0 || (!text && count > 0) || !GetFontMetrics(FontOf(*d), m))
        return FALSE;
    size->cx = Extent(FontOf(*d), Slice(text, count));
    size->cy = m.height;
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCTSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(dc, text, count, size);
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) {
    auto d = GetDcObj(dc);
    FontMetrics m;
    if (!d || !metrics || !GetFontMetrics(FontOf(*d), m)) return FALSE;
    const LOGFONT &lf = FontOf(*d);
    TEXTMETRIC tm{};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    // As on the original platform, the pitch bit is set for variable-pitch fonts.
    tm.tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                            TMPF_TRUETYPE | (lf.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = lf.lfCharSet;
    *metrics = tm;
    return TRUE;
}

int GetTextFace(HDC dc, int count, LPTSTR face) {
    auto d = GetDcObj(dc);
    if (!d) return 0;
    const char *name = FontOf(*d).lfFaceName;
    int len = static_cast<int>(strnlen(name, LF_FACESIZE - 1));
    if (!face) return len + 1;
    if (count <= 0) return 0;
    int n = std::min(len, count - 1);
    std::memcpy(face, name, static_cast<size_t>(n));
    face[n] = '\0';
    return n;
}

int DrawText(HDC dc, LPCTSTR text, int count, LPRECT rect, UINT format) {
    TextDraw d;
    auto dcObj = GetDcObj(dc);
    if (!dcObj || !rect || (!text && count != 0)) return 0;
    const LOGFONT &font = FontOf(*dcObj);
    FontMetrics m;
    if (!GetFontMetrics(font, m)) return 0;
    // DrawText lays the text out from the top-left, whatever the escapement.
    LOGFONT flat = font;
    flat.lfEscapement = 0;
    flat.lfOrientation = 0;
    std::string all = Slice(text, count);

    std::vector<std::string> paras;
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char c : all)
            if (c != '\r' && c != '\n') one.push_back(c);
        paras.push_back(one);
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == '\n' || all[i] == '\r') {
                paras.push_back(all.substr(start, i - start));
                if (i + 1 < all.size() && all[i] == '\r' && all[i + 1] == '\n') ++i;
                start = i + 1;
            }
        }
        if (!all.empty() && (all.back() == '\n' || all.back() == '\r')) paras.pop_back();
    }
    if (format & DT_EXPANDTABS) {
        for (std::string &p : paras) {
            std::string out;
            for (char c : p) {
                if (c == '\t')
                    out.append(8 - out.size() % 8, ' ');
                else
                    out.push_back(c);
            }
            p = out;
        }
    }

    int boxWidth = rect->right - rect->left;
    std::vector<Line> lines;
    for (const std::string &p : paras) {
        std::vector<std::string> pieces;
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            Wrap(flat, p, boxWidth, pieces);
        else
            pieces.push_back(p);
        for (const std::string &piece : pieces) {
            Line line;
            if (format & DT_NOPREFIX) {
                line.text = piece;
            } else {
                line.text = StripPrefix(piece, line.underline);
                if (format & DT_HIDEPREFIX) line.underline = std::string::npos;
            }
            line.width = Extent(flat, line.text);
            if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
                line.width > boxWidth) {
                std::string kept = line.text;
                while (!kept.empty() && Extent(flat, kept + "...") > boxWidth)
                    kept.erase(CharStart(kept, kept.size()));
                line.text = kept + "...";
                line.width = Extent(flat, line.text);
                if (line.underline >= kept.size()) line.underline = std::string::npos;
            }
            lines.push_back(std::move(line));
        }
    }
    if (lines.empty()) lines.push_back(Line{});

    int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    int total = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line &l : lines)
            widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    LONG top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    if (format & DT_PREFIXONLY) return total;
    if (!d.Open(dc)) return top - rect->top + total;
    const RECT *clip = (format & DT_NOCLIP) ? nullptr : rect;
    bool opaque = d.dc->st.bkMode == OPAQUE;
    COLORREF color = d.dc->st.textColor;
    LONG y = top;
    for (const Line &l : lines) {
        LONG x = rect->left;
        if (format & DT_CENTER)
            x = (rect->left + rect->right - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - l.width;
        DrawTextCell(d, l.text, x, y, 0, 0, clip, opaque, color, flat);
        if (l.underline != std::string::npos && l.underline < l.text.size()) {
            size_t end = CharEnd(l.text, l.underline);
            LONG ux = x + Extent(flat, l.text.substr(0, l.underline));
            LONG uw = Extent(flat, l.text.substr(l.underline, end - l.underline));
            LONG uy = y + std::min(m.height - 1, m.ascent + m.underlinePos - 1);
            uint32_t ink = d.t.surface->FromColor(color);
            for (LONG px = ux; px < ux + uw; ++px) {
                LONG sx = px + d.t.dx, sy = uy + d.t.dy;
                if (clip &&
                    (px < clip->left || px >= clip->right || uy < clip->top || uy >= clip->bottom))
                    continue;
                if (d.t.clip.Contains(sx, sy)) d.t.surface->Set(sx, sy, ink);
            }
        }
        y += lineHeight;
    }
    return top - rect->top + total;
}

BOOL DrawState(HDC dc, HBRUSH, void *, LPARAM data, WPARAM dataLength, int x, int y, int width,
               int height, UINT flags) {
    auto d = GetDcObj(dc);
    if (!d) return FALSE;
    UINT kind = flags & 0x000F;
    bool disabled = (flags & DSS_DISABLED) != 0;
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
        auto text = reinterpret_cast<LPCTSTR>(data);
        if (!text) return FALSE;
        int count = dataLength ? static_cast<int>(std::min<WPARAM>(dataLength, 0x7FFFFFFF)) : -1;
        std::string s = Slice(text, count);
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
        RECT r{x, y, x + (width ? width : size.cx), y + (height ? height : size.cy)};
        UINT format =
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | (kind == DST_TEXT ? DT_NOPREFIX : 0);
        int saved = SaveDC(dc);
        SetBkMode(dc, TRANSPARENT);
        if (disabled) {
            // The embossed look: a highlight one pixel down and right, the shadow on top.
            SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
            RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
            DrawText(dc, s.c_str(), static_cast<int>(s.size()), &shifted, format);
            SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
        }
        DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, format);
        RestoreDC(dc, saved);
        return TRUE;
    }
    if (kind == DST_ICON) {
        auto icon = reinterpret_cast<HICON>(data);
        return DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
    }
    if (kind == DST_BITMAP) {
        auto bitmap = reinterpret_cast<HBITMAP>(data);
        BITMAP bm;
        if (!GetObject(bitmap, sizeof bm, &bm)) return FALSE;
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bitmap);
        BOOL ok = BitBlt(dc, x, y, width ? width : bm.bmWidth, height ? height : bm.bmHeight, mem,
                         0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return ok;
    }
    return FALSE;
}

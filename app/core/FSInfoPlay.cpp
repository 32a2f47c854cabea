/*
 * Keeps the start-up lines as heap records in a vector guarded by m_lock, drawn with a bold
 * 16-pixel Arial font. Worker threads call AddLine and SetLineResult; the window thread calls
 * DrawLines, which stores the rectangle that LineRect and RedrawLine use afterwards. RedrawLine
 * therefore draws nothing until DrawLines has run with a non-empty rectangle. Drawing copies the
 * visible lines under the lock and paints them after releasing it, so workers never wait while GDI
 * calls run.
 */
#include "app/core/FSInfoPlay.h"

#include "app/core/AppStrings.h"
#include "app/res/MainRes.h"

#include <cstring>
#include <stdexcept>

namespace {

void CopyText(char (&field)[256], const char *text) {
    if (!text) return;
    // At most 255 bytes are kept, and the last byte is always a terminator.
    std::strncpy(field, text, sizeof field - 1);
    field[sizeof field - 1] = 0;
    // A cut never leaves half a character.
    size_t n = std::strlen(field);
    // Only a text filling all 255 bytes can have been cut. The loop walks back over continuation
    // bytes to the lead byte and drops the character if fewer bytes remain than the lead needs. A
    // 3-byte character starting at byte 253 leaves 2 bytes, so byte 253 becomes 0.
    if (n == sizeof field - 1) {
        size_t start = n;
        while (start > 0 && (static_cast<unsigned char>(field[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(field[start - 1]);
            const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (need > 1 && n - (start - 1) < need) field[start - 1] = 0;
        }
    }
}

// English words drawn when the language module lacks the string of DefaultResultId.
const char *DefaultResult(UINT32 state) {
    switch (state) {
    case 1:
        return "Failed";
    case 2:
        return "Warning";
    default:
        return "OK";
    }
}

// Any state other than 1, 2 or 4 gives 0, which DrawLine treats as "no default word".
UINT DefaultResultId(UINT32 state) {
    switch (state) {
    case 1:
        return IDS_LINE_FAILED;
    case 2:
        return IDS_LINE_WARNING;
    case 4:
        return IDS_LINE_DONE;
    default:
        return 0;
    }
}

} // namespace

CFSInfoPlay::CFSInfoPlay() {
    m_font.CreateFont(16, 0, 0, 0, 700, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

CFSInfoPlay::~CFSInfoPlay() = default;

// Index 1 is red, 2 yellow and 4 green; every other index, 0 and 3 included, is black.
COLORREF CFSInfoPlay::IndexColor(UINT32 index) {
    switch (index) {
    case 1:
        return RGB(255, 0, 0);
    case 2:
        return RGB(255, 255, 0);
    case 4:
        return RGB(0, 255, 0);
    default:
        return RGB(0, 0, 0);
    }
}

int CFSInfoPlay::AddLine(const char *text, const char *resultText, UINT32 kind) {
    auto line = std::make_unique<tag_FSINFODATA>();
    std::memset(line.get(), 0, sizeof *line);
    // The record is zeroed first, so both texts and all flags start empty. Kinds above 3 become 0.
    line->kind = kind > 3 ? 0 : kind;
    CopyText(line->text, text);
    if (resultText) {
        CopyText(line->resultText, resultText);
        line->hasResult = 1;
    }
    // A kind-3 line reserves its result column but is drawn green without it until SetLineResult
    // clears inProgress.
    if (line->kind == 3) {
        line->hasResult = 1;
        line->inProgress = 1;
    }
    // Until SetLineResult changes it, the result is green, and with no text the "done" word is
    // drawn.
    line->resultState = 4;
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_back(std::move(line));
    // Lines are never removed, so a returned index stays valid for later SetLineResult calls.
    return static_cast<int>(m_lines.size() - 1);
}

int CFSInfoPlay::AddLineById(UINT textId, UINT resultTextId, UINT32 kind) {
    const CString text = zira::LoadAppString(textId, "");
    if (resultTextId == 0) return AddLine(text, nullptr, kind);
    const CString result = zira::LoadAppString(resultTextId, "");
    return AddLine(text, result, kind);
}

int CFSInfoPlay::SetLineResult(int index, const char *resultText, UINT32 state) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_lines.size())) return 1;
    tag_FSINFODATA &line = *m_lines[size_t(index)];
    line.hasResult = 1;
    line.inProgress = 0;
    line.resultState = state;
    // A null or empty text keeps the earlier result text, so a state change alone recolours the
    // words already shown.
    if (resultText && *resultText) CopyText(line.resultText, resultText);
    return 1;
}

int CFSInfoPlay::SetLineResultById(int index, UINT textId, UINT32 state) {
    const CString text = textId ? zira::LoadAppString(textId, "") : CString();
    return SetLineResult(index, text, state);
}

int CFSInfoPlay::GetCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_lines.size());
}

tag_FSINFODATA CFSInfoPlay::GetLine(int index) const {
    tag_FSINFODATA line;
    std::memset(&line, 0, sizeof line);
    std::lock_guard<std::mutex> guard(m_lock);
    if (index >= 0 && index < static_cast<int>(m_lines.size())) line = *m_lines[size_t(index)];
    return line;
}

CRect CFSInfoPlay::GetRect() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_rect;
}

void CFSInfoPlay::SetScroll(int offset) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_scroll = offset;
}

CRect CFSInfoPlay::LineRect(int index) const {
    const int top = m_rect.top + m_scroll + index * kLineHeight;
    return CRect(m_rect.left, top, m_rect.right, top + kLineHeight);
}

int CFSInfoPlay::DrawLines(CDC *dc, const RECT &rect) {
    std::vector<std::pair<tag_FSINFODATA, CRect>> lines;
    int count = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_rect = rect;
        count = static_cast<int>(m_lines.size());
        for (int i = 0; i < count; ++i) {
            const CRect r = LineRect(i);
            // Lines only partly inside the rectangle are skipped rather than clipped.
            if (r.top >= m_rect.top && r.bottom <= m_rect.bottom)
                lines.emplace_back(*m_lines[size_t(i)], r);
        }
    }
    if (dc) {
        CFont *old = dc->SelectObject(&m_font);
        const int mode = dc->SetBkMode(TRANSPARENT);
        for (const auto &[line, r] : lines)
            DrawLine(*dc, line, r);
        dc->SetBkMode(mode);
        dc->SelectObject(old);
    }
    // The height counts every line, drawn or not, so the caller can size its scrolling.
    return count * kLineHeight;
}

void CFSInfoPlay::RedrawLine(int index, CDC *dc) {
    tag_FSINFODATA line;
    CRect r;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (index < 0 || index >= static_cast<int>(m_lines.size()))
            throw std::invalid_argument("start-up line out of range");
        line = *m_lines[size_t(index)];
        r = LineRect(index);
        // Returns without drawing when the line lies outside the last drawn rectangle, or when no
        // rectangle has been drawn yet.
        if (r.top < m_rect.top || r.bottom > m_rect.bottom || m_rect.IsRectEmpty()) return;
    }
    if (!dc) return;
    CFont *old = dc->SelectObject(&m_font);
    const int mode = dc->SetBkMode(TRANSPARENT);
    DrawLine(*dc, line, r);
    dc->SetBkMode(mode);
    dc->SelectObject(old);
}

void CFSInfoPlay::DrawLine(CDC &dc, const tag_FSINFODATA &line, const CRect &lineRect) const {
    CRect text = lineRect;
    // Leaves a 12-pixel margin at the right end.
    text.right -= 12;
    dc.SetTextColor(line.inProgress && line.hasResult ? IndexColor(4) : IndexColor(line.kind));
    CRect body = text;
    // The text gives up the 50-pixel column only when that column is drawn.
    if (line.hasResult && !line.inProgress) body.right -= kResultWidth;
    dc.DrawText(line.text, -1, &body, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (!line.hasResult || line.inProgress) return;
    CRect column(text.right - kResultWidth, text.top, text.right, text.bottom);
    dc.SetTextColor(IndexColor(line.resultState));
    if (line.resultText[0]) {
        dc.DrawText(line.resultText, -1, &column,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else if (column.left > m_rect.left) {
        const UINT id = DefaultResultId(line.resultState);
        if (id == 0) return;
        const CString fallback = zira::LoadAppString(id, DefaultResult(line.resultState));
        dc.DrawText(fallback, -1, &column, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

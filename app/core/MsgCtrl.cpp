/*
 * Keeps the main window's message strip: a list of recorded messages and one shown line that
 * blinks in its level's colour. Add records a message at the tail of a doubly linked list, capped
 * at kMaxMessages, and sets the shown prefix and text; Show changes only the shown line. Public
 * calls go through OnOwnThread, so the list, the timer and the drawing are touched only on the
 * window's thread. OnPaint builds the rounded region that Draw needs, and the blink timer redraws
 * in alternating phases until StopBlink or Clear.
 */
#include "app/core/MsgCtrl.h"

#include "app/core/NumberedText.h"
#include "app/core/UiThread.h"
#include "app/res/CoreRes.h"
#include "platform/Lifelong.h"
#include "platform/Thread.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/gdi/TextContrast.h"

#include <atomic>
#include <functional>
#include <string>

namespace zira {

namespace {

// A process-wide holder made through plat::Lifelong; the atomic pointer lets any thread set or
// read the source.
struct TitleSource {
    std::atomic<ErrorTitleSource> source{nullptr};
};

} // namespace

void SetErrorTitleSource(ErrorTitleSource source) {
    plat::Lifelong<TitleSource>().source = source;
}

// A source that is unset, or that answers false, falls back to the unknown-code text with the code
// put in.
CString ErrorTitleOf(int code) {
    CString title;
    ErrorTitleSource source = plat::Lifelong<TitleSource>().source;
    if (source && source(code, title)) return title;
    return FormatWithCode(LoadText(IDS_UNKNOWN_ERROR_CODE), code);
}

// Example: "E%d (%%d) %d" with code 7 gives "E7 (%d) %d": "%%" is consumed before "%d" can match,
// and only the first "%d" is replaced.
CString FormatWithCode(const CString &pattern, int code) {
    const std::string &p = pattern.str();
    std::string out;
    bool placed = false;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '%' && i + 1 < p.size() && p[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (!placed && p.compare(i, 2, "%d") == 0) {
            out += std::to_string(code);
            placed = true;
            ++i;
        } else {
            out += p[i];
        }
    }
    return CString(out);
}

} // namespace zira

namespace {

// The private message that carries a std::function pointer from a caller on another thread.
constexpr UINT kRunCall = WM_APP + 0x2A2;
constexpr COLORREF kFrameColor = 0xC8967D;
// The prefix colour of a level-0 message while the strip is quiet, since level 0's own colour is
// white.
constexpr COLORREF kQuietLevel0Prefix = 0x0000C8;

// The blink phase of every strip of the process: each tick of any strip flips it.
std::atomic<int> g_blinkPhase{0};

// Any level other than 1 to 3 takes the level-0 code text.
UINT CodeTextOf(UINT32 level) {
    switch (level) {
    case 1:
        return IDS_CODE_LEVEL1;
    case 2:
        return IDS_CODE_LEVEL2;
    case 3:
        return IDS_CODE_LEVEL3;
    default:
        return IDS_CODE_LEVEL0;
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CMsgCtrl, CStatic)

BEGIN_MESSAGE_MAP(CMsgCtrl, CStatic)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_MESSAGE(kRunCall, OnRunCall)
END_MESSAGE_MAP()

CMsgCtrl::CMsgCtrl() {
    // The level icons are 16x16 images of one bitmap, with magenta as the mask colour, drawn by
    // level index in Draw.
    m_frameBrush.CreateSolidBrush(kFrameColor);
    m_font.CreatePointFont(100, "Arial");
    CBitmap icons;
    if (m_levelIcons.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4) &&
        icons.LoadBitmap(IDB_MSG_LEVELS))
        m_levelIcons.Add(&icons, RGB(255, 0, 255));
}

// Frees the records from oldest to newest along next.
CMsgCtrl::~CMsgCtrl() {
    while (m_oldest) {
        zira::MessageRecord *next = m_oldest->next;
        delete m_oldest;
        m_oldest = next;
    }
    m_newest = nullptr;
    if (m_hWnd) DestroyWindow();
}

COLORREF CMsgCtrl::LevelColor(UINT32 level) {
    switch (level) {
    case 1:
        return 0xC8967D;
    case 2:
        return 0x00FFFF;
    case 3:
        return 0x0000FF;
    default:
        return 0xFFFFFF;
    }
}

// SS_NOTIFY makes the static send STN_CLICKED, which the reflected message map turns into
// OnClicked.
void CMsgCtrl::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    ModifyStyle(0, SS_NOTIFY); // a click acknowledges the message
    // The strip's thread takes the calls of workers that show boxes and messages.
    zira::BindUiThreadIfNone();
}

// A call from another thread is sent to the strip's thread, which runs it; the caller waits.
template <class F> void CMsgCtrl::OnOwnThread(F &&call) {
    // SendMessage blocks until OnRunCall has run the job, so the job on this stack and the
    // lambda's by-reference captures stay valid. Before the window exists, the call runs on the
    // caller's thread.
    if (m_hWnd && GetWindowThreadProcessId(m_hWnd, nullptr) != GetCurrentThreadId()) {
        std::function<void()> job(std::forward<F>(call));
        SendMessage(kRunCall, 0, reinterpret_cast<LPARAM>(&job));
        return;
    }
    call();
}

LRESULT CMsgCtrl::OnRunCall(WPARAM, LPARAM call) {
    (*reinterpret_cast<std::function<void()> *>(call))();
    return 1;
}

void CMsgCtrl::AddMessage(UINT32 level, INT32 code, const char *text) {
    OnOwnThread([&] { Add(level, code, text); });
}

void CMsgCtrl::ShowMessage(UINT32 level, INT32 code, const char *text) {
    OnOwnThread([&] { Show(level, code, text); });
}

// Redraws at phase 0, so the strip is left in its quiet colours.
void CMsgCtrl::StopBlink() {
    OnOwnThread([&] {
        if (m_blinking && m_hWnd) KillTimer(kBlinkTimer);
        m_blinking = false;
        if (m_hWnd) {
            CClientDC dc(this);
            Draw(dc, 0);
        }
    });
}

// Runs on the strip's thread already, so the nested StopBlink runs directly.
void CMsgCtrl::Clear() {
    OnOwnThread([&] {
        m_level = 0;
        m_prefix.Empty();
        m_text.Empty();
        StopBlink();
        m_lastCode = -1;
    });
}

// Walks back from the newest record; a serial dropped by the cap is no longer found.
const zira::MessageRecord *CMsgCtrl::FindMessage(UINT64 serial) const {
    for (const zira::MessageRecord *r = m_newest; r; r = r->previous)
        if (r->serial == serial) return r;
    return nullptr;
}

CString CMsgCtrl::TimeAndCode(const SYSTEMTIME &time, UINT32 level, INT32 code) const {
    CString prefix;
    prefix.Format("%02d:%02d:%02d ", time.wHour, time.wMinute, time.wSecond);
    prefix += zira::FormatWithCode(zira::LoadText(CodeTextOf(level)), code);
    return prefix;
}

// New records go at the newest end. The 10001st record drops serial 1, so the count stays at 10000
// and m_oldest becomes serial 2.
void CMsgCtrl::Add(UINT32 level, INT32 code, const char *text) {
    auto *record = new zira::MessageRecord;
    record->level = level;
    record->code = code;
    GetLocalTime(&record->time);
    record->serial = m_nextSerial++;
    record->previous = m_newest;
    if (m_newest) m_newest->next = record;
    m_newest = record;
    if (!m_oldest) m_oldest = record;
    if (++m_count > kMaxMessages) {
        zira::MessageRecord *dropped = m_oldest;
        m_oldest = dropped->next;
        m_oldest->previous = nullptr;
        delete dropped;
        --m_count;
    }
    m_prefix = TimeAndCode(record->time, level, code);
    // A null text takes the code's error title; a level-0 message does not stop a blink that is
    // already running.
    m_text = text ? CString(text) : zira::ErrorTitleOf(code);
    m_level = level;
    if (m_hWnd) Invalidate();
    if (level != 0) StartBlink();
    m_lastCode = code;
}

// m_level is left as it was, so the fill and prefix colours stay those of the last added or
// cleared level.
void CMsgCtrl::Show(UINT32 level, INT32 code, const char *text) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    m_prefix = TimeAndCode(now, level, code) + "   ";
    m_text = text ? text : "";
    if (m_hWnd) Invalidate();
    if (level != 0) StartBlink();
    m_lastCode = code;
}

// Starts one 1-second timer; further calls while blinking, or before the window exists, do
// nothing.
void CMsgCtrl::StartBlink() {
    if (m_blinking || !m_hWnd) return;
    SetTimer(kBlinkTimer, 1000, nullptr);
    m_blinking = true;
}

void CMsgCtrl::Draw(CDC &dc, int phase) {
    CRect client;
    GetClientRect(&client);
    // The region is made only in OnPaint, so nothing is drawn before the first paint.
    if (!m_region.GetSafeHandle()) return;
    const COLORREF level = LevelColor(m_level);
    CBrush fill(phase ? level : RGB(255, 255, 255));
    dc.FillRgn(&m_region, &fill);
    if (m_levelIcons.GetSafeHandle())
        m_levelIcons.Draw(&dc, static_cast<int>(m_level),
                          CPoint(client.left + 3, client.top + (client.Height() - 16) / 2),
                          ILD_TRANSPARENT);
    CFont *oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    // The prefix carries the level's colour while quiet and stands out of it while lit; both
    // texts are made to read on what they stand on (a yellow warning on white did not).
    const COLORREF back = phase ? level : RGB(255, 255, 255);
    const COLORREF prefixColor =
        phase ? plat::TextColourOn(level)
              : plat::LegibleTextColour(back, m_level == 0 ? kQuietLevel0Prefix : level);
    dc.SetTextColor(prefixColor);
    // The prefix takes the column from 21 to 141 pixels, past the icon, and the text runs from 141
    // to 3 pixels short of the right edge.
    CRect prefix(client.left + 21, client.top, client.left + 141, client.bottom);
    dc.DrawText(m_prefix, &prefix, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc.SetTextColor(plat::LegibleTextColour(back, RGB(0, 0, 0)));
    CRect text(client.left + 141, client.top, client.right - 3, client.bottom);
    dc.DrawText(m_text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc.SelectObject(oldFont);
    dc.FrameRgn(&m_region, &m_frameBrush, 1, 1);
}

void CMsgCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    m_region.DeleteObject();
    // Rebuilt from the client rectangle on each paint, with corners rounded by 8 pixels, so the
    // region follows size changes.
    m_region.CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, 8, 8);
    Draw(dc, 0);
    dc.FrameRgn(&m_region, &m_frameBrush, 1, 1);
}

void CMsgCtrl::OnTimer(UINT_PTR id) {
    if (id == kBlinkTimer) {
        CClientDC dc(this);
        // The phase is shared by every strip of the process and flips after each tick is drawn.
        Draw(dc, g_blinkPhase.load());
        g_blinkPhase ^= 1;
    }
    CStatic::OnTimer(id);
}

void CMsgCtrl::OnDestroy() {
    // The timer is killed here, while the window still exists.
    if (m_blinking) KillTimer(kBlinkTimer);
    m_blinking = false;
    CStatic::OnDestroy();
}

void CMsgCtrl::OnClicked() {
    Clear();
}

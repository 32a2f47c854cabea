// CMsgCtrl: the message strip of the main window. One rounded line shows the last message with
// its time, level icon and code text, and blinks in the level's colour until it is acknowledged
// (a click, StopBlink or Clear). Every message added is kept, newest last, for the message report
// window: the last kMaxMessages of them. Calls from other threads run on the strip's own thread,
// which alone touches the list and the window.
#pragma once

#include "platform/Time.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/ImageList.h"

#include <cstdint>

namespace zira {

// One message added to a strip. next and previous link the strip's list (newer and older); a
// record lives while the strip keeps it (see CMsgCtrl::FindMessage).
struct MessageRecord {
    UINT32 level = 0;
    INT32 code = 0;
    SYSTEMTIME time{};
    MessageRecord *next = nullptr;
    MessageRecord *previous = nullptr;
    UINT64 serial = 0; // 1 for the strip's first message, counting up
};

// Where a message without text takes its text from: the title of the code in the error texts.
// The function answers false for a code it does not hold. Until one is set, and for such codes,
// the text is string 51611 formatted with the code.
typedef bool (*ErrorTitleSource)(int code, CString &title);
ZIRA_EXPORT void SetErrorTitleSource(ErrorTitleSource source);
ZIRA_EXPORT CString ErrorTitleOf(int code);

// pattern with its first "%d" replaced by code and "%%" by "%"; any other conversion is left as
// it stands (the patterns are texts of the language module, which is a file outside the program).
ZIRA_EXPORT CString FormatWithCode(const CString &pattern, int code);

} // namespace zira

class ZIRA_EXPORT CMsgCtrl : public CStatic {
    DECLARE_DYNAMIC(CMsgCtrl)
public:
    static constexpr size_t kMaxMessages = 10000;
    static constexpr UINT_PTR kBlinkTimer = 1;

    CMsgCtrl();
    ~CMsgCtrl() override;

    // Records the message and shows it; a null text shows the error-text title of the code.
    void AddMessage(UINT32 level, INT32 code, const char *text);
    // Shows a message without recording it; the strip keeps its level (and colour).
    void ShowMessage(UINT32 level, INT32 code, const char *text);
    // The newest record, or null.
    const zira::MessageRecord *GetLastMessage() const { return m_newest; }
    // The record of that serial while the strip keeps it, else null.
    const zira::MessageRecord *FindMessage(UINT64 serial) const;
    size_t GetMessageCount() const { return m_count; }
    void StopBlink();
    // Empties the shown message and stops the blinking; the list stays.
    void Clear();

    UINT32 GetLevel() const { return m_level; }
    INT32 GetLastCode() const { return m_lastCode; }
    const CString &GetPrefixText() const { return m_prefix; }
    const CString &GetMessageText() const { return m_text; }
    bool IsBlinking() const { return m_blinking; }

    // The colours of a level.
    static COLORREF LevelColor(UINT32 level);

    void PreSubclassWindow() override;
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnClicked();
    LRESULT OnRunCall(WPARAM, LPARAM call);

    DECLARE_MESSAGE_MAP()

private:
    template <class F> void OnOwnThread(F &&call);
    void Add(UINT32 level, INT32 code, const char *text);
    void Show(UINT32 level, INT32 code, const char *text);
    void StartBlink();
    void Draw(CDC &dc, int phase);
    CString TimeAndCode(const SYSTEMTIME &time, UINT32 level, INT32 code) const;

    zira::MessageRecord *m_oldest = nullptr;
    zira::MessageRecord *m_newest = nullptr;
    size_t m_count = 0;
    UINT64 m_nextSerial = 1;
    UINT32 m_level = 0;
    INT32 m_lastCode = -1;
    CString m_text;
    CString m_prefix;
    CImageList m_levelIcons;
    CRgn m_region;
    CBrush m_frameBrush;
    CFont m_font;
    bool m_blinking = false;
};

// CQZDialogEx: the skinned dialog frame. No system caption: it paints its whole client area
// (background, centre picture, nine-piece frame, icon, title, its own caption buttons), cuts its
// corners by a key colour, moves by a drag of the client area and resizes by a drag of its
// 4-pixel border; at initialisation it wraps its children in the skinned control classes.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/gdi/DC.h"
#include "skinui/SkinBtn.h"

#include <vector>

class CQZStaticEx;

class ZIRA_EXPORT CQZDialogEx : public CDialog {
    DECLARE_DYNAMIC(CQZDialogEx)
public:
    CQZDialogEx(UINT templateId, CWnd *parent);
    explicit CQZDialogEx(CWnd *parent = nullptr);
    ~CQZDialogEx() override;

    // Settings.
    void SetBkColor(COLORREF color);
    void SetBkImage(UINT id);
    HICON SetIconText(HICON icon, const char *title, COLORREF titleColor);
    // The text drawn on the title band (the window's text is not drawn).
    const CString &Title() const { return m_title; }
    void SetMinWindowSize(int width, int height);
    void EnableMinBtn(int enable);
    void EnableSizeBtn(int enable);
    void EnableClsBtn(int enable);
    void EnableMoveWnd(int enable);
    void EableAllSubWnd(int enable);
    void EnableDrawCenter(int enable);
    void SetTitlePostion(UINT position);
    void SetTitleFont(const char *face, UINT height, UINT weight);
    void SetUiUnitTxt(const char *unit);

    // Frame images: resource id, bitmap handle (kept by the dialog) or bitmap file.
    void SetTopLeftImage(UINT id);
    void SetTopLeftImage(HBITMAP bitmap);
    void SetTopLeftImage(const CString &path);
    void SetTopMidImage(UINT id);
    void SetTopMidImage(HBITMAP bitmap);
    void SetTopMidImage(const CString &path);
    void SetTopRightImage(UINT id);
    void SetTopRightImage(HBITMAP bitmap);
    void SetTopRightImage(const CString &path);
    void SetCenterLeftImage(UINT id);
    void SetCenterLeftImage(HBITMAP bitmap);
    void SetCenterLeftImage(const CString &path);
    void SetCenterMidImage(UINT id);
    void SetCenterMidImage(HBITMAP bitmap);
    int SetCenterMidImage(const CString &path);
    void SetCenterRightImage(UINT id);
    void SetCenterRightImage(HBITMAP bitmap);
    void SetCenterRightImage(const CString &path);
    void SetBottomLeftImage(UINT id);
    void SetBottomLeftImage(HBITMAP bitmap);
    void SetBottomLeftImage(const CString &path);
    void SetBottomMidImage(UINT id);
    void SetBottomMidImage(HBITMAP bitmap);
    void SetBottomMidImage(const CString &path);
    void SetBottomRightImage(UINT id);
    void SetBottomRightImage(HBITMAP bitmap);
    void SetBottomRightImage(const CString &path);

    int GetWorkArea(RECT *rect);
    int GetWorkArea2(RECT *rect);

    void DrawDialog(CDC &dc);
    virtual void ReDrawCrl(CDC *dc);
    void DeleteAllChild();

    BOOL DestroyWindow() override;
    void DoDataExchange(CDataExchange *dx) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    // Handlers, exported for derived dialogs that handle these messages themselves.
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC *dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnLButtonUp(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, CPoint point);
    void OnPaint();
    void OnBnClickedCloseBtn();
    void OnBnClickedMinBtn();
    void OnBnClickedMaxBtn();

    DECLARE_MESSAGE_MAP()

protected:
    enum Piece { TL, TM, TR, ML, MC, MR, BL, BM, BR, PIECES };
    struct FrameImage {
        HBITMAP bitmap = nullptr;
        int width = 0;
        int height = 0;
    };

    void Init();
    void SetPieceFromResource(Piece piece, UINT id);
    void SetPieceFromHandle(Piece piece, HBITMAP bitmap);
    bool SetPieceFromFile(Piece piece, const CString &path);
    void SubclassChildren();
    void CreateCaptionButtons();
    void PlaceCaptionButtons(int clientWidth);
    void ChangeWndSizeOrPos();
    void SetHitRegion(CPoint point);
    static void SwapUnit(CQZStaticEx &control, const CString &unit);

    std::vector<CWnd *> m_childWrappers;
    std::vector<CQZStaticEx *> m_unitControls;
    CString m_unitText{"mm"};
    int m_unitSet = 0;
    CFont m_titleFont;
    int m_titleFontSet = 0;
    COLORREF m_titleColor = 0xFFFFFF;
    UINT m_titlePosition = 0;
    CString m_title;
    HICON m_icon = nullptr;
    CRect m_lastClient{0, 0, 0, 0};
    int m_minWidth = 400;
    int m_minHeight = 300;
    int m_allStatics = 0;
    int m_minButton = 0;
    int m_sizeButton = 0;
    int m_closeButton = 1;
    int m_moveWindow = 1;
    CSkinBtn m_closeBtn, m_minBtn, m_maxBtn;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_keyColor = 0xFF00FF;
    int m_drawCenter = 1;
    int m_bkImageOn = 0;
    CBitmap m_bkImage;
    FrameImage m_pieces[PIECES];
    // Drag state.
    CPoint m_pressPoint{0, 0};
    CRect m_dragRect{0, 0, 0, 0};
    DWORD m_dragTick = 0;
    bool m_dragging = false;
    bool m_captured = false;
    int m_hitRegion = -1;
    int m_borderWidth = 4;
};

// CColorDialog: the colour choice, as the layer's own dialog: a grid of basic colours, the red,
// green and blue values (0 to 255) that can be typed, and a swatch of the colour they make. A
// click on the grid takes that colour; typed values show at once when they are numbers in range,
// and OK refuses the others with the data-exchange messages. The dialog is always shown with its
// value fields open. It starts at the given colour (CC_RGBINIT, set for any colour but black);
// on OK the chosen colour is m_cc.rgbResult (GetColor); on Cancel that keeps the starting one.
#pragma once

#include "platform/ui/Dialog.h"

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// Control ids of the dialog.
#define COLOR_RED 706
#define COLOR_GREEN 707
#define COLOR_BLUE 708
#define COLOR_CURRENT 709        // the swatch
#define COLOR_BASIC_FIRST 0x0600 // the basic colours, row by row
#define COLOR_BASIC_COUNT 48

// The fields of the original structure that the system sets or reads.
struct CHOOSECOLOR {
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;
    DWORD Flags = 0;
};

class CColorDialog : public CDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd *parent = nullptr);
    ~CColorDialog() override;

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // The colour of a basic-colour cell (0 to COLOR_BASIC_COUNT - 1); black outside.
    static COLORREF BasicColor(int index);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnBasicColor(UINT id);
    void OnValueChange(UINT id);
    void OnDrawItem(int id, tagDRAWITEMSTRUCT *drawItem);

    CHOOSECOLOR m_cc;

protected:
    // Shows a colour: in the value fields (unless they are its source), the swatch and the grid.
    void Show(COLORREF color, bool values);

    COLORREF m_current = 0;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_showing = false; // the fields are being set by the dialog itself

    DECLARE_MESSAGE_MAP()
};

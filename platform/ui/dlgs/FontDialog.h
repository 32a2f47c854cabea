// CFontDialog: the font choice, as the layer's own dialog: the list of font families the drawing
// layer can draw with, a size in points (a list of the usual sizes, or typed, to a tenth of a
// point) and a sample line in the chosen font. It starts at the given LOGFONT
// (CF_INITTOLOGFONTSTRUCT, set when one is given): its face is selected (a face the font list does
// not name is added to it, since the drawing layer draws any face with its nearest font) and its
// height shown in points. OK without a face or with a size that is not a number from 1 to 1638
// tells the operator and keeps the dialog open. On OK m_lf (m_cf.lpLogFont) holds the face and
// the height of the size (m_cf.iPointSize, GetSize); weight, slant and character set stay as they
// were given (normal weight and the default character set when no font was given). Cancel leaves
// m_lf as it was given and the size 0.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/gdi/WinGdi.h"

#include <string>
#include <vector>

class CDC;

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_FORCEFONTEXIST 0x00010000
#define CF_SCALABLEONLY 0x00020000
#define CF_TTONLY 0x00040000

// Control ids of the dialog.
#define lst1 0x0460 // the font families
#define cmb3 0x0472 // the size
#define stc5 0x0444 // the sample

// The fields of the original structure that the system sets or reads.
struct CHOOSEFONT {
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr; // the printer's, for CF_PRINTERFONTS
    LPLOGFONT lpLogFont = nullptr;
    INT iPointSize = 0; // tenths of a point
    DWORD Flags = 0;
};

class CFontDialog : public CDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONT initial = nullptr, DWORD flags = CF_SCREENFONTS,
                         CDC *printer = nullptr, CWnd *parent = nullptr);
    ~CFontDialog() override;

    INT_PTR DoModal() override;

    CString GetFaceName() const;
    int GetSize() const { return m_cf.iPointSize; } // tenths of a point
    void GetCurrentFont(LPLOGFONT font) const;
    const LOGFONT &GetLogFont() const { return m_lf; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFaceChange();
    void OnSizeChange();

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

protected:
    // The chosen face; empty when none is selected.
    std::string Face() const;
    // The size field in tenths of a point; 0 when it is not a size.
    int TypedSize() const;
    // Shows the sample in the face and size chosen so far.
    void ShowSample();
    int PixelsPerInch() const;

    std::vector<std::string> m_faces;
    HFONT m_sampleFont = nullptr;

    DECLARE_MESSAGE_MAP()
};

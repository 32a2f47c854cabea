// CQzVTStateCtrl: the voltage page's picture of the carriage: one box per present head, placed by
// the head configuration's offsets, with its colour cells and the temperatures and voltages the
// head drivers report. The values are read from the printer information record each time the
// status poll refreshes them (RefreshValues); a right click shows the driver's versions.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/gdi/GdiObject.h"

#include <array>
#include <memory>

struct tag_PrintHeadOpt;
struct tag_Printer_Info;
class CRipInfoWnd;

class ZIRA_EXPORT CQzVTStateCtrl : public CWnd {
    DECLARE_DYNAMIC(CQzVTStateCtrl)
public:
    static constexpr int kMaxHeads = 64, kMaxCells = 4, kMaxTemps = 4, kMaxVolts = 16;
    static constexpr int kBoxWidth = 100, kLineHeight = 16, kStripHeight = 25;
    static constexpr int kScrollZone = 20;

    struct Cell {
        bool used = false;
        COLORREF colour = 0;
        char name[16] = {};
        int group = 0;
        int head = 0;
        int x = 0; // smallest X offset of the cell's entries
    };
    struct Head {
        bool present = false;
        bool selected = false;
        CRect box{0, 0, 0, 0};
        int y = 0; // smallest Y offset of the head's entries
        const char *id = nullptr;
        std::array<Cell, kMaxCells> cells{};
        FLOAT temps[kMaxTemps] = {};
        FLOAT volts[kMaxVolts] = {};
        int mark[2] = {0, 0}; // 0 none, 1 over, 2 under
        int order[kMaxCells] = {0, 1, 2, 3};
    };

    CQzVTStateCtrl();
    ~CQzVTStateCtrl() override;

    // The heads of a configuration (selector non-zero: the first X offset of each pair). 1.
    int SetLayout(int headType, int selector, tag_Printer_Info *info,
                  const tag_PrintHeadOpt *config);
    void SetChannelCount(int channels) { m_channels = channels; }
    // The reported values from the record kept by SetLayout (the argument is not read), repainted.
    void RefreshValues(const tag_Printer_Info *unused = nullptr);
    void SelectHead(int head);
    CSize GetPreferredSize() const;
    // The information text of a head's driver ("" for a head without one).
    CString HeadInfoText(int head) const;

    const Head &HeadAt(int head) const { return m_heads[head]; }
    int MeasuredTemps() const { return m_temps; }
    int MeasuredVolts() const { return m_volts; }
    int HeadRows() const { return m_rows; }
    int Columns() const { return m_columns; }
    int ScrollPos() const { return m_scroll; }
    // The head whose box holds a client point, -1 for none (after a paint laid the boxes out).
    int HeadAtPoint(CPoint point) const;
    // The boxes for a client area (and the scroll range and the colour strip's height); every
    // paint lays them out again.
    void Layout(const CRect &client);
    int StripHeight() const { return m_strip; }

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int BoxHeightNeeded() const;
    bool ShowsSerial() const;

    int m_type = 0;
    int m_selector = 0;
    tag_Printer_Info *m_info = nullptr;
    int m_channels = 256;
    int m_perHead = 1;
    int m_temps = 0, m_volts = 0;
    UINT32 m_tempLabels = 0, m_voltLabels = 0;
    int m_cells = 1;
    int m_columns = 1;
    int m_headsPerGroup = 1;
    int m_extent = 1;
    int m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    int m_rows = 1;
    int m_scroll = 0, m_scrollRange = 0;
    int m_strip = kStripHeight;
    std::array<Head, kMaxHeads> m_heads{};
    CFont m_font, m_smallFont;
    std::unique_ptr<CRipInfoWnd> m_popup;
};

// CTVPlayCtrl: the voltage page's grid of set values: per present head its set voltages (two
// sets), temperature set points and pulse widths, as the head type lays them out over its
// channels. It reads and writes the page's copy of the voltage block (32-bit words: 3 the
// voltage limit, 5 + c first-set voltage, 2565 + c temperature, 2821 + c second-set voltage,
// 3077 + c pulse width in ns of channel c).
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/ctrl/mfc/ScrollBar.h"
#include "platform/ui/gdi/GdiObject.h"

#include <array>
#include <memory>

class CColorEdit;

struct tag_PrintHeadOpt;

#define WM_TV_VALUE_CHANGED 0x867
#define WM_TV_HEAD_SELECT 0xBBB

namespace zira {
inline constexpr int kVoltageBlockWords = 20996 / 4;
inline constexpr size_t kVoltageBlockOffset = 34948;
enum class VtKind { Voltage, Temperature, Pulse };
} // namespace zira

class ZIRA_EXPORT CTVPlayCtrl : public CWnd {
    DECLARE_DYNAMIC(CTVPlayCtrl)
public:
    CTVPlayCtrl();
    ~CTVPlayCtrl() override;

    static constexpr int kMaxHeads = 64;
    static constexpr int kCellWidth = 80, kCellHeight = 22;
    static constexpr int kVoltageRows = 16, kTempRows = 4, kPulseRows = 12;

    // 0 without a head configuration (the grid is then empty), else 1.
    int SetData(int headType, int set, UINT32 *block, const tag_PrintHeadOpt *config);
    void SetChannelCount(int channels) { m_channels = channels; }
    void SetAccessLevel(const int *level) { m_level = level; }
    // The grid's values into the block, every channel of each row's group.
    void StoreValues();
    // The shown voltage set; a pending edit is taken first.
    void SetDisplaySet(int set);
    int DisplaySet() const { return m_set; }
    void HighlightHead(int head);
    CSize GetPreferredSize() const;

    // Heads that do not fit beside the label column scroll sideways by whole columns: the first
    // head column shown, how many are shown, and a scroll to another first column (a pending edit
    // taken first).
    int FirstColumn() const { return m_first; }
    int VisibleColumns() const;
    void ScrollToColumn(int column);
    // A scroll bar along the bottom strip of the grid (the page makes the grid that much taller
    // when the heads do not fit), or none.
    void ShowColumnBar(bool show);
    CScrollBar *ColumnBar() { return m_bar.GetSafeHwnd() ? &m_bar : nullptr; }
    static constexpr int kBarHeight = 20;

    // The in-place edit of a value cell: 1 when a pending edit was taken into the grid (capped
    // and flagged as an edit of the cell); an edit dropped leaves the value as it was.
    int CommitEdit();
    void CancelEdit();
    bool Editing() const { return m_editing; }
    CColorEdit *Editor() { return m_editor.get(); }

    int PresentCount() const { return m_count; }
    int PresentHead(int column) const { return m_heads[column]; }
    int Rows(zira::VtKind kind) const;
    // A value of a head column (voltages of the shown set; pulse widths in microseconds).
    FLOAT Value(int column, zira::VtKind kind, int row) const;
    // An edit of one cell, as the operator makes it: capped (voltages at the limit, the last
    // pulse row at 3.0), its kind's changed flag set, the parent told.
    void EditValue(int column, zira::VtKind kind, int row, FLOAT value);
    // An edit of a row label: the row of every present head.
    void EditRow(zira::VtKind kind, int row, FLOAT value);
    // Voltages from a head serial number: 1 on success; "SN too short" is told.
    int ApplyHeadSN(int column, const char *serial);

    bool VoltageChanged() const { return m_changed[0]; }
    bool TemperatureChanged() const { return m_changed[1]; }
    bool PulseChanged() const { return m_changed[2]; }
    void ClearChanged(zira::VtKind kind) { m_changed[static_cast<int>(kind)] = false; }
    void MarkChanged(zira::VtKind kind) { m_changed[static_cast<int>(kind)] = true; }

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnHScroll(UINT code, UINT position, CScrollBar *bar);
    LRESULT OnEditEnd(WPARAM take, LPARAM);
    DECLARE_MESSAGE_MAP()

protected:
    // The number the operator enters for a row label (IDOK with the value).
    virtual INT_PTR AskNumber(FLOAT &value);
    // The serial number of a head column: the dialog opens again until the serial gives
    // voltages or the operator cancels. TRUE when voltages were taken.
    BOOL AskHeadSerial(int column);

private:
    // First value index of a kind in a head's 48 values.
    static int Base(zira::VtKind kind, int set);
    FLOAT Cap(zira::VtKind kind, int row, FLOAT value) const;
    void Changed();
    FLOAT Limit() const;
    // The channels of a row: first channel offset and count (0 when the kind has no rows).
    void RowChannels(int rows, int row, int &first, int &count) const;
    // The kind and row of a grid line below the header (false past the last row).
    bool LineRow(int line, zira::VtKind &kind, int &row) const;
    void OpenEditor(int column, zira::VtKind kind, int row);
    void UpdateScrollBar();

    int m_type = 0;
    int m_set = 0;
    UINT32 *m_block = nullptr;
    int m_channels = 256;
    const int *m_level = nullptr;
    int m_perHead = 1;
    int m_rows[3] = {0, 0, 0};
    UINT32 m_labels[3] = {0, 0, 0};
    int m_count = 0;
    std::array<int, kMaxHeads> m_heads{};
    std::array<std::array<FLOAT, 48>, kMaxHeads> m_values{};
    bool m_changed[3] = {false, false, false};
    int m_highlight = -1;
    int m_first = 0;
    bool m_editing = false;
    int m_editColumn = 0, m_editRow = 0;
    zira::VtKind m_editKind = zira::VtKind::Voltage;
    std::unique_ptr<CColorEdit> m_editor;
    CScrollBar m_bar;
    CFont m_font;
};

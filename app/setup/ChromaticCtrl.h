// CChromaticCtrl: the colour offset grid of the calibration page and the wizard. One column per
// head group, per head a head row (the head's Y position, or its Y spacing error) and its colour
// rows (the X offset of the shown print direction, relative to the record's reference table, in
// units of the resolution factor). Values are edited in place, channels switched on and off with
// the right button, and Commit writes them back into the record's current table.
//
// The grid keeps the offsets in dots and the head positions in 1/48 dot: what is shown is derived
// from them, so writing back what was not edited changes nothing, whatever the factor.
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "editors/ctrl/ColorEdit.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/GdiObject.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zira {
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CChromaticCtrl : public CStatic {
    DECLARE_DYNAMIC(CChromaticCtrl)
public:
    static constexpr int kCellWidth = 64;
    static constexpr int kCellHeight = 23;

    // The OEM colours of the channels come from the parameters (their defaults without).
    explicit CChromaticCtrl(const zira::MachineParameters *params);
    ~CChromaticCtrl() override;

    // Copies the record's reference table (X offset pairs and head Y positions, 16896 bytes).
    void SetReference(const tag_PrintHeadOpt &record);
    // Binds the record's current table, channel map and enable flags: G groups of H heads of C
    // channels (held to the tables' sizes), `values` per channel (2), S non-colour groups and the
    // nominal head spacing in dots; computes the shown values and the layout and repaints.
    void Bind(int groups, int heads, int channels, int values, tag_PrintHeadOpt *record,
              int spotGroups, float spacing);
    // The shown print direction (0 or 1); open edits are committed and written back.
    void SetComponent(int component);
    int GetComponent() const { return m_component; }
    void SetEditable(BOOL channels, BOOL heads);
    // Takes the open edit and writes the shown values back into the current table.
    void Commit();
    // Adds dots to the shown offsets of the shown direction: one value per [group][head][channel]
    // in that order (G x H x C), or with perHead the value of each head's first channel.
    void AddChannelCorrections(const std::vector<float> &values, BOOL perHead);
    // Adds dots to the head Y positions: one value per [group][head] (G x H).
    void AddHeadYCorrections(const std::vector<float> &values);
    // Mirrors the shown direction's offsets into the other one.
    void DeriveOtherComponent();
    CRect GetPreferredSize() const;

    void SetInstalledChannels(int count);
    void SetDivisor(int divisor);
    // Channels that share one colour row (at least 1).
    void SetRowChannels(int k);
    // The record whose group names and colours the headers show (null: the texts and OEM colours).
    void SetNameRecord(const tag_PrintHeadOpt *record);
    // The OEM colours CLR1..CLR8.
    void SetGroupColours(const COLORREF (&colours)[8]);

    // What the grid shows.
    int Shown(int group, int head, int channel, int component) const;
    float HeadValue(int group, int head) const { return m_headValue[group][head]; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int LabelColumns() const { return m_heads >= 2 ? 2 : 1; }
    int Divisor() const { return m_divisor; }
    // The open editor (null when none).
    CColorEdit *Editor() const { return m_editing ? m_editor.get() : nullptr; }
    // A cell of the grid: row 0 is the head row, r the colour row r - 1.
    struct Cell {
        int group;
        int head;
        int row;
    };
    // The cell at a client point, if any.
    std::optional<Cell> HitCell(CPoint point) const;
    // The group whose header is at a client point, or -1.
    int HitGroupHeader(CPoint point) const;
    CPoint ScrollPosition() const { return m_scroll; }

    void OnPaint();
    void OnHScroll(UINT code, UINT position, CScrollBar *bar);
    void OnVScroll(UINT code, UINT position, CScrollBar *bar);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    enum class EditKind { None, Channel, Head };

    int RowsPerHead() const { return m_channels / m_k; }
    void ComputeShown();
    void ComputeHeadValues();
    void ComputeLayout();
    // The open edit into its value; the editor hidden.
    void TakeEdit();
    void WriteBack();
    void ToggleChannel(int group, int head, int channel);
    bool ChannelEnabled(int group, int head, int channel) const;
    void OpenEditor(int group, int head, int row);
    CRect CellRect(int group, int head, int row) const;
    COLORREF GroupColour(int group) const;
    CString GroupName(int group) const;
    void UpdateScrollBars();
    void ScrollTo(CPoint position);
    void DragScroll(CPoint point);
    CBitmap *LabelBitmap(int height);
    void DrawLabel(CDC &dc, const CRect &cell, const char *text, COLORREF ink);
    void ShowTheValue(CDC &dc, const CRect &cell, const char *text, COLORREF fill);

    INT32 m_reference[16][8][16][2] = {};
    INT32 m_referenceY[16][8] = {};
    tag_PrintHeadOpt *m_record = nullptr;
    const tag_PrintHeadOpt *m_names = nullptr;
    int m_groups = 0, m_heads = 0, m_channels = 0, m_k = 1;
    int m_spotGroups = 0;
    int m_installed = 256;
    int m_divisor = 1;
    float m_spacing = 0.0f;
    int m_component = 0;
    BOOL m_editChannels = TRUE;
    BOOL m_editHeads = TRUE;
    // Offsets from the reference in dots, head Y positions in 1/48 dot, and the head values shown.
    INT32 m_dots[16][8][16][2] = {};
    INT32 m_y[16][8] = {};
    float m_headValue[16][8] = {};
    int m_columns = 1, m_rows = 1;
    CPoint m_scroll{0, 0};
    CPoint m_range{0, 0};
    bool m_dragging = false;
    std::unique_ptr<CColorEdit> m_editor;
    bool m_editing = false;
    EditKind m_editKind = EditKind::None;
    int m_editGroup = 0, m_editHead = 0, m_editChannel = 0;
    CFont m_font;
    COLORREF m_oem[8];
    std::map<UINT, std::unique_ptr<CBitmap>> m_labels;
};

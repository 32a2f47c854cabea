// CQzInkVolCtrl: the grid of the ink jet volume table, one row per head (as many 30-pixel lines as
// the head has jet ranges), grouped by colour: the over-jet value, the three ratios, the
// defective jets and the jet ranges. The numbers are typed in place; the defective jets and the
// ranges open their list dialogs. The grid works on its own copy of the table.
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "editors/ctrl/ColorEdit.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/GdiObject.h"
#include "records/InkJetVolTbl.h"

#include <memory>

class ZIRA_EXPORT CQzInkVolCtrl : public CStatic {
    DECLARE_DYNAMIC(CQzInkVolCtrl)
public:
    static constexpr int kLine = 30;
    static constexpr int kColumns = 8;
    static constexpr int kEdges[kColumns + 1] = {0, 80, 140, 220, 300, 410, 520, 650, 800};

    CQzInkVolCtrl();
    ~CQzInkVolCtrl() override;

    // Binds the head configuration (colours and heads per colour) and copies the table (null:
    // zeroed).
    void SetData(const tag_PrintHeadOpt *record, const tag_InkJetVolTbl *table);
    // Takes a pending in-place edit into the table.
    void CommitEdit();
    CSize GetPreferredSize() const { return CSize(804, m_totalLines * kLine + 4); }

    tag_InkJetVolTbl &Table() { return *m_table; }
    int TotalLines() const { return m_totalLines; }
    int HeadLines(int group, int head) const { return m_headLines[group][head]; }
    int ScrollPos() const { return m_scroll; }
    bool Editing() const { return m_editing; }
    CColorEdit *Editor() { return m_editor.get(); }
    // The cell under a point of the client area: false for the header line or outside the rows.
    bool HitCell(CPoint point, int *group, int *head, int *column) const;
    // The list dialogs of one head (IDOK when the operator kept the change).
    int EditDefects(int group, int head);
    int EditRanges(int group, int head);
    CString GroupName(int group) const;

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnVScroll(UINT code, UINT position, CScrollBar *bar);
    DECLARE_MESSAGE_MAP()

private:
    void Recount();
    void ScrollTo(int position);
    void UpdateScrollBar();
    int ClientHeight() const;
    void OpenEditor(int group, int head, int column);

    const tag_PrintHeadOpt *m_record = nullptr;
    std::unique_ptr<tag_InkJetVolTbl> m_table;
    int m_groups = 0, m_heads = 0;
    int m_headLines[ktx::kInkVolColours][ktx::kInkVolHeads] = {};
    int m_groupLines[ktx::kInkVolColours] = {};
    int m_totalLines = 1;
    int m_scroll = 0;
    CFont m_font;
    std::unique_ptr<CColorEdit> m_editor;
    bool m_editing = false;
    int m_editGroup = 0, m_editHead = 0, m_editColumn = 0;
};

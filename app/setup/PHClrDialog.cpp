/*
 * Shows a grid over m_record in m_mode and sizes itself and its OK button to the grid. On OK it
 * commits the grid's open edit, so Values reads the final figures.
 */
#include "app/setup/PHClrDialog.h"

#include "app/core/NumberedText.h"
#include "app/res/SetupInfoRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/MessageMap.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPHClrDialog, CDialog)

BEGIN_MESSAGE_MAP(CPHClrDialog, CDialog)
END_MESSAGE_MAP()

CPHClrDialog::CPHClrDialog(CWnd *parent) : CDialog(IDD_PH_CLR, parent) {}

BOOL CPHClrDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grid.SubclassDlgItem(IDC_CLR_GRID, this);
    m_grid.SetData(&m_record, m_mode);
    if (m_mode == 2) SetWindowText(zira::LoadText(IDS_CLR_HEAD_Y_TITLE));
    // The dialog takes the grid's size, the OK button centred under it.
    const CSize size = m_grid.GetPreferredSize();
    CRect grid;
    m_grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    m_grid.SetWindowPos(nullptr, 0, 0, size.cx + 2, size.cy + 2, SWP_NOMOVE | SWP_NOZORDER);
    // The client area gets the sizes; the frame comes on top.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The window size is the grid size plus 8 across and 100 down, plus the frame, measured as
    // window size minus client size.
    SetWindowPos(nullptr, 0, 0, size.cx + 8 + window.Width() - client.Width(),
                 size.cy + 100 + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->SetWindowPos(nullptr, size.cx / 2 - 20, grid.top + size.cy + 5, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
    CenterWindow();
    return TRUE;
}

void CPHClrDialog::OnOK() {
    m_grid.CommitEdit();
    CDialog::OnOK();
}

std::vector<float> CPHClrDialog::Values() const {
    const int groups = m_grid.Groups(), heads = m_grid.Heads();
    std::vector<float> values;
    // Mode 2 gives one head Y value per group and head, in group-major order.
    if (m_grid.Mode() == 2) {
        for (int g = 0; g < groups; ++g)
            for (int h = 0; h < heads; ++h)
                values.push_back(m_grid.HeadY(g, h));
        return values;
    }
    // Other modes give max(1, splitCount) values per head. Mode 1 repeats channel 0, and channel
    // indexes stop at 15. For example, 2 groups, 4 heads and a split count of 3 give 24 values.
    const int channels = std::max<int>(1, static_cast<int>(m_record.splitCount));
    for (int g = 0; g < groups; ++g)
        for (int h = 0; h < heads; ++h)
            for (int c = 0; c < channels; ++c)
                values.push_back(static_cast<float>(
                    m_grid.Channel(g, h, m_grid.Mode() == 1 ? 0 : std::min(c, 15))));
    return values;
}

#include "platform/ui/docview/RecentFileList.h"

#include "platform/Profile.h"
#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/ctrl/mfc/Menu.h"
#include "platform/ui/docview/Document.h"

#include <algorithm>
#include <string>

namespace {

// A profile value longer than any path is damage, not a file name.
constexpr int kMaxPathLength = 4096;

// The profile entry of index i: the "%d" of the format becomes its 1-based number.
CString EntryName(const CString &format, size_t i) {
    CString entry = format;
    entry.Replace("%d", std::to_string(i + 1).c_str());
    return entry;
}

} // namespace

CRecentFileList::CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size,
                                 int maxDisplayLength)
    : m_nStart(start), m_strSectionName(section), m_strEntryFormat(entryFormat),
      m_nMaxDisplayLength(maxDisplayLength) {
    m_names.resize(static_cast<size_t>(std::clamp(size, 1, 16)));
}

CString CRecentFileList::operator[](int index) const {
    if (index < 0 || index >= GetSize()) return CString();
    return m_names[static_cast<size_t>(index)];
}

void CRecentFileList::Add(LPCTSTR pathName) {
    if (!pathName || !*pathName) return;
    CString path = plat::ui::FullPathOf(CString(pathName));
    if (path.GetLength() > kMaxPathLength) return;
    // The entry that names the file already, or the last one, makes room.
    size_t hole = m_names.size() - 1;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].CompareNoCase(path) == 0) {
            hole = i;
            break;
        }
    }
    for (size_t i = hole; i > 0; --i)
        m_names[i] = m_names[i - 1];
    m_names[0] = path;
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= GetSize()) return;
    m_names.erase(m_names.begin() + index);
    m_names.emplace_back();
}

BOOL CRecentFileList::GetDisplayName(CString &name, int index, LPCTSTR currentDir,
                                     int currentDirLength, BOOL atLeastName) const {
    CString path = (*this)[index];
    if (path.IsEmpty()) return FALSE;
    // A file of the current folder is shown without it.
    if (currentDir && currentDirLength > 0 && path.GetLength() > currentDirLength &&
        plat::CompareNoCase(path.Left(currentDirLength), CString(currentDir, currentDirLength)) ==
            0 &&
        path.Mid(currentDirLength).FindOneOf("\\/") < 0) {
        name = path.Mid(currentDirLength);
        return TRUE;
    }
    if (m_nMaxDisplayLength <= 0 || path.GetLength() <= m_nMaxDisplayLength) {
        name = path;
        return TRUE;
    }
    CString file = plat::ui::FileNameOf(path);
    CString shortened = "...\\" + file;
    name = (shortened.GetLength() <= m_nMaxDisplayLength || atLeastName) ? shortened : file;
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI *cmdUI) {
    CMenu *menu = cmdUI ? cmdUI->m_pMenu : nullptr;
    const bool empty = m_names.empty() || m_names[0].IsEmpty();
    if (!menu) {
        if (cmdUI) cmdUI->Enable(!empty);
        return;
    }
    if (m_strOriginal.IsEmpty()) menu->GetMenuString(cmdUI->m_nIndex, m_strOriginal, MF_BYPOSITION);
    for (size_t i = 0; i < m_names.size(); ++i)
        menu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
    if (empty) {
        menu->InsertMenu(cmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nStart,
                         m_strOriginal);
        cmdUI->m_nIndexMax = menu->GetMenuItemCount();
        cmdUI->m_bEnableChanged = TRUE;
        return;
    }
    UINT at = cmdUI->m_nIndex;
    for (int i = 0; i < GetSize(); ++i) {
        CString name;
        if (!GetDisplayName(name, i, nullptr, 0)) break;
        name.Replace("&", "&&");
        CString text = "&" + CString(std::to_string(i + 1).c_str()) + " " + name;
        menu->InsertMenu(at++, MF_BYPOSITION | MF_STRING, m_nStart + static_cast<UINT>(i), text);
    }
    // The loop of the menu's update goes on after the last entry.
    cmdUI->m_nIndex = at - 1;
    cmdUI->m_nIndexMax = menu->GetMenuItemCount();
    cmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
    plat::AppProfile &profile = plat::TheAppProfile();
    for (size_t i = 0; i < m_names.size(); ++i) {
        CString entry = EntryName(m_strEntryFormat, i);
        CString value = profile.GetProfileString(m_strSectionName, entry, "");
        m_names[i] = value.GetLength() <= kMaxPathLength ? value : CString();
    }
    // Empty entries in the middle are closed up.
    std::stable_partition(m_names.begin(), m_names.end(),
                          [](const CString &name) { return !name.IsEmpty(); });
}

void CRecentFileList::WriteList() {
    plat::AppProfile &profile = plat::TheAppProfile();
    profile.WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].IsEmpty()) continue;
        CString entry = EntryName(m_strEntryFormat, i);
        profile.WriteProfileString(m_strSectionName, entry, m_names[i]);
    }
}

#include "platform/ui/dlgs/FileDialog.h"

#include "platform/ui/dlgs/detail/CommonTemplate.h"
#include "platform/ui/dlgs/detail/DialogWords.h"

#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/ctrl/Controls.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace {

bool IsFolder(const std::string &path) {
    struct stat st;
    return ::stat(plat::ResolvePath(path.c_str()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string &path) {
    struct stat st;
    return ::stat(plat::ResolvePath(path.c_str()).c_str(), &st) == 0;
}

bool IsAbsolute(const std::string &name) {
    return !name.empty() &&
           (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'));
}

size_t LastSeparator(const std::string &path) {
    return path.find_last_of("/\\");
}

std::string FolderOf(const std::string &path) {
    size_t cut = LastSeparator(path);
    return cut == std::string::npos ? std::string() : (cut == 0 ? "/" : path.substr(0, cut));
}

std::string NameOf(const std::string &path) {
    size_t cut = LastSeparator(path);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string CurrentFolder() {
    char folder[4096];
    DWORD length = GetCurrentDirectory(sizeof folder, folder);
    return length > 0 && length < sizeof folder ? std::string(folder) : std::string("/");
}

// "a" "b" c -> a, b, c
std::vector<std::string> SplitNames(const std::string &text) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size()) break;
        if (text[at] == '"') {
            size_t end = text.find('"', at + 1);
            if (end == std::string::npos) end = text.size();
            if (end > at + 1) names.push_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            names.push_back(text.substr(at, end - at));
            at = end;
        }
    }
    return names;
}

using Words = plat::ui::detail::DialogWords<plat::ui::FileDialogWords>;

// A question with the name or path in place of its "%s".
std::string Question(const std::string &form, const std::string &name) {
    const size_t at = form.find("%s");
    return at == std::string::npos ? form : form.substr(0, at) + name + form.substr(at + 2);
}

} // namespace

void plat::ui::SetFileDialogWords(const FileDialogWords &words) {
    Words::Set(words);
}

plat::ui::FileDialogWords plat::ui::GetFileDialogWords() {
    return Words::Get();
}

plat::ui::FileDialogWords plat::ui::LoadFileDialogWords(UINT first) {
    using W = plat::ui::FileDialogWords;
    static constexpr std::string W::*kOrder[] = {&W::openCaption, &W::saveCaption,  &W::fileName,
                                                 &W::filesOfType, &W::readOnly,     &W::openButton,
                                                 &W::saveButton,  &W::cancelButton, &W::pathMissing,
                                                 &W::fileMissing, &W::replaceFile};
    return Words::Load(first, kOrder);
}

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

BEGIN_MESSAGE_MAP(CFileDialog, CDialog)
ON_CONTROL(LBN_SELCHANGE, lst1, OnListSelChange)
ON_CONTROL(LBN_DBLCLK, lst1, OnListDblClk)
ON_CBN_SELCHANGE(cmb1, OnTypeSelChange)
END_MESSAGE_MAP()

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd *parent, DWORD, BOOL)
    : m_bOpenFileDialog(openFileDialog), m_strFilter(filter), m_strDefExt(defaultExt),
      m_strFileName(fileName) {
    m_pParentWnd = parent;
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_strFilter.GetString();
    // "Name|patterns|Name|patterns||"
    std::string all = m_strFilter.str();
    size_t at = 0;
    while (at < all.size()) {
        size_t bar = all.find('|', at);
        if (bar == std::string::npos || bar == at) break;
        size_t next = all.find('|', bar + 1);
        if (next == std::string::npos) next = all.size();
        m_types.emplace_back(all.substr(at, bar - at), all.substr(bar + 1, next - bar - 1));
        at = next + 1;
    }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
    const plat::ui::FileDialogWords words = plat::ui::GetFileDialogWords();
    m_strTitle = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle)
                                  : CString(m_bOpenFileDialog ? words.openCaption.c_str()
                                                              : words.saveCaption.c_str());
    plat::ui::detail::CommonTemplate t(m_strTitle.str().c_str(), 280, 200);
    auto item = [&t](const char *cls, const char *text, int id, DWORD style, short x, short y,
                     short cx, short cy) { t.Add(cls, text, id, style, x, y, cx, cy); };
    item("Static", "", stc4, SS_LEFT, 7, 7, 266, 10);
    item("ListBox", "", lst1, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 20, 266, 120);
    item("Static", words.fileName.c_str(), IDC_STATIC, SS_LEFT, 7, 148, 60, 10);
    item("Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 146, 150, 12);
    item("Static", words.filesOfType.c_str(), IDC_STATIC, SS_LEFT, 7, 166, 60, 10);
    item("ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 164, 150, 80);
    if (!(m_ofn.Flags & OFN_HIDEREADONLY))
        item("Button", words.readOnly.c_str(), chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 70, 182, 100,
             10);
    item("Button", (m_bOpenFileDialog ? words.openButton : words.saveButton).c_str(), IDOK,
         BS_DEFPUSHBUTTON | WS_TABSTOP, 226, 146, 47, 14);
    item("Button", words.cancelButton.c_str(), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 226, 164, 47,
         14);
    if (!InitModalIndirect(t.Get(), m_pParentWnd)) return -1;
    return CDialog::DoModal();
}

BOOL CFileDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    std::string initial = m_strFileName.str();
    std::string folder = m_ofn.lpstrInitialDir ? std::string(m_ofn.lpstrInitialDir) : "";
    if (IsAbsolute(initial)) {
        if (folder.empty()) folder = FolderOf(initial);
        initial = NameOf(initial);
    }
    if (folder.empty() || !IsFolder(folder)) folder = CurrentFolder();
    for (const auto &type : m_types)
        SendDlgItemMessage(cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.first.c_str()));
    int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
    if (index < 0 || index >= static_cast<int>(m_types.size())) index = 0;
    SendDlgItemMessage(cmb1, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SetDlgItemText(edt1, initial.c_str());
    ShowFolder(folder);
    // Over the window that opened it, as the other dialogs of a program open.
    CenterWindow();
    if (CWnd *edit = GetDlgItem(edt1)) edit->SetFocus();
    return FALSE;
}

std::vector<std::string> CFileDialog::Patterns() const {
    std::string patterns = m_typedPattern;
    if (patterns.empty()) {
        int index = static_cast<int>(SendDlgItemMessage(cmb1, CB_GETCURSEL));
        if (index >= 0 && index < static_cast<int>(m_types.size()))
            patterns = m_types[static_cast<size_t>(index)].second;
    }
    if (patterns.empty()) patterns = "*";
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= patterns.size()) {
        size_t end = patterns.find(';', at);
        if (end == std::string::npos) end = patterns.size();
        std::string one = patterns.substr(at, end - at);
        while (!one.empty() && one.front() == ' ')
            one.erase(0, 1);
        if (one == "*.*") one = "*"; // every file, with or without a dot
        if (!one.empty()) out.push_back(one);
        at = end + 1;
    }
    return out;
}

void CFileDialog::ShowFolder(const std::string &folder) {
    m_folder = folder;
    SetDlgItemText(stc4, folder.c_str());
    FillList();
}

void CFileDialog::FillList() {
    m_entries.clear();
    std::vector<std::string> folders, files;
    const std::vector<std::string> patterns = Patterns();
    if (DIR *dir = ::opendir(plat::ResolvePath(m_folder.c_str()).c_str())) {
        while (dirent *entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string path = m_folder + "/" + name;
            if (IsFolder(path)) {
                folders.push_back(name + "/");
                continue;
            }
            for (const std::string &pattern : patterns) {
                if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
                    files.push_back(name);
                    break;
                }
            }
        }
        ::closedir(dir);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    if (m_folder != "/") m_entries.push_back("../");
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    SendDlgItemMessage(lst1, LB_RESETCONTENT);
    for (const std::string &entry : m_entries) {
        std::string shown =
            entry.back() == '/' ? "[" + entry.substr(0, entry.size() - 1) + "]" : entry;
        SendDlgItemMessage(lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
}

void CFileDialog::OnListSelChange() {
    int index = static_cast<int>(SendDlgItemMessage(lst1, LB_GETCURSEL));
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    const std::string &entry = m_entries[static_cast<size_t>(index)];
    if (entry.back() != '/') SetDlgItemText(edt1, entry.c_str());
}

void CFileDialog::OnListDblClk() {
    int index = static_cast<int>(SendDlgItemMessage(lst1, LB_GETCURSEL));
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    const std::string entry = m_entries[static_cast<size_t>(index)];
    if (entry == "../") {
        ShowFolder(FolderOf(m_folder).empty() ? "/" : FolderOf(m_folder));
    } else if (entry.back() == '/') {
        ShowFolder(m_folder == "/" ? "/" + entry.substr(0, entry.size() - 1)
                                   : m_folder + "/" + entry.substr(0, entry.size() - 1));
    } else {
        SetDlgItemText(edt1, entry.c_str());
        OnOK();
    }
}

void CFileDialog::OnTypeSelChange() {
    m_typedPattern.clear();
    FillList();
}

std::string CFileDialog::Resolve(const std::string &name) const {
    std::string path = IsAbsolute(name) ? name : (m_folder == "/" ? "/" : m_folder + "/") + name;
    std::string ext = m_strDefExt.str();
    // "*.txt" and ".txt" give "txt"; "*.*" gives none.
    size_t dot = ext.rfind('.');
    if (dot != std::string::npos) ext = ext.substr(dot + 1);
    if (ext == "*") ext.clear();
    if (!ext.empty() && NameOf(path).find('.') == std::string::npos && !IsFolder(path))
        path += "." + ext;
    return path;
}

bool CFileDialog::Accept(const std::string &path) {
    const std::string name = NameOf(path);
    const plat::ui::FileDialogWords words = plat::ui::GetFileDialogWords();
    if (!IsFolder(FolderOf(path).empty() ? "/" : FolderOf(path))) {
        ::AfxMessageBox(Question(words.pathMissing, path).c_str(), MB_ICONWARNING);
        return false;
    }
    if (m_bOpenFileDialog) {
        if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
            ::AfxMessageBox(Question(words.fileMissing, name).c_str(), MB_ICONWARNING);
            return false;
        }
        return true;
    }
    if ((m_ofn.Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
        return ::AfxMessageBox(Question(words.replaceFile, name).c_str(),
                               MB_YESNO | MB_ICONWARNING) == IDYES;
    }
    return true;
}

void CFileDialog::OnOK() {
    CString typed;
    GetDlgItemText(edt1, typed);
    typed.Trim();
    if (typed.IsEmpty()) return;
    std::vector<std::string> names = (m_ofn.Flags & OFN_ALLOWMULTISELECT)
                                         ? SplitNames(typed.str())
                                         : std::vector<std::string>{typed.str()};
    if (names.empty()) return;
    if (names.size() == 1) {
        const std::string &name = names[0];
        std::string plain = IsAbsolute(name) ? name : m_folder + "/" + name;
        if (IsFolder(plain)) {
            // A folder is entered, not chosen.
            ShowFolder(plain);
            SetDlgItemText(edt1, "");
            return;
        }
        if (name.find_first_of("*?") != std::string::npos) {
            m_typedPattern = name;
            FillList();
            return;
        }
    }
    std::vector<std::string> paths;
    for (const std::string &name : names) {
        std::string path = Resolve(name);
        if (!Accept(path)) return;
        paths.push_back(path);
    }
    m_paths = std::move(paths);
    m_readOnly = IsDlgButtonChecked(chx1) == BST_CHECKED;
    EndDialog(IDOK);
}

CString CFileDialog::GetPathName() const {
    return m_paths.empty() ? CString() : CString(m_paths.front());
}

CString CFileDialog::GetFileName() const {
    return CString(NameOf(GetPathName().str()));
}

CString CFileDialog::GetFileExt() const {
    std::string name = GetFileName().str();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? CString() : CString(name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
    std::string name = GetFileName().str();
    size_t dot = name.rfind('.');
    return CString(dot == std::string::npos ? name : name.substr(0, dot));
}

CString CFileDialog::GetFolderPath() const {
    return m_paths.empty() ? CString(m_folder) : CString(FolderOf(m_paths.front()));
}

POSITION CFileDialog::GetStartPosition() const {
    return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION &position) const {
    size_t index = reinterpret_cast<uintptr_t>(position);
    if (index == 0 || index > m_paths.size()) {
        position = nullptr;
        return CString();
    }
    position = index < m_paths.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return CString(m_paths[index - 1]);
}

namespace plat::ui {

BOOL FileDialogPrompt(CString &fileName, BOOL openFileDialog, LPCTSTR filter, LPCTSTR defaultExt,
                      LPCTSTR title) {
    DWORD flags = OFN_HIDEREADONLY | (openFileDialog ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    CFileDialog dialog(openFileDialog, defaultExt, fileName, flags, filter);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

namespace {
// Programs that have the dialogs answer the document framework's file questions with them.
const bool promptInstalled = (SetFileNamePrompt(&FileDialogPrompt), true);
} // namespace

} // namespace plat::ui

// CFileDialog: the file open and save dialog, as the layer's own dialog: a folder line, a list of
// the folder's sub-folders and of the files that match the chosen type, the file name and the
// file types of the filter ("Name|*.ext;*.ex2|...||"). A typed folder or a double-clicked one is
// entered; a typed pattern filters the list; the default extension is added to a name without
// one. Open can insist that the file exists (OFN_FILEMUSTEXIST); Save asks before replacing a
// file (OFN_OVERWRITEPROMPT) and wants an existing folder. Several names may be chosen with
// OFN_ALLOWMULTISELECT ("a.ifg" "b.ifg"). It opens centred over its owner.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/docview/Document.h"

#include <string>
#include <vector>

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

// Control ids of the dialog.
#define stc4 0x0443 // the folder
#define lst1 0x0460 // folders and files
#define cmb1 0x0470 // file types
#define edt1 0x0480 // file name
#define chx1 0x0410 // open read-only

// The fields of the original structure that the system sets or reads.
struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    LPCTSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 1; // 1-based
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCTSTR lpstrDefExt = nullptr;
};

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                CWnd *parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    ~CFileDialog() override;

    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;  // the name without its folder
    CString GetFileExt() const;   // the extension without its dot
    CString GetFileTitle() const; // the name without its extension
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return m_readOnly ? TRUE : FALSE; }
    // Several chosen names: positions run from the first to null.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION &position) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListSelChange();
    void OnListDblClk();
    void OnTypeSelChange();

    OPENFILENAME m_ofn;

protected:
    // Enters a folder and lists it.
    void ShowFolder(const std::string &folder);
    void FillList();
    // The patterns of the chosen file type (or the typed pattern).
    std::vector<std::string> Patterns() const;
    // A typed name made a full path in the current folder, with the default extension.
    std::string Resolve(const std::string &name) const;
    // FALSE (the operator was told) when the chosen file cannot be taken.
    bool Accept(const std::string &path);

    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strTitle;
    std::vector<std::pair<std::string, std::string>> m_types; // name, patterns
    std::string m_folder;
    std::string m_typedPattern;
    std::vector<std::string> m_entries; // the list: "..", folders ending in '/', files
    std::vector<std::string> m_paths;   // the result
    bool m_readOnly = false;

    DECLARE_MESSAGE_MAP()
};

namespace plat::ui {
// The words the dialog shows (its default captions, labels, buttons and questions): a program
// whose interface speaks another language gives its own once, before its first dialog. The
// questions hold the file's name or path where "%s" stands.
struct FileDialogWords {
    std::string openCaption = "Open";
    std::string saveCaption = "Save As";
    std::string fileName = "File name:";
    std::string filesOfType = "Files of type:";
    std::string readOnly = "Open as read-only";
    std::string openButton = "Open";
    std::string saveButton = "Save";
    std::string cancelButton = "Cancel";
    std::string pathMissing = "%s\nPath does not exist.\nCheck the path and try again.";
    std::string fileMissing = "%s\nFile not found.\nCheck the file name and try again.";
    std::string replaceFile = "%s already exists.\nDo you want to replace it?";
};
void SetFileDialogWords(const FileDialogWords &words);
FileDialogWords GetFileDialogWords();
// The words from the resource chain's texts first, first + 1, ... first + 10, in the order of the
// fields above; a text no module holds keeps the layer's own word.
FileDialogWords LoadFileDialogWords(UINT first);

// The document framework's file-name question answered with this dialog (without a title, with
// the dialog's own caption).
BOOL FileDialogPrompt(CString &fileName, BOOL openFileDialog, LPCTSTR filter, LPCTSTR defaultExt,
                      LPCTSTR title);
} // namespace plat::ui

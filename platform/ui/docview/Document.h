// CDocument: the data half of the document/view framework. It keeps the document's path, title
// and modified flag, opens and saves itself through Serialize on a CArchive, asks whether to save
// changes through the message box, and handles the File Save and Save As commands.
//
// Saving never damages the file being replaced: the document is written to a temporary file in
// the same folder, which replaces the old file only when the whole save succeeded.
#pragma once

#include "platform/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/docview/Archive.h"

#include <vector>

class CDocTemplate;
class CView;
class CFrameWnd;

// A place in a list of views or documents (an opaque cursor, as in MFC's collections).
struct __POSITION;
typedef struct __POSITION *POSITION;

// Framework command ids of the File menu.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE16 0xE11F
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString &GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    const CString &GetPathName() const { return m_strPathName; }
    // Takes the full path, makes its file name the title and, when asked, adds it to the
    // recent-file list of the document's template manager.
    virtual void SetPathName(LPCTSTR pathName, BOOL addToMRU = TRUE);
    virtual void ClearPathName();
    CDocTemplate *GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL modified = TRUE);

    // Views attached to the document.
    virtual POSITION GetFirstViewPosition() const;
    virtual CView *GetNextView(POSITION &position) const;
    void AddView(CView *view);
    void RemoveView(CView *view);
    // Calls OnUpdate of every view but the sender.
    void UpdateAllViews(CView *sender, LPARAM hint = 0, CObject *hintObject = nullptr);

    // Overridables.
    virtual void Serialize(CArchive &ar);
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR pathName);
    virtual BOOL OnSaveDocument(LPCTSTR pathName);
    virtual void OnCloseDocument();
    virtual void OnChangedViewList();
    // TRUE when the document may be closed: unmodified, or the operator answered the "save
    // changes?" question with No, or with Yes and the save succeeded.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd *frame);
    // Tells the operator why a load or save failed: the reason of the file or archive error
    // when there is one, else the framework text of defaultPrompt.
    virtual void ReportSaveLoadException(LPCTSTR pathName, LPCTSTR reason, BOOL saving,
                                         UINT defaultPrompt);

    // Saves under pathName, or asks for a name when it is null; replace makes the name the
    // document's path. FALSE when cancelled or failed.
    virtual BOOL DoSave(LPCTSTR pathName, BOOL replace = TRUE);
    // Save: to the document's path, or Save As when it has none.
    virtual BOOL DoFileSave();

    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();

    CDocTemplate *m_pDocTemplate = nullptr;
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView *> m_viewList;

    DECLARE_MESSAGE_MAP()
};

// The framework's texts (MFC's prompt ids; the resource chain may give its own texts).
#define AFX_IDP_INVALID_FILENAME 0xF100
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF102
#define AFX_IDP_ASK_TO_SAVE 0xF103
#define AFX_IDS_UNTITLED 0xE001

namespace plat::ui {

// The file-name question of Open and Save As: fills fileName and returns TRUE when the operator
// chose a file. filter is in the "Name|*.ext|...||" form, defaultExt without its dot; a null
// title leaves the caption to the prompt (its Open or Save As).
typedef BOOL (*FileNamePrompt)(CString &fileName, BOOL openFileDialog, LPCTSTR filter,
                               LPCTSTR defaultExt, LPCTSTR title);
// Installs the prompt (the file dialog, or a test's answerer); null: every question is
// cancelled, as nobody is there to answer it.
void SetFileNamePrompt(FileNamePrompt prompt);
BOOL PromptFileName(CString &fileName, BOOL openFileDialog, LPCTSTR filter, LPCTSTR defaultExt,
                    LPCTSTR title);

// The framework text of a prompt id: the resource chain's string when it has one, else the
// built-in English text.
CString FrameworkText(UINT id);

// The file name of a path (after its last `\` or `/`).
CString FileNameOf(const CString &path);
// A path made absolute against the current folder (as given when already absolute).
CString FullPathOf(const CString &path);

} // namespace plat::ui

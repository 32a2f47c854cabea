#include "platform/ui/docview/Document.h"

#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/docview/DocTemplate.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/docview/View.h"
#include "platform/ui/res/ResourceChain.h"

#include <atomic>
#include <unistd.h>

namespace plat::ui {

namespace {

std::atomic<FileNamePrompt> g_fileNamePrompt{nullptr};

// Opens a new temporary file beside the target; its path in tempPath.
HANDLE CreateSiblingTemp(const CString &target, CString &tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath.Format("%s.%d-%d.tmp", target.GetString(), static_cast<int>(::getpid()), attempt);
        HANDLE file = CreateFile(tempPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// The file a document is saved through: a temporary file that reports the document's path
// (Serialize may look at the archive's file path), renamed over it on success.
class SaveFile : public CFile {
public:
    BOOL Begin(const CString &target, CFileException *error) {
        if (GetFileAttributes(target) != INVALID_FILE_ATTRIBUTES &&
            (GetFileAttributes(target) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
            SetLastError(ERROR_ACCESS_DENIED);
            error->m_cause = CFileException::accessDenied;
            error->m_lOsError = ERROR_ACCESS_DENIED;
            error->m_strFileName = target;
            return FALSE;
        }
        HANDLE file = CreateSiblingTemp(target, m_tempPath);
        if (file == INVALID_HANDLE_VALUE) {
            LONG os = static_cast<LONG>(GetLastError());
            error->m_cause = CFileException::OsErrorToException(os);
            error->m_lOsError = os;
            error->m_strFileName = target;
            return FALSE;
        }
        m_hFile = file;
        m_bCloseOnDelete = TRUE;
        m_strFileName = target;
        return TRUE;
    }
    // Closes the temporary file and puts it in place of the target; throws as CFile does.
    void Commit() {
        const CString target = m_strFileName; // Close forgets the name
        Flush();
        Close();
        if (!MoveFileEx(m_tempPath, target, MOVEFILE_REPLACE_EXISTING)) {
            LONG os = static_cast<LONG>(GetLastError());
            throw new CFileException(CFileException::OsErrorToException(os), os, target);
        }
        m_tempPath.Empty();
    }
    ~SaveFile() override {
        if (m_bCloseOnDelete && m_hFile != hFileNull) Abort();
        if (!m_tempPath.IsEmpty()) DeleteFile(m_tempPath);
    }

private:
    CString m_tempPath;
};

// The operator's text of a file or archive exception (empty when it tells nothing).
template <class Exception> CString ReasonOf(const Exception *e) {
    char text[512];
    return e->GetErrorMessage(text, sizeof text) ? CString(text) : CString();
}

// Runs a document's load or store: true when it ends without a file or archive exception, else
// false with what the exception tells in reason.
template <class Step> bool Serialized(Step &&step, CString &reason) {
    try {
        step();
        return true;
    } catch (CFileException *e) {
        reason = ReasonOf(e);
        e->Delete();
    } catch (CArchiveException *e) {
        reason = ReasonOf(e);
        e->Delete();
    }
    return false;
}

} // namespace

void SetFileNamePrompt(FileNamePrompt prompt) {
    g_fileNamePrompt.store(prompt);
}

BOOL PromptFileName(CString &fileName, BOOL openFileDialog, LPCTSTR filter, LPCTSTR defaultExt,
                    LPCTSTR title) {
    FileNamePrompt prompt = g_fileNamePrompt.load();
    return prompt ? prompt(fileName, openFileDialog, filter, defaultExt, title) : FALSE;
}

CString FrameworkText(UINT id) {
    std::string text;
    if (plat::res::LoadChainString(id, text)) return CString(text);
    switch (id) {
    case AFX_IDP_INVALID_FILENAME:
        return "Invalid filename.";
    case AFX_IDP_FAILED_TO_OPEN_DOC:
        return "Failed to open document.";
    case AFX_IDP_FAILED_TO_SAVE_DOC:
        return "Failed to save document.";
    case AFX_IDP_ASK_TO_SAVE:
        return "Save changes to %1?";
    case AFX_IDS_UNTITLED:
        return "Untitled";
    default:
        return CString();
    }
}

CString FileNameOf(const CString &path) {
    int cut =
        path.FindOneOf("\\/") < 0 ? -1 : std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(cut + 1);
}

CString FullPathOf(const CString &path) {
    if (path.IsEmpty()) return path;
    const char first = path[0];
    if (first == '/' || first == '\\' || (path.GetLength() >= 2 && path[1] == ':')) return path;
    char folder[4096];
    DWORD length = GetCurrentDirectory(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) return path;
    CString full(folder);
    if (full.Right(1) != "/" && full.Right(1) != "\\") full += '/';
    return full + path;
}

} // namespace plat::ui

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views still attached no longer point here.
    for (CView *view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR title) {
    m_strTitle = title;
    for (CView *view : m_viewList)
        if (CFrameWnd *frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR pathName, BOOL addToMRU) {
    m_strPathName = plat::ui::FullPathOf(CString(pathName));
    SetTitle(plat::ui::FileNameOf(m_strPathName));
    if (addToMRU && m_pDocTemplate) m_pDocTemplate->AddToRecentFileList(m_strPathName);
}

void CDocument::ClearPathName() {
    m_strPathName.Empty();
}

BOOL CDocument::IsModified() {
    return m_bModified;
}

void CDocument::SetModifiedFlag(BOOL modified) {
    m_bModified = modified ? TRUE : FALSE;
}

POSITION CDocument::GetFirstViewPosition() const {
    // A position is the 1-based index of the next view; null at the end.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CView *CDocument::GetNextView(POSITION &position) const {
    size_t index = reinterpret_cast<uintptr_t>(position);
    if (index == 0 || index > m_viewList.size()) {
        position = nullptr;
        return nullptr;
    }
    CView *view = m_viewList[index - 1];
    position = index < m_viewList.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return view;
}

void CDocument::AddView(CView *view) {
    if (!view) return;
    for (CView *held : m_viewList)
        if (held == view) return;
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView *view) {
    for (auto it = m_viewList.begin(); it != m_viewList.end(); ++it) {
        if (*it != view) continue;
        m_viewList.erase(it);
        view->m_pDocument = nullptr;
        OnChangedViewList();
        return;
    }
}

void CDocument::OnChangedViewList() {
    // The last view gone closes an auto-deleting document, as the framework does.
    if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView *sender, LPARAM hint, CObject *hintObject) {
    const std::vector<CView *> views = m_viewList;
    for (CView *view : views)
        if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

void CDocument::Serialize(CArchive &) {}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR pathName) {
    CFile file;
    CFileException openError;
    if (!file.Open(pathName, CFile::modeRead | CFile::shareDenyWrite, &openError)) {
        ReportSaveLoadException(pathName, plat::ui::ReasonOf(&openError), FALSE,
                                AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE); // dirty while it is being loaded
    CString reason;
    const bool loaded = plat::ui::Serialized(
        [&] {
            CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
            ar.m_pDocument = this;
            if (file.GetLength() != 0) Serialize(ar);
            ar.Close();
            file.Close();
        },
        reason);
    if (!loaded) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(pathName, reason, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR pathName) {
    plat::ui::SaveFile file;
    CFileException openError;
    if (!file.Begin(CString(pathName), &openError)) {
        ReportSaveLoadException(pathName, plat::ui::ReasonOf(&openError), TRUE,
                                AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    CString reason;
    const bool stored = plat::ui::Serialized(
        [&] {
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            ar.m_pDocument = this;
            Serialize(ar);
            ar.Close();
            file.Commit();
        },
        reason);
    if (!stored) {
        // The temporary file goes with `file`; the old document file is untouched.
        ReportSaveLoadException(pathName, reason, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR pathName, LPCTSTR reason, BOOL,
                                        UINT defaultPrompt) {
    CString text = (reason && *reason) ? CString(reason) : plat::ui::FrameworkText(defaultPrompt);
    if (text.IsEmpty()) text = plat::ui::FrameworkText(AFX_IDP_FAILED_TO_OPEN_DOC);
    (void)pathName;
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument() {
    // The frames of the views go first (a view without a frame goes alone); the document then
    // deletes itself when it is auto-deleting.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE; // not again while the views go
    while (!m_viewList.empty()) {
        CView *view = m_viewList.front();
        CFrameWnd *frame = view->GetParentFrame();
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        else if (view->m_hWnd)
            view->DestroyWindow();
        // A view whose window is gone (or never was) still leaves the document.
        if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : plat::ui::FileNameOf(m_strPathName);
    if (name.IsEmpty()) name = plat::ui::FrameworkText(AFX_IDS_UNTITLED);
    CString prompt = plat::ui::FrameworkText(AFX_IDP_ASK_TO_SAVE);
    prompt.Replace("%1", name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd *) {
    return SaveModified();
}

BOOL CDocument::DoSave(LPCTSTR pathName, BOOL replace) {
    CString newName = pathName ? CString(pathName) : CString();
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (replace && newName.IsEmpty()) {
            newName = m_strTitle;
            // No characters a file name cannot hold.
            int bad = newName.FindOneOf(" #%;/\\");
            if (bad >= 0) newName = newName.Left(bad);
            CString ext = m_pDocTemplate ? m_pDocTemplate->FilterExtension() : CString();
            if (!ext.IsEmpty() && newName.Find('.') < 0) newName += ext;
        }
        CString filter =
            m_pDocTemplate ? m_pDocTemplate->FileDialogFilter() : CString("All Files (*.*)|*.*||");
        CString defaultExt = m_pDocTemplate ? m_pDocTemplate->FilterExtension() : CString();
        if (defaultExt.Left(1) == ".") defaultExt = defaultExt.Mid(1);
        if (!plat::ui::PromptFileName(newName, FALSE, filter, defaultExt,
                                      replace ? nullptr : "Save Copy As"))
            return FALSE;
    }
    if (!OnSaveDocument(newName)) return FALSE;
    if (replace) SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    DWORD attributes =
        m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(m_strPathName);
    if (m_strPathName.IsEmpty() ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

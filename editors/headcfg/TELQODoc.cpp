#include "editors/headcfg/TELQODoc.h"

#include "editors/headcfg/res/resource.h"
#include "formats/CfgFileIo.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/ui/docview/Archive.h"
#include "platform/ui/dlgs/FileDialog.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CTELQODoc, CDocument)

BEGIN_MESSAGE_MAP(CTELQODoc, CDocument)
ON_COMMAND(ID_IMPORT, OnImport)
END_MESSAGE_MAP()

namespace {

const char kUnknownFormat[] = "未知的文件格式";
const char kFormatError[] = "文件格式错误";
const char kExtensionChange[] = "File extern name will change to pcm";
const char kSaveDamaged[] =
    "The opened file failed its checksum and may be damaged.\nSave what is shown anyway?";

bool EndsWithNoCase(const CString &text, const char *ending) {
    const int n = static_cast<int>(std::strlen(ending));
    return text.GetLength() >= n && text.Right(n).CompareNoCase(ending) == 0;
}

} // namespace

CTELQODoc::CTELQODoc() = default;

CString CTELQODoc::SavePathFor(const CString &pathName) {
    return EndsWithNoCase(pathName, ".pcm") ? pathName : pathName + ".pcm";
}

void CTELQODoc::ViewStored(BOOL stored) {
    ++(stored ? m_viewsStored : m_viewsRefused);
}

void CTELQODoc::Serialize(CArchive &ar) {
    CFile *file = ar.GetFile();
    if (ar.IsStoring()) {
        if (!file || !m_manager.Save(*file))
            throw new CArchiveException(CArchiveException::genericException,
                                        file ? static_cast<LPCTSTR>(file->GetFilePath()) : nullptr);
        return;
    }
    if (file && m_manager.Load(*file)) return;
    AfxMessageBox(kUnknownFormat, MB_ICONEXCLAMATION);
    // A damaged file is shown as read; a file that is not a head configuration at all leaves the
    // document as it was and is not taken as its file.
    m_loadRefused = m_manager.GetLastReadResult() != headcfg::kReadDamaged;
}

BOOL CTELQODoc::OnNewDocument() {
    // The records and the header stay: a new document is the content held, untitled.
    return CDocument::OnNewDocument();
}

BOOL CTELQODoc::OnOpenDocument(LPCTSTR pathName) {
    m_loadRefused = false;
    // The framework would take an empty file for an empty document: it is no head configuration.
    if (editcommon::IsEmptyFile(pathName)) {
        AfxMessageBox(kUnknownFormat, MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!CDocument::OnOpenDocument(pathName)) return FALSE;
    if (m_loadRefused) {
        m_loadRefused = false;
        return FALSE;
    }
    return TRUE;
}

BOOL CTELQODoc::OnSaveDocument(LPCTSTR pathName) {
    // The form and its pages edit the header and records through their controls: they store
    // them into the manager first (a control that fails its check refuses the save).
    m_viewsStored = m_viewsRefused = 0;
    UpdateAllViews(nullptr, telqo::kHintStore);
    if (m_viewsStored == 0 || m_viewsRefused > 0) return FALSE;
    CString path(pathName);
    if (!EndsWithNoCase(path, ".pcm")) {
        AfxMessageBox(kExtensionChange, MB_ICONINFORMATION);
        path = SavePathFor(path);
    }
    if (m_manager.IsDamaged()) {
        if (AfxMessageBox(kSaveDamaged, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
        m_manager.AcknowledgeDamage();
    }
    if (!CDocument::OnSaveDocument(path)) return FALSE;
    m_writtenPath = path;
    return TRUE;
}

BOOL CTELQODoc::DoSave(LPCTSTR pathName, BOOL replace) {
    m_writtenPath.Empty();
    if (!CDocument::DoSave(pathName, replace)) return FALSE;
    // The framework records the name it asked for; the file written is the one with ".pcm".
    if (replace && !m_writtenPath.IsEmpty() && m_writtenPath != GetPathName())
        SetPathName(m_writtenPath);
    return TRUE;
}

void CTELQODoc::OnImport() {
    if (!SaveModified()) return;
    CFileDialog dialog(TRUE, "*.*", "", OFN_HIDEREADONLY,
                       "TELQO Document Format(*.phm)|*.phm|8C Document Format(*.cfg)|*.cfg||");
    if (dialog.DoModal() != IDOK) return;
    ImportFile(dialog.GetPathName());
}

BOOL CTELQODoc::ImportFile(LPCTSTR pathName) {
    CFile file;
    BOOL ok = FALSE;
    if (file.Open(pathName, CFile::modeRead | CFile::shareDenyWrite)) {
        UINT32 first = 0;
        const bool cfg = EndsWithNoCase(CString(pathName), ".cfg");
        try {
            // A ".cfg" file is read whatever its first word is.
            if (file.Read(&first, sizeof first) == sizeof first || cfg) {
                if (cfg)
                    ok = m_manager.LoadCfg(file);
                else if (first == headcfg::kPhmMagic)
                    ok = m_manager.LoadOldPhm(file);
            }
        } catch (CFileException *e) {
            e->Delete();
            ok = FALSE;
        }
        file.Close();
    }
    // The views show what the manager holds now, read or not, so no page keeps a freed record.
    UpdateAllViews(nullptr, telqo::kHintRebuild);
    if (!ok) {
        AfxMessageBox(kFormatError, MB_ICONEXCLAMATION);
        return FALSE;
    }
    CDocument::OnNewDocument();
    return TRUE;
}

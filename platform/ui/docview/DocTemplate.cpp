#include "platform/ui/docview/DocTemplate.h"

#include "platform/ui/docview/DocManager.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/res/ResourceChain.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass,
                           CRuntimeClass *viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {
    LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
    if (!m_strDocStrings.IsEmpty()) return;
    std::string text;
    if (plat::res::LoadChainString(m_nIDResource, text)) m_strDocStrings = CString(text);
}

BOOL CDocTemplate::GetDocString(CString &text, DocStringIndex index) const {
    text.Empty();
    int start = 0;
    for (int i = 0; i < index; ++i) {
        int next = m_strDocStrings.Find('\n', start);
        if (next < 0) return FALSE;
        start = next + 1;
    }
    int end = m_strDocStrings.Find('\n', start);
    text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !text.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument *doc) {
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument *doc) {
    if (doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

CDocument *CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject *made = m_pDocClass->CreateObject();
    CDocument *doc =
        made && made->IsKindOf(RUNTIME_CLASS(CDocument)) ? static_cast<CDocument *>(made) : nullptr;
    if (!doc) {
        delete made;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd *CDocTemplate::CreateNewFrame(CDocument *doc, CFrameWnd *other) {
    if (!m_pFrameClass) return nullptr;
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject *made = m_pFrameClass->CreateObject();
    CFrameWnd *frame =
        made && made->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd *>(made) : nullptr;
    if (!frame) {
        delete made;
        return nullptr;
    }
    // A frame whose window failed deletes itself (PostNcDestroy).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd *frame, CDocument *doc, BOOL makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
    POSITION position = GetFirstDocPosition();
    while (position) {
        CDocument *doc = GetNextDoc(position);
        if (doc && !doc->SaveModified()) return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    POSITION position = GetFirstDocPosition();
    while (position) {
        CDocument *doc = GetNextDoc(position);
        if (doc) doc->OnCloseDocument();
    }
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR pathName, CDocument *&match) {
    match = nullptr;
    POSITION position = GetFirstDocPosition();
    while (position) {
        CDocument *doc = GetNextDoc(position);
        if (doc && !doc->GetPathName().IsEmpty() &&
            doc->GetPathName().CompareNoCase(plat::ui::FullPathOf(CString(pathName))) == 0) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext = FilterExtension();
    CString path(pathName);
    if (!ext.IsEmpty() && path.GetLength() >= ext.GetLength() &&
        path.Right(ext.GetLength()).CompareNoCase(ext) == 0)
        return yesAttemptNative;
    return yesAttemptForeign;
}

CString CDocTemplate::FilterExtension() const {
    CString ext;
    GetDocString(ext, filterExt);
    // "…\n.ext;.ex2\n…": the first extension names the type.
    int more = ext.Find(';');
    if (more >= 0) ext = ext.Left(more);
    if (!ext.IsEmpty() && ext[0] != '.') ext = "." + ext;
    return ext;
}

CString CDocTemplate::FileDialogFilter() const {
    CString filter;
    CString name;
    CString ext = FilterExtension();
    if (GetDocString(name, filterName) && !ext.IsEmpty()) filter = name + "|*" + ext + "|";
    return filter + "All Files (*.*)|*.*||";
}

void CDocTemplate::AddToRecentFileList(LPCTSTR pathName) {
    if (m_pDocManager) m_pDocManager->AddToRecentFileList(pathName);
}

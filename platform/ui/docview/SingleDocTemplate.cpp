#include "platform/ui/docview/SingleDocTemplate.h"

#include "platform/Thread.h"
#include "platform/ui/docview/FrameWnd.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {

// Ends a document made by a failed new or open: with its frame when it has one.
void Discard(CDocument *doc, CFrameWnd *frame, bool created) {
    if (!created) return;
    if (frame && frame->m_hWnd)
        frame->DestroyWindow(); // the document goes with its last view
    else
        delete doc;
}

} // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, CRuntimeClass *docClass,
                                       CRuntimeClass *frameClass, CRuntimeClass *viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The document outlives nothing that refers to this template.
    if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(1)) : nullptr;
}

CDocument *CSingleDocTemplate::GetNextDoc(POSITION &position) const {
    CDocument *doc = position ? m_pOnlyDoc : nullptr;
    position = nullptr;
    return doc;
}

void CSingleDocTemplate::AddDocument(CDocument *doc) {
    CDocTemplate::AddDocument(doc);
    m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument *doc) {
    CDocTemplate::RemoveDocument(doc);
    if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument *doc) {
    CString title;
    if (!GetDocString(title, docName)) title = plat::ui::FrameworkText(AFX_IDS_UNTITLED);
    doc->SetTitle(title);
}

CDocument *CSingleDocTemplate::OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible) {
    CDocument *doc = m_pOnlyDoc;
    CFrameWnd *frame = nullptr;
    bool created = false;
    if (doc) {
        if (!doc->SaveModified()) return nullptr;
        POSITION position = doc->GetFirstViewPosition();
        if (CView *view = doc->GetNextView(position)) frame = view->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) return nullptr;
        created = true;
    }
    if (!frame && m_pFrameClass) {
        // The document is kept while its first frame is made, and freed when that fails.
        const BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            if (created) delete doc;
            return nullptr;
        }
        // The program's first frame becomes its main window.
        if (CWinThread *thread = AfxGetThread(); thread && !thread->m_pMainWnd)
            thread->m_pMainWnd = frame;
    }

    if (!pathName) {
        SetDefaultTitle(doc);
        if (!makeVisible) doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument()) {
            Discard(doc, frame, created);
            return nullptr;
        }
    } else {
        const BOOL wasModified = doc->IsModified();
        if (!doc->OnOpenDocument(pathName)) {
            if (created) {
                Discard(doc, frame, created);
            } else if (!doc->IsModified()) {
                // The file was not even read: the document is as it was.
                doc->SetModifiedFlag(wasModified);
            } else {
                // The load had begun: the document starts afresh, and its views with it, so
                // that none shows what the failed load left behind.
                SetDefaultTitle(doc);
                doc->OnNewDocument();
                if (frame) InitialUpdateFrame(frame, doc, makeVisible);
            }
            return nullptr;
        }
        doc->SetPathName(pathName);
    }
    if (frame) InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

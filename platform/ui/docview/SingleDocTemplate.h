// CSingleDocTemplate: the template of a single-document program. Its one document and frame
// are reused: File New and Open ask the document whether to save its changes, then reinitialise
// it in place (OnNewDocument / OnOpenDocument) and update its views again.
#pragma once

#include "platform/ui/docview/DocTemplate.h"

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass,
                       CRuntimeClass *viewClass);
    ~CSingleDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument *GetNextDoc(POSITION &position) const override;
    void AddDocument(CDocument *doc) override;
    void RemoveDocument(CDocument *doc) override;
    // Null pathName: a new document. The existing document and frame are reused; on a failed
    // open the document stays as it was (an untitled new one when it had to be created).
    CDocument *OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument *doc) override;

protected:
    CDocument *m_pOnlyDoc = nullptr;
};

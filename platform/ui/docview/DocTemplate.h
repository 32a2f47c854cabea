// CDocTemplate: what ties a document class to its frame and view classes and to the texts of
// its resource string ("title\ndocName\nfileNewName\nfilterName\n.ext\nregId\nregName"). It
// creates documents and frames; CSingleDocTemplate keeps one document at a time.
#pragma once

#include "platform/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/docview/Document.h"

class CDocManager;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    ~CDocTemplate() override;

    // The resource string, loaded through the resource chain (or set by the program).
    virtual void LoadTemplate();
    virtual BOOL GetDocString(CString &text, DocStringIndex index) const;

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument *GetNextDoc(POSITION &position) const = 0;
    virtual void AddDocument(CDocument *doc);
    virtual void RemoveDocument(CDocument *doc);

    virtual CDocument *CreateNewDocument();
    // A frame with its views for doc (not yet shown); null when it could not be made.
    virtual CFrameWnd *CreateNewFrame(CDocument *doc, CFrameWnd *other);
    virtual void InitialUpdateFrame(CFrameWnd *frame, CDocument *doc, BOOL makeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);
    virtual CDocument *OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument *doc) = 0;
    // How well the template fits a file: already open, its extension, or any file.
    virtual Confidence MatchDocType(LPCTSTR pathName, CDocument *&match);

    // The file dialog's filter: the template's type, then all files ("Name|*.ext|All...||").
    CString FileDialogFilter() const;
    // The extension of the template's files, with its dot ("" when it has none).
    CString FilterExtension() const;
    void AddToRecentFileList(LPCTSTR pathName);

    UINT m_nIDResource;
    CRuntimeClass *m_pDocClass;
    CRuntimeClass *m_pFrameClass;
    CRuntimeClass *m_pViewClass;
    CString m_strDocStrings;
    // The manager that holds the template (set by AddDocTemplate).
    CDocManager *m_pDocManager = nullptr;

protected:
    CDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass,
                 CRuntimeClass *viewClass);
};

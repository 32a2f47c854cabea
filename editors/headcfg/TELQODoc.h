// The head configuration document: one manager (header and records) tied to the framework's
// open, save and new commands, and the import of the older layouts. Every edit of the views
// marks it modified; a file that failed its checksum is shown, and saved again only after the
// operator agreed.
#pragma once

#include "editors/common/TELQOager.h"
#include "platform/ui/docview/Document.h"

class CTELQOView;

class CTELQODoc : public CDocument {
    DECLARE_DYNCREATE(CTELQODoc)
public:
    CTELQODoc();

    CTELQOager &GetManager() { return m_manager; }

    void Serialize(CArchive &ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR pathName) override;
    BOOL OnSaveDocument(LPCTSTR pathName) override;
    // The document takes the name of the file written (".pcm" added when it was missing).
    BOOL DoSave(LPCTSTR pathName, BOOL replace = TRUE) override;

    // The import command: asks for a ".phm" or ".cfg" file and imports it.
    void OnImport();
    // Reads an older layout file into the manager, rebuilds the views and makes the document a
    // new, untitled one holding it. FALSE (after "文件格式错误") when the file is not readable.
    BOOL ImportFile(LPCTSTR pathName);

    // The first form view of the document, or null.
    CTELQOView *GetFormView() const;

    // The path a save writes: ".pcm" added when the name does not end in it.
    static CString SavePathFor(const CString &pathName);

protected:
    CTELQOager m_manager;
    bool m_loadRefused = false;
    CString m_writtenPath; // the file the last save wrote

    DECLARE_MESSAGE_MAP()
};

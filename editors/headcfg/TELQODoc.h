// The head configuration document: one manager (header and records) tied to the framework's
// open, save and new commands, and the import of the older layouts. Every edit of the views
// marks it modified; a file that failed its checksum is shown, and saved again only after the
// operator agreed.
#pragma once

#include "editors/common/TELQOager.h"
#include "platform/ui/docview/Document.h"

namespace telqo {

// What the document asks of its views (the hints of UpdateAllViews): to rebuild themselves from
// the manager's content, and to store what their controls hold into the manager before a save.
inline constexpr LPARAM kHintRebuild = 1;
inline constexpr LPARAM kHintStore = 2;

} // namespace telqo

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

    // A view answers kHintStore here: whether all it holds is stored. A save goes on only when a
    // view stored and none refused.
    void ViewStored(BOOL stored);

    // The path a save writes: ".pcm" added when the name does not end in it.
    static CString SavePathFor(const CString &pathName);

protected:
    CTELQOager m_manager;
    bool m_loadRefused = false;
    int m_viewsStored = 0, m_viewsRefused = 0;
    CString m_writtenPath; // the file the last save wrote

    DECLARE_MESSAGE_MAP()
};

// CDocManager: the application's document templates and the File commands that are not the
// document's own: New, Open, the recent-file entries (ID_FILE_MRU_FILE1..16) and the command
// line. A frame routes commands it does not handle itself through its document's template to
// this manager, so a program gets the File menu by registering its template here:
//
//     m_docManager.LoadStdProfileSettings(4);
//     m_docManager.AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CMyDoc), ...));
//     CCommandLineInfo info;
//     ParseCommandLine(info);
//     if (!m_docManager.ProcessShellCommand(info)) return FALSE;
#pragma once

#include "platform/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/docview/RecentFileList.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CCmdUI;

// The command line of a document program: no file (a new document) or a file to open.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing = -1 };
    virtual ~CCommandLineInfo() = default;
    // One argument: a flag ("/..." or "-...") or the file name (the first one wins).
    virtual void ParseParam(LPCTSTR param, BOOL flag, BOOL last);

    int m_nShellCommand = FileNew;
    CString m_strFileName;
    BOOL m_bShowSplash = TRUE;
};

// Fills info from the arguments of the program (argv without argv[0]).
void ParseCommandLine(CCommandLineInfo &info, int argc, const char *const *argv);
// The same for the running program's own command line (/proc/self/cmdline).
void ParseCommandLine(CCommandLineInfo &info);

class CDocManager : public CCmdTarget {
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager();
    ~CDocManager() override; // writes the recent-file list and deletes the templates

    // Takes ownership of the template.
    virtual void AddDocTemplate(CDocTemplate *docTemplate);
    int GetDocumentCount() const;
    CDocTemplate *GetFirstTemplate() const;

    // A new document of the first template; null when it failed.
    virtual CDocument *OnFileNew();
    // Asks for a file (the file-name prompt) and opens it.
    virtual void OnFileOpen();
    // Opens the file in the template that fits it best; the path joins the recent-file list.
    virtual CDocument *OpenDocumentFile(LPCTSTR fileName);
    virtual BOOL DoPromptFileName(CString &fileName, BOOL openFileDialog, CDocTemplate *tmpl);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);
    // New or open, as the command line says. FALSE when that failed (the program ends).
    virtual BOOL ProcessShellCommand(CCommandLineInfo &info);

    // The recent-file list (maxEntries 0: none) read from the application profile.
    void LoadStdProfileSettings(UINT maxEntries = 4);
    // Writes the list back to the profile.
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCTSTR pathName);
    CRecentFileList *GetRecentFileList() const { return m_pRecentFileList.get(); }
    // Opens recent file (id - ID_FILE_MRU_FILE1); an entry whose file cannot be opened leaves
    // the list. TRUE when the id was a recent-file command.
    BOOL OnOpenRecentFile(UINT id);
    // The File menu's recent-file entries (ON_UPDATE_COMMAND_UI of the first one).
    void OnUpdateRecentFileMenu(CCmdUI *cmdUI);

    // Shell registration and opening by the shell have nothing to set up here.
    void EnableShellOpen() {}
    void RegisterShellFileTypes(BOOL = FALSE) {}

protected:
    std::vector<std::unique_ptr<CDocTemplate>> m_templateList;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;

    DECLARE_MESSAGE_MAP()
};

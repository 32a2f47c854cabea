#include "platform/ui/docview/DocManager.h"

#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/docview/DocTemplate.h"

#include "platform/File.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

void CCommandLineInfo::ParseParam(LPCTSTR param, BOOL flag, BOOL) {
    if (flag || !param) return;
    if (m_strFileName.IsEmpty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}

namespace {

// "/p", "/Embedding": a slash and letters only. A path from the root ("/home/x.pcm") is a file.
bool IsFlagWord(const char *word) {
    if (!*word) return false;
    for (const char *c = word; *c; ++c)
        if (!std::isalpha(static_cast<unsigned char>(*c))) return false;
    return true;
}

} // namespace

void ParseCommandLine(CCommandLineInfo &info, int argc, const char *const *argv) {
    for (int i = 0; i < argc; ++i) {
        const char *arg = argv[i];
        if (!arg) continue;
        const BOOL flag = arg[0] == '-' || (arg[0] == '/' && IsFlagWord(arg + 1));
        info.ParseParam(flag ? arg + 1 : arg, flag, i + 1 == argc);
    }
}

void ParseCommandLine(CCommandLineInfo &info) {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    std::vector<const char *> argv;
    for (size_t i = 1; i < args.size(); ++i)
        argv.push_back(args[i].c_str());
    ParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
}

IMPLEMENT_DYNAMIC(CDocManager, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocManager, CCmdTarget)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen) {
    WM_COMMAND, CN_COMMAND, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, nullptr, 1,
        ZIRA_THUNK(return self->OnOpenRecentFile(nID);)
}
, ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu) END_MESSAGE_MAP()

      CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
    SaveStdProfileSettings();
    for (auto &tmpl : m_templateList)
        tmpl->m_pDocManager = nullptr;
}

void CDocManager::AddDocTemplate(CDocTemplate *docTemplate) {
    if (!docTemplate) return;
    docTemplate->m_pDocManager = this;
    docTemplate->LoadTemplate();
    m_templateList.emplace_back(docTemplate);
}

CDocTemplate *CDocManager::GetFirstTemplate() const {
    return m_templateList.empty() ? nullptr : m_templateList.front().get();
}

int CDocManager::GetDocumentCount() const {
    int count = 0;
    for (auto &tmpl : m_templateList) {
        POSITION position = tmpl->GetFirstDocPosition();
        while (position)
            if (tmpl->GetNextDoc(position)) ++count;
    }
    return count;
}

CDocument *CDocManager::OnFileNew() {
    CDocTemplate *tmpl = GetFirstTemplate();
    return tmpl ? tmpl->OpenDocumentFile(nullptr) : nullptr;
}

void CDocManager::OnFileOpen() {
    CString fileName;
    if (!DoPromptFileName(fileName, TRUE, nullptr)) return;
    OpenDocumentFile(fileName);
}

BOOL CDocManager::DoPromptFileName(CString &fileName, BOOL openFileDialog, CDocTemplate *tmpl) {
    if (!tmpl) tmpl = GetFirstTemplate();
    CString filter = tmpl ? tmpl->FileDialogFilter() : CString("All Files (*.*)|*.*||");
    CString ext = tmpl ? tmpl->FilterExtension() : CString();
    if (ext.Left(1) == ".") ext = ext.Mid(1);
    // No title: the dialog's own caption, in the program's words.
    return plat::ui::PromptFileName(fileName, openFileDialog, filter, ext, nullptr);
}

CDocument *CDocManager::OpenDocumentFile(LPCTSTR fileName) {
    if (!fileName || !*fileName) return nullptr;
    CDocTemplate *best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    for (auto &tmpl : m_templateList) {
        CDocument *open = nullptr;
        CDocTemplate::Confidence match = tmpl->MatchDocType(fileName, open);
        if (match == CDocTemplate::yesAlreadyOpen) {
            // Already open: it stays as it is (its frame shows it).
            return open;
        }
        if (match > bestMatch) {
            bestMatch = match;
            best = tmpl.get();
        }
    }
    return best ? best->OpenDocumentFile(fileName) : nullptr;
}

BOOL CDocManager::SaveAllModified() {
    for (auto &tmpl : m_templateList)
        if (!tmpl->SaveAllModified()) return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL endSession) {
    for (auto &tmpl : m_templateList)
        tmpl->CloseAllDocuments(endSession);
}

BOOL CDocManager::ProcessShellCommand(CCommandLineInfo &info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        return OnFileNew() ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) ? TRUE : FALSE;
    default:
        return TRUE;
    }
}

void CDocManager::LoadStdProfileSettings(UINT maxEntries) {
    if (maxEntries == 0) {
        m_pRecentFileList.reset();
        return;
    }
    m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, "Recent File List",
                                                          "File%d", static_cast<int>(maxEntries));
    m_pRecentFileList->ReadList();
}

void CDocManager::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CDocManager::AddToRecentFileList(LPCTSTR pathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(pathName);
}

void CDocManager::OnUpdateRecentFileMenu(CCmdUI *cmdUI) {
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(cmdUI);
    else
        cmdUI->Enable(FALSE);
}

BOOL CDocManager::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList || id < ID_FILE_MRU_FILE1 || id > ID_FILE_MRU_FILE16) return FALSE;
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) return FALSE;
    // An entry leaves the list when its file cannot be read any more, not when the operator
    // cancelled the question about unsaved changes.
    if (!OpenDocumentFile(path)) {
        CFile probe;
        if (!probe.Open(path, CFile::modeRead)) m_pRecentFileList->Remove(index);
    }
    return TRUE;
}

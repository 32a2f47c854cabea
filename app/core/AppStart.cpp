// The application's start-up and exit work.
#include "app/core/ZIRAApp.h"

#include "app/core/AppLog.h"
#include "app/core/AppStrings.h"
#include "app/core/Automation.h"
#include "app/core/DataFolder.h"
#include "app/core/DeviceStart.h"
#include "app/core/FileDialogWords.h"
#include "app/core/UsageRecord.h"
#include "app/res/TextIds.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/Handle.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "platform/NamedMutex.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ScrambledModule.h"

#include <cstdlib>
#include <filesystem>

BOOL CZIRAApp::InitInstance() {
    if (!StartUp()) return FALSE;
    // The main window runs modally; the printer's start-up runs from it.
    RunMainWindow();
    // What the run leaves for the next start.
    SaveAtExit();
    return FALSE; // the main window has ended: no message loop follows
}

BOOL CZIRAApp::StartUp() {
    // Nothing to initialise for the automation bus, which is joined later (its absence never
    // stops the start).
    // The profile.
    SetRegistryKey(zira::kProfileKey);
    // A start by the automation bus is no normal start.
    m_normalStart = 1;
    for (const std::string &arg : m_arguments)
        if (arg == "--automation") m_normalStart = 0;
    // The two locks live as long as the application object. The program and data folders:
    if (m_strProgramFolder.IsEmpty()) m_strProgramFolder = plat::ProgramFolder().c_str();
    // What ZIRA writes goes to the user's data folder, which starts as a copy of the machine's
    // shipped state; without a home the program folder stays the place.
    if (m_strDataFolder.IsEmpty()) m_strDataFolder = zira::UserDataFolder().c_str();
    if (DataFolder() != m_strProgramFolder.GetString()) {
        for (const std::string &failure :
             zira::SeedDataFolder(m_strProgramFolder.GetString(), DataFolder()))
            TellWriteFailure("", failure);
        // Drive D (traces, the hot folder's default) too, unless the user placed it.
        plat::SetDriveDDefault(DataFolder() + "/D");
    }
    // The ink configuration text of the profile's head configuration.
    m_inkCfgTextPath =
        m_strProgramFolder + "\\InkCfg\\" + GetProfileString("PRINTER", "XPhCfg", "") + ".txt";
    // The language module; the start goes on without it.
    LoadLanguagePlugin();
    // One ZIRA a user.
    if (!CheckSingleInstance()) {
        m_secondInstance = true;
        // The running ZIRA comes to the front before this one tells the operator and ends.
        zira::RaiseRunningInstance();
        const CString text = zira::LoadAppString(IDS_ALREADY_RUNNING, zira::text::kAlreadyRunning);
        // Also where a script that started it looks: its box may be on a screen nobody sees.
        zira::Log("not started, another ZIRA runs in this session (its message box says so on "
                  "the screen)");
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // The two image sources.
    for (int i = 0; i < 2; ++i) {
        m_imageSource[i] = new CImgDataSrc();
        m_imageSource[i]->Init(m_strProgramFolder.GetString());
        m_imageLease[i].SetSource(m_imageSource[i]);
    }
    // The OEM settings, the ink names and the head configuration.
    m_oem.LoadOemIni(ProgramFile("oem\\printer.ini").c_str());
    LoadInkNameTable(ProgramFile("globalink.tbl").c_str());
    // The printer's start reads the file again with the other configuration files and tells a
    // refusal there, where the strip shows it: told here as well, the log would have it twice.
    ApplyHeadConfig(FALSE, false);
    m_machineKind = static_cast<INT32>(m_headCfgMan.GetHeader()->machineType);
    // The print manager's messages go to this thread.
    m_ktx.SetMsgHandle(nullptr, m_nThreadID, nullptr);
    // The settings of the last run.
    m_nextTaskId = GetProfileInt("PRINTER", "LastTaskID", 0);
    m_fontName = GetProfileString("Option", "FontName", "Arial");
    m_uiUnit = static_cast<INT32>(GetProfileInt("PRINTER", "UiUnit", 0));
    m_defaultGray = static_cast<INT32>(GetProfileInt("PRINTER", "DefaultGray", 1));
    SetHotFolder(GetProfileString("PRINTER", "HotDir", "D:\\RIP"));
    m_whiteSrcIndex = static_cast<INT32>(GetProfileInt("PRINTER", "WhiteSrcIndex", 0));
    m_varnishSrcIndex = static_cast<INT32>(GetProfileInt("PRINTER", "VarnishSrcIndex", 0));
    // The waveform file of the heads.
    ChooseWaveformFile();
    // The message boxes' title.
    m_msgTitle = m_oem.GetStrValue(oem::kMsgTitle);
    // The usage record.
    if (!FindUsageRecordPath()) m_usagePath = DataFile("global_usage.dat").c_str();
    if (tag_Printer_Info *info = m_ktx.GetCurPrinterInfo())
        LoadUsageRecord(ktx::UsageRecord(*info));
    // A run that did not end through the main window's close forgets the last folder.
    if (GetProfileInt("PRINTER", "RunFlag", 1) != 0) WriteProfileString("PRINTER", "BrowseDir", "");
    WriteProfileInt("PRINTER", "RunFlag", 1);
    return TRUE;
}

void CZIRAApp::RunMainWindow() {
    zira::RunDeviceStart(*this, m_startupSink);
}

int CZIRAApp::ExitInstance() {
    CWinApp::ExitInstance();
    // A second instance ends with a code of its own.
    return m_secondInstance ? 1 : 0;
}

void CZIRAApp::SaveAtExit() {
    if (m_usageLoaded)
        if (tag_Printer_Info *info = m_ktx.GetCurPrinterInfo())
            SaveUsageRecord(ktx::UsageRecord(*info));
    WriteProfileInt("PRINTER", "WhiteSrcIndex", m_whiteSrcIndex);
    WriteProfileInt("PRINTER", "VarnishSrcIndex", m_varnishSrcIndex);
    if (m_printerInitialised && m_ktx.DeviceIsConnected())
        WriteProfileInt("Option", "RollMode", m_ktx.GetRollMode() ? 1 : 0);
    SaveSysParam();
    if (m_inkJetVolValid) SaveInkJetVolTbl();
    if (m_langModule) {
        plat::res::FreeResourceModule(m_langModule);
        m_langModule = nullptr;
    }
    for (int i = 0; i < 2; ++i) {
        m_imageLease[i].SetSource(nullptr);
        delete m_imageSource[i];
        m_imageSource[i] = nullptr;
    }
}

BOOL CZIRAApp::CheckSingleInstance() {
    if (m_instanceMutex) return TRUE;
    HANDLE mutex = CreateMutex(nullptr, TRUE, zira::kInstanceMutex);
    if (!mutex) return TRUE; // no lock file can be made: nothing tells of another instance
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return FALSE;
    }
    m_instanceMutex = mutex;
    return TRUE;
}

BOOL CZIRAApp::LoadLanguagePlugin() {
    if (m_langModule) return TRUE;
    HMODULE module = plat::res::LoadScrambledModule(ProgramFile("Orvatel.dll").c_str());
    if (!module) return FALSE;
    if (auto getId = reinterpret_cast<INT (*)()>(GetProcAddress(module, "GetLanguageID")))
        m_languageId = getId();
    m_langModule = module;
    zira::UseFileDialogWordsOfLanguage();
    return TRUE;
}

BOOL CZIRAApp::FindUsageRecordPath() {
    // The user's data folder stands for the shell's common favourites.
    const std::string folder = zira::UserDataFolder();
    if (folder.empty()) return FALSE;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return FALSE;
    m_usagePath = (folder + "/QZUSAGE.dat").c_str();
    return TRUE;
}

BOOL CZIRAApp::LoadUsageRecord(BYTE *block) {
    const bool valid = zira::ReadUsageRecord(m_usagePath.GetString(), block);
    SYSTEMTIME today;
    GetLocalTime(&today);
    zira::PrepareUsageBlock(block, valid, today, m_param.colourSelector, m_param.colourCount);
    m_usageLoaded = 1;
    return valid ? TRUE : FALSE;
}

BOOL CZIRAApp::SaveUsageRecord(BYTE *block) {
    if (!block) {
        tag_Printer_Info *info = m_ktx.GetCurPrinterInfo();
        if (!info) return TRUE;
        block = ktx::UsageRecord(*info);
    }
    zira::WriteUsageRecord(m_usagePath.GetString(), block);
    return TRUE;
}

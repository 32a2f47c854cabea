// The parameter backup (".cbk"): the printer parameters, the whole head configuration file and
// the byte sum of both. A backup is checked whole before anything changes; the head
// configuration is put in place first (the one it replaces kept as "PCS.pcm.bak"), then the
// parameters.
#include "app/core/ZIRAApp.h"

#include "app/core/AppLog.h"
#include "app/core/FileBytes.h"
#include "app/core/HeadConfigRead.h"
#include "app/core/SysParamFile.h"
#include "app/core/AppHelpers.h"
#include "app/core/RecordFigures.h"
#include "app/res/TextIds.h"
#include "records/PrintParamInit.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

static_assert(zira::kBackupHeadConfigUnreadable == IDS_STATUS_HEAD_CFG_UNREADABLE);
static_assert(zira::kBackupNotWritten == IDS_STATUS_BACKUP_NOT_CREATED);
static_assert(zira::kBackupRefused == IDS_STATUS_BACKUP_NOT_LOADED);

// A head configuration file: its first word and header at least.
constexpr size_t kMinHeadConfig = 4 + sizeof(tag_PrintHeadCfg);
// No backup of a real machine comes near this.
constexpr size_t kMaxBackup = 64u << 20;
// The media measurement that a backup never replaces: the carriage window and the thickness.
struct MediaMeasurement {
    INT32 carriageWindowLow, carriageWindowHigh, carriageWindowWidth;
    UINT32 measuredThickness;
};

MediaMeasurement MeasurementOf(const tag_PRINT_PARAM &p) {
    return {p.carriageWindowLow, p.carriageWindowHigh, p.carriageWindowWidth, p.measuredThickness};
}

void PutMeasurement(const MediaMeasurement &m, tag_PRINT_PARAM &p) {
    p.carriageWindowLow = m.carriageWindowLow;
    p.carriageWindowHigh = m.carriageWindowHigh;
    p.carriageWindowWidth = m.carriageWindowWidth;
    p.measuredThickness = m.measuredThickness;
}

} // namespace

namespace zira {

bool CheckParamBackup(const BYTE *data, size_t size, std::string *refused) {
    if (size < kSysParamFileSize + kMinHeadConfig + 4) return false;
    const size_t end = size - 4;
    UINT32 stored;
    std::memcpy(&stored, data + end, 4);
    if (stored != ComputeByteSum(data, end)) return false;
    // The parameters' figures must lie in their ranges, as in "sysparam.cfg".
    auto param = std::make_unique<tag_PRINT_PARAM>();
    std::memcpy(param.get(), data, kSysParamFileSize);
    static_assert(sizeof(tag_PRINT_PARAM) >= kSysParamFileSize);
    if (const char *field = ParamFigureOutOfRange(*param)) {
        if (refused) *refused = field;
        return false;
    }
    // The head configuration must be one the application reads.
    ::CTELQOager check;
    const char *field = nullptr;
    if (ReadHeadConfigData(check, data + kSysParamFileSize, end - kSysParamFileSize, &field))
        return true;
    if (refused && field) *refused = field;
    return false;
}

} // namespace zira

int CZIRAApp::SaveParamBackup(LPCTSTR path) {
    std::vector<BYTE> headConfig;
    if (!zira::ReadFileBytes(ProgramFile("PCS.pcm").c_str(), headConfig, kMaxBackup)) {
        ShowStatusMessage(0, zira::kBackupHeadConfigUnreadable);
        return zira::kBackupHeadConfigUnreadable;
    }
    std::vector<BYTE> image(zira::kSysParamFileSize);
    ktx::PrintParamFileImage(m_param, image.data());
    image.insert(image.end(), headConfig.begin(), headConfig.end());
    const UINT32 sum = ComputeByteSum(image.data(), image.size());
    image.resize(image.size() + 4);
    std::memcpy(image.data() + image.size() - 4, &sum, 4);
    if (!plat::WriteFileAtomically(path, image.data(), image.size())) {
        ShowStatusMessage(0, zira::kBackupNotWritten);
        return zira::kBackupNotWritten;
    }
    return zira::kBackupDone;
}

int CZIRAApp::LoadParamBackup(LPCTSTR path) {
    auto refuse = [this] {
        ShowStatusMessage(0, zira::kBackupRefused);
        return zira::kBackupRefused;
    };
    std::vector<BYTE> file;
    std::string refused;
    if (!zira::ReadFileBytes(path, file, kMaxBackup) ||
        !zira::CheckParamBackup(file.data(), file.size(), &refused)) {
        if (!refused.empty())
            Tell({zira::FigureRefusal(path, refused.c_str()), IDS_FILE_REFUSED, {path}});
        return refuse();
    }
    const BYTE *headConfig = file.data() + zira::kSysParamFileSize;
    const size_t headBytes = file.size() - 4 - zira::kSysParamFileSize;
    const std::string pcs = ProgramFile("PCS.pcm");
    std::vector<BYTE> previous;
    if (zira::ReadFileBytes(pcs.c_str(), previous, kMaxBackup) &&
        !plat::WriteFileAtomically((pcs + ".bak").c_str(), previous.data(), previous.size()))
        return refuse();
    if (!plat::WriteFileAtomically(pcs.c_str(), headConfig, headBytes)) return refuse();
    const MediaMeasurement media = MeasurementOf(m_param);
    ktx::TakeInPrintParam(m_param, file.data(), zira::kSysParamFileSize, &m_inkJetVolTbl);
    PutMeasurement(media, m_param);
    if (ApplyHeadConfig(FALSE))
        m_machineKind = static_cast<INT32>(m_headCfgMan.GetHeader()->machineType);
    ApplyPrintParameter(0, 1);
    if (m_windowLink) m_windowLink->RefreshParameterViews();
    return zira::kBackupDone;
}

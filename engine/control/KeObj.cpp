#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/heads/HeadTypes.h"
#include "engine/control/McuVTObj.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace ktx::detail;

namespace {

constexpr INT32 kHalfHome = 40000000; // carriage preset until the origin is found
constexpr DWORD kFirstPowerOnMs = 8000;

// trunc(value) for the counts and times of the parameter record; a value outside INT32 (a
// malformed record) is cut to the nearest end instead of overflowing.
INT32 Trunc(double value) {
    if (!std::isfinite(value)) return 0;
    value = std::clamp(value, static_cast<double>(std::numeric_limits<INT32>::min()),
                       static_cast<double>(std::numeric_limits<INT32>::max()));
    return static_cast<INT32>(value);
}

template <class T, size_t N> void Fill(T (&table)[N], T value) { std::fill(table, table + N, value); }

} // namespace

CKeObj::CKeObj() {
    Fill(m_channelsUsed, 0);
    Fill(m_validDataMask, 0u);
    Fill(m_colDataLen, 0);
    m_cardsInUse = 0;
    m_channelsPerCard = 0;
    m_vcomValue = 0;
    Fill(m_drvDelaySelector, 0);
    Fill(m_drvVersionA, 0);
    Fill(m_drvVersionB, 0);
    Fill(m_drvMode, 1);
    Fill(m_epsonDrvMode, 1);
    Fill(m_stdVoltage, 0.0f);
    m_volAdjTable = nullptr;
    m_failedLinks = 0;
    m_travelSafe = 1;
    m_motionState[0] = -1;
    m_motionState[1] = 0;
    m_headHeightMmPerStep = 0.1f;
    m_carriageTolerance = 180;
    Fill(m_channelIndex, -1);
    Fill(m_channelColourMask, 0xFFFFFFu);
    Fill(m_channelValue, 20.0f);
    Fill(m_channelFactorA, 0.12f);
    Fill(m_channelFactorB, 0.07f);
    for (auto &table : m_channelTables)
        Fill(table, 0);
    m_lastGrayMode = 1;
    m_currentTask = nullptr;
    m_linkedDrivers = 0;
    m_firstPowerOn = 0;
    m_epsonGrayResult = 0;
    m_epsonLastWaveId = 0;
    m_epsonLastGrayIndex = 1000;
    m_epsonWord = 0;
    m_vbsFaultMask = 0;
    Fill(m_driverState, 0u);
    Fill(m_prtSigCounter, 0);
}

// Member by member; the recount lock's own copy rules give the copy a lock of its own.
CKeObj::CKeObj(const CKeObj &other) = default;
CKeObj &CKeObj::operator=(const CKeObj &other) = default;
CKeObj::~CKeObj() = default;

int CKeObj::ConnectDevice(void *window, int, const char *folder, unsigned openFlags) {
    const DWORD start = GetTickCount();
    const int result = SYS_Initialize(window, folder, static_cast<INT>(openFlags));
    m_firstPowerOn = GetTickCount() - start > kFirstPowerOnMs ? 1 : 0;
    Info().usb3 = SYS_IsSuperDeivce();
    return result;
}

int CKeObj::InitHwDevice() { return SYS_InitHwDevice(); }

int CKeObj::DeviceIsConnected() { return SYS_UsbComIsOk(); }

int CKeObj::IsFirstPowerOn() { return m_firstPowerOn; }

int CKeObj::CarriageIsInHome() {
    MOV_WaitUntilXStop();
    const double distance = std::fabs(static_cast<double>(MOV_GetXPosition()) - ktx::kCarriageHome);
    return distance < Param().xDpi * 0.5 ? 1 : 0;
}

unsigned CKeObj::GetAppCtlflag() {
    const tag_PRINT_PARAM &p = Param();
    unsigned flags = 0;
    if (m_rollModeEnable & 1) flags |= 0x1;
    if (p.headOption != 0) flags |= 0x2;
    if (p.optionCount > 8) flags |= 0x4;
    if (p.machineKind == ktx::kMachineFlatbed) flags |= 0x8;
    if (p.machineOptions & ktx::kOptHeadHeightModule) flags |= 0x10;
    if (p.mainCardType != 8) flags |= 0x20;
    if (p.cardType != 8 && p.cardType != 14) flags |= 0x40;
    if (p.machineOptions & ktx::kOptAppControl100) flags |= 0x100;
    if (p.machineOptions & ktx::kOptAppControl200) flags |= 0x200;
    return flags;
}

void CKeObj::CalCVPDMask() {
    const tag_PRINT_PARAM &p = Param();
    CMcuVTObj &mcu = ktx::McuObj();
    bool used[ktx::kMaxChannels] = {};
    Fill(m_channelsUsed, 0);
    m_cardsInUse = 0;
    auto cardOf = [&](int channel) {
        const int card = channel / m_channelsPerCard;
        return card >= 4 ? 0 : card;
    };
    ForEachLayoutEntry(p, [&](int c, int h, int r) {
        const int channel = LayoutChannel(p, c, h, r);
        if (channel < 0) return;
        used[channel] = true;
        ++m_channelsUsed[cardOf(channel)];
        mcu.m_channelColour[channel] = c;
    });

    Fill(m_validDataMask, 0u);
    UINT32 bankMask = 0;
    const int perHead = heads::Of(p.headType).channelsPerHead;
    for (int channel = 0; channel < ktx::kMaxChannels; channel += perHead) {
        if (!used[channel]) continue;
        const int card = cardOf(channel);
        if (!(bankMask >> card & 1)) {
            bankMask |= 1u << card;
            ++m_cardsInUse;
        }
        // The board words carry at most 32 heads per card; a layout beyond that has no bit.
        const int head = (channel % m_channelsPerCard) / perHead;
        if (head < 32) m_validDataMask[card] |= 1u << head;
    }
    std::memcpy(mcu.m_validHeadMask, m_validDataMask, sizeof(m_validDataMask));
    ktx::Device().bankMask = bankMask;
}

int CKeObj::InitKTX(const char *, int) {
    const tag_PRINT_PARAM &p = Param();
    UpdateHeadHeightScale();
    const bool initialisedBefore = m_deviceInitialised != 0;
    m_deviceInitialised = 0;
    if (const int loaded = CheckBoardLoaded()) return loaded;
    SendHardwareConfig();
    // The bank computation divides by the channels per print card, which come with the
    // parameters.
    if (m_channelsPerCard <= 0) {
        SYS_ErrorTrace(-5, "InitKTX: channels per print card is 0 (channel count at 34916 / print "
                           "cards at 164): the printer parameters were not handed over");
        return -5;
    }
    CalCVPDMask();
    const UINT32 banks = ktx::Device().bankMask;
    ResetBoardOutputs();
    if (const int refused = StartProcessorAndFibre()) return refused;
    if (const int refused = StartCardsAndMotion(banks)) return refused;
    if (const int refused = SetDataMasks(banks)) return refused;
    FirstGraySetUp(banks);
    if (const int refused = StartHeadBoards()) return refused;
    if (const int refused = SetFirePulses(banks)) return refused;
    // Initialised.
    m_deviceInitialised = 1;
    SetFireInterval();
    ResetChannelTables(initialisedBefore);
    SetMachineSignals();
    RunHeadTypeStartCommands(banks);
    SYS_SetPVDCapStatck(0, 0, 3);
    m_carriageTolerance = Trunc(p.xDpi * 0.25);
    return 0;
}

// The head-height unit's millimetres per step, from the scale the axis flags choose.
void CKeObj::UpdateHeadHeightScale() {
    const tag_PRINT_PARAM &p = Param();
    if ((p.axisFlags & ktx::kAxisAltHeadHeightScale) && p.headHeightStepsPerMm2 > 1.0f)
        m_headHeightMmPerStep = 1.0f / p.headHeightStepsPerMm2;
    else if (p.headHeightStepsPerMm > 1.0f)
        m_headHeightMmPerStep = 1.0f / p.headHeightStepsPerMm;
}

// The board loaded with an accepted FPGA (its outputs off after a first power-up of a USB 3
// board), the link speed noted ("Usb2.0 Device" shown on a slower link) and the supplies off.
// 0, or the negative device-loaded result.
int CKeObj::CheckBoardLoaded() {
    const int loaded = SYS_DevIsLoaded();
    if (SYS_IsUsb30FirstPower()) SYS_EnableOutput(0);
    if (loaded < 0) return loaded;
    m_usb3 = SYS_IsSuperDeivce();
    if (!m_usb3) AfxMessageBox("Usb2.0 Device", MB_OK);
    SYS_EnableSupply(0, 255);
    return 0;
}

// The hardware configuration (the older set-up by head type before the 2019 main FPGA) and the
// waveform packing's head type.
void CKeObj::SendHardwareConfig() {
    const tag_PRINT_PARAM &p = Param();
    if (p.mainFpgaVersion >= 0x20190101u)
        SYS_SetHwConfig(p.mainCardType, p.cardType, p.driverType, p.headType,
                        static_cast<INT>(GetAppCtlflag()), static_cast<INT>(p.axisFlags));
    else
        SYS_SetPHType(p.headType, 2, static_cast<INT>(GetAppCtlflag()));
    m_waveHelper.SetHeadType(p.headType);
}

// The board's outputs in their start state: supplies, pumps, ink timer, run-out and alarm off,
// printing and flash printing stopped; the versions read.
void CKeObj::ResetBoardOutputs() {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    info.usbVersion = SYS_QueryUsbVersion();
    SYS_EnableSupply(0, 255);
    SYS_SetPVDCapStatck(0, 0, 1);
    SYS_EnableOutput(1);
    SYS_SetInkCyclePump(128, Trunc(p.pumpFirstTime * 1000.0), Trunc(p.pumpSecondTime * 1000.0));
    SYS_EnableExtInkTimer(1, Trunc(p.extInkTime2), Trunc(p.extInkTime1));
    SYS_SetRunOutFlag(0);
    SYS_SetAlarmFlag(0);
    IMG_SetPrintState(0, 3);
    IMG_SetFlashPrint(0.0f, 1.0f, 1.0f, 3);
    info.mainFpgaVersion = SYS_GetMainFpgaVerion();
}

// The board's processor restarted and the fibre links to the print cards enabled (tried twice).
// 0, -3 the processor, -8 the links ("Fiber Error").
int CKeObj::StartProcessorAndFibre() {
    if (!SYS_RestartDSP()) return -3;
    MOV_SetOrientParam(0);
    SYS_SetRollWorkMode(0);
    if (!SYS_EnableFilberCom(1)) {
        Sleep(300);
        if (!SYS_EnableFilberCom(1)) {
            AfxMessageBox("Fiber Error", MB_OK);
            return -8;
        }
    }
    return 0;
}

// The print cards answering and the move card set up, then the motion, the head-driver links and
// the ink supply. 0, or -4 a card or the move card refused.
int CKeObj::StartCardsAndMotion(UINT32 banks) {
    tag_Printer_Info &info = Info();
    for (int card = 0; card < 2; ++card)
        if ((banks >> card & 1) && !SYS_PHBComIsOk(card)) return -4;
    if (!SYS_MovCardInit(static_cast<INT>(banks))) return -4;
    UpdateMovConfig();
    MOV_SetXPosition(kHalfHome);
    MOV_SetYPosition(0x40000, 0);
    MOV_EnableRun(1);
    EnableDrvConnect(1);
    SYS_EnableSupply(1, 255);
    SYS_GetMovCrdFpgaVerion(reinterpret_cast<INT *>(info.moveCardFpgaVersion));
    return 0;
}

// Each card's valid-data mask and column length. 0, or -9 a mask refused.
int CKeObj::SetDataMasks(UINT32 banks) {
    const tag_PRINT_PARAM &p = Param();
    for (int card = 0; card < 2; ++card)
        if ((banks >> card & 1) && !IMG_SetValidDataMask(m_validDataMask[card], card)) return -9;
    if (p.driverType == 7)
        IMG_SetPrtDrvDataParam2((m_validDataMask[1] << 16) | m_validDataMask[0], 256);
    for (int card = 0; card < 4; ++card) {
        m_colDataLen[card] = m_channelsUsed[card] * p.channelColumnBits / 32;
        if (banks >> card & 1) IMG_SetColDataLen(m_colDataLen[card], card);
    }
    return 0;
}

// The first gray set-up of the head family.
void CKeObj::FirstGraySetUp(UINT32 banks) {
    const tag_PRINT_PARAM &p = Param();
    const bool kmHead = heads::Of(p.headType).waveform == heads::WaveformKind::kKmFireWave;
    if (kmHead && p.driverType == 9) {
        UpdateKMDrvWaveForm(1, 0, 1, 2, 0);
    } else if (kmHead) {
        SYS_SetKmGrayMode(1, static_cast<INT>(banks), 0, 2, 2, 0, 0);
    } else {
        if (p.cardType == 13) SetPhGrayMode(1, 0, 0);
        if (p.driverType == 0) SetPhGrayMode(2, 0, 0);
    }
}

// The head-board microcontrollers: outputs on, their states and identities read, then (except
// on card types 13, 16 and 20) the ink curve, the standard voltages and the temperatures, each
// tried twice. 0, -7 not ready, -6 a table refused (a temperature failure does not stop it).
int CKeObj::StartHeadBoards() {
    const tag_PRINT_PARAM &p = Param();
    CMcuVTObj &mcu = ktx::McuObj();
    mcu.McuEnableOutput(1);
    mcu.McuReadStatusWords(Info().headBoardStatus, -1);
    mcu.McuReadBoardIdentity();
    mcu.McuReadHeadIdentity();
    if (!mcu.WaitMcuReady()) return -7;
    if (p.cardType == 13 || p.cardType == 16 || p.cardType == 20) return 0;
    auto twice = [](auto step, DWORD pauseMs) {
        if (step()) return true;
        Sleep(pauseMs);
        return step() != 0;
    };
    if (!twice([&] { return mcu.McuUpdateInkCurve(); }, 100)) return -6;
    if (!twice([&] { return mcu.McuUpdateStdVoltage(); }, 100)) return -6;
    twice([&] { return PH_UpdateTemprature(); }, 10);
    return 0;
}

// The fire pulses: head type 13's fire wave (or its driver's waveform), else the pulse width
// (tried twice). 0, or -7 the pulse width refused.
int CKeObj::SetFirePulses(UINT32 banks) {
    const tag_PRINT_PARAM &p = Param();
    const bool kmHead = heads::Of(p.headType).waveform == heads::WaveformKind::kKmFireWave;
    if (kmHead && p.driverType == 9) {
        UpdateKMDrvWaveForm(0, 0, 3, 2, 0);
    } else if (kmHead) {
        const auto *fireWave = reinterpret_cast<const short *>(p.kmFireWave);
        for (int bank = 0; bank < 4; ++bank) {
            if (!(banks >> bank & 1)) continue;
            SYS_SetKmGrayMode(0, bank, 0, 2, 2, 0, 0);
            if (!SYS_SetKmFireParam3(bank, fireWave)) SYS_SetKmFireParam3(bank, fireWave);
        }
    } else {
        auto pulseWidth = [&] {
            return SYS_SetPrintPulseWidth(static_cast<UINT>(p.pulseWidthArg1), 1.0f,
                                          static_cast<UINT>(p.pulseWidthArg2), 1.0,
                                          static_cast<INT>(banks));
        };
        if (!pulseWidth()) {
            Sleep(10);
            if (!pulseWidth()) return -7;
        }
    }
    return 0;
}

// The Y limit function of a flatbed, the UV shutters closed and the fire interval, which needs a
// fire frequency to divide by.
void CKeObj::SetFireInterval() {
    const tag_PRINT_PARAM &p = Param();
    SYS_EnableYLimitFun(p.machineKind == ktx::kMachineFlatbed ? 1 : 0);
    UV_SetLampDoor(0, 0, 0);
    if (p.fireFrequency > 0)
        SYS_SetFireInteVal(1000000000 / p.fireFrequency);
    else
        SYS_ErrorTrace(0, "InitKTX: fire frequency (parameter 34928) is not set: no fire interval "
                          "sent");
}

// The per-channel tables; the first start keeps the initial readings.
void CKeObj::ResetChannelTables(bool initialisedBefore) {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    Fill(m_channelIndex, -1);
    Fill(m_channelColourMask, 0xFFFFFFu);
    std::memcpy(m_channelValue, p.channelWord, sizeof(m_channelValue));
    if (!initialisedBefore) {
        std::memcpy(info.headTemperature, p.initTemperature, sizeof(info.headTemperature));
        std::memcpy(info.headVoltage, p.initVoltage, sizeof(info.headVoltage));
    }
    std::memset(info.channelValue, 0, sizeof(info.channelValue));
    SYS_SetRevOutMask(255);
    SYS_SetRollWorkMode(0);
}

// The head-height unit's controller, the media sync limit, the tickling mode, the carriage
// emergency stop, the print-out flag and the print encoder's source.
void CKeObj::SetMachineSignals() {
    const tag_PRINT_PARAM &p = Param();
    if (p.machineOptions & ktx::kOptHeadHeightModule) {
        MCA_InitCarVmCtl();
        MCA_EnableNegLimit(1);
    }
    SetYSyncMaxoff();
    SYS_SetTicklingMode(1, 240);
    SYS_ResetCarEmgSig();
    SYS_EnableCarEmgStop(1);
    SYS_ResetCarEmgSig();
    SYS_SetPrtOutFlag(0);
    SYS_SetPrtEncodeSrc(p.printEncoderSource == 0 ? 1 : 0);
}

// The start-up commands of some head types.
void CKeObj::RunHeadTypeStartCommands(UINT32 banks) {
    const tag_PRINT_PARAM &p = Param();
    switch (heads::Of(p.headType).startCommand) {
    case heads::StartCommand::kMcu20:
        SYS_McuExecute(20, -1, 0);
        break;
    case heads::StartCommand::kMcu17PerBank:
        for (int bank = 0; bank < 4; ++bank)
            if (banks >> bank & 1) SYS_McuExecute(17, -1, bank);
        break;
    case heads::StartCommand::kGrayLevelTwo:
        SetPhGrayMode(2, 0, 0);
        break;
    case heads::StartCommand::kNone:
        break;
    }
}

void CKeObj::UpdateWaveFile() { m_waveFileUpdate = 1; }

int CKeObj::PH_UpdateTemprature() { return ktx::McuObj().McuUpdateTemperatures(); }

void CKeObj::SetRicohVoltageOffset(tag_WaveVolAdjLKT *table) { m_volAdjTable = table; }

void CKeObj::EnableTcmYMove(int on) { m_tcmYMoveEnable = on; }

int CKeObj::GetTcmTitleHeightIsSafe() { return m_travelSafe; }

int CKeObj::UARTClearFIFO(unsigned) { return 0; }

namespace {

int Nothing() { return 1; }

} // namespace

int CKeObj::DownX1001Cfg(const void *, int) { return Nothing(); }
int CKeObj::EnterIdleMode() { return Nothing(); }
int CKeObj::GenerateCardReport() { return Nothing(); }
int CKeObj::GetOnlineState() { return Nothing(); }
int CKeObj::ManualYStart() { return Nothing(); }
int CKeObj::ReCalRicohVolLKT() { return Nothing(); }
int CKeObj::SetChannalFireWidth() { return Nothing(); }
int CKeObj::SetTCDetectorUp() { return Nothing(); }
int CKeObj::ShoveInk(int *, int) { return Nothing(); }

int CKeObj::DownLoadSptPhCfg(tag_SPT_CFG *) { return -1; }
void CKeObj::SetErrorOutput(int) {}
void CKeObj::SetIdlePumpWork(int) {}
void CKeObj::SetDischargerState(int) {}

int CKeObj::McuEnableOutput(int, int on) { return ktx::McuObj().McuEnableOutput(on); }

int CKeObj::GetRicohVolSetVal(unsigned channel, float voltage, int *out) {
    const tag_WaveVolAdjLKT *t = m_volAdjTable;
    if (!t || t->enable == 0 || channel >= ktx::kMaxChannels || t->channelEnable[channel] == 0)
        return 0;
    // The index is taken as unsigned, so a voltage below the base reads the last entry; a step of
    // 0 gives no index at all.
    if (t->step == 0.0f || !std::isfinite(voltage)) return 0;
    const double index = std::trunc((voltage - t->base) / t->step);
    const unsigned entry = index < 0 || index > 1023 ? 1023u : static_cast<unsigned>(index);
    *out = t->table[channel][entry];
    return 1;
}


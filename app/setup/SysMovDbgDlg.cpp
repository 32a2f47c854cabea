/*
 * Runs the motion test dialog. OnInitDialog loads the option checks from the axis flag word,
 * subclasses the lamps and jog buttons, disables the controls this machine lacks and starts the
 * timer. Each timer tick calls Tick, which shows the axis positions and the switch lamps. Jog
 * buttons send press and release events to OnJog, which picks the axis from the button index and
 * gives that axis's JogHold a start and a stop action. The speed text in m_speedText, kept by DDX
 * and OnSpeedSelected, is read at each press. Save writes the checked options back into the flag
 * word and applies the parameters.
 */
#include "app/setup/SysMovDbgDlg.h"

#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/core/AccessLevel.h"
#include "app/core/AppStrings.h"
#include "app/res/SetupMotionRes.h"
#include "platform/ui/DataExchange.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CSysMovDbgDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CSysMovDbgDlg, CXPDialogEx)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_STA_BUTTON, OnJog)
ON_BN_CLICKED(IDC_DBG_SAVE, OnSave)
ON_BN_CLICKED(IDC_DBG_SIZE, OnSize)
ON_CBN_SELCHANGE(IDC_DBG_SPEED, OnSpeedSelected)
ON_BN_CLICKED(IDC_DBG_Y_FLAGS, OnTakeData)
ON_CBN_EDITCHANGE(IDC_DBG_SPEED, OnTakeData)
ON_CBN_SELCHANGE(IDC_DBG_SPEED2, OnTakeData)
END_MESSAGE_MAP()

namespace {

// Indexes into m_jog only; the axis numbers passed to ManualMove and ManualStopMove are the
// device's own and do not follow these values.
enum Axis { kX = 0, kY = 1, kHead = 2 };
// The media axis jogs this far at most: the release ends it.
constexpr unsigned kYJogDistance = 200000;
// Floor on every media and carriage jog speed in device units, so a zero, negative or unreadable
// speed text still moves the axis.
constexpr unsigned kMinSpeed = 10;

} // namespace

// Pairs each option check box with its bit in axisFlags, and the array order is also the order of
// m_options. Bits 4 to 7, 11, 12, 14, 17 and all bits above 19 have no box, so Save never changes
// them.
const std::array<CSysMovDbgDlg::OptionBit, CSysMovDbgDlg::kOptions> &CSysMovDbgDlg::Options() {
    static const std::array<OptionBit, kOptions> options = {{{1210, 1u << 0},
                                                             {1211, 1u << 1},
                                                             {1214, 1u << 2},
                                                             {1212, 1u << 3},
                                                             {1227, 1u << 8},
                                                             {1228, 1u << 9},
                                                             {1562, 1u << 10},
                                                             {1229, 1u << 13},
                                                             {1130, 1u << 15},
                                                             {1129, 1u << 16},
                                                             {1567, 1u << 18},
                                                             {1565, 1u << 19}}};
    return options;
}

// Each lamp holds its control id, the bit of the motion switch word it shows, whether it lights on
// a clear bit, and which machines show it. Tick skips the entries whose only value rules them out,
// so those lamps keep whatever state they had.
const std::array<CSysMovDbgDlg::Lamp, CSysMovDbgDlg::kLamps> &CSysMovDbgDlg::Lamps() {
    static const std::array<Lamp, kLamps> lamps = {{
        {1153, 3, false, 0},  {1155, 5, false, 0}, {1154, 4, false, 0}, {1158, 3, false, 1},
        {1160, 6, false, 1},  {1159, 4, false, 1}, {1163, 0, false, 0}, {1165, 2, false, 0},
        {1164, 1, false, 0},  {1168, 7, false, 2}, {1170, 9, false, 2}, {1169, 8, false, 2},
        {1171, 10, false, 0}, {1181, 11, true, 0}, {1182, 12, true, 0}, {1183, 26, true, 0},
        {1184, 27, true, 0},  {1185, 28, true, 0}, {1186, 29, true, 0}, {1187, 30, true, 0},
        {1188, 31, true, 0},
    }};
    return lamps;
}

// Jog button ids in index order. OnInitDialog gives each button its index as id, and OnJog reads
// its WPARAM as that index: 0 to 3 jog the media axis, 4 and 5 the carriage, 6 and 7 the media
// head.
const std::array<UINT, CSysMovDbgDlg::kJogs> &CSysMovDbgDlg::JogIds() {
    static const std::array<UINT, kJogs> ids = {1173, 1174, 1175, 1178, 1176, 1179, 1177, 1180};
    return ids;
}

CSysMovDbgDlg::CSysMovDbgDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                             int accessLevel, CWnd *parent)
    : CXPDialogEx(IDD_MOTION_DEBUG, parent), m_params(params), m_device(device),
      m_level(accessLevel) {}

bool CSysMovDbgDlg::HasMediaHead() const {
    return (m_params.Param().machineOptions & ktx::kOptHeadHeightModule) != 0;
}

bool CSysMovDbgDlg::Variant8() const {
    return m_params.Param().mainCardType == 8;
}

BOOL CSysMovDbgDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_MOTION_DEBUG_TITLE, "Motion test"), 0xFFFFFF);
    // The check values are read from the flag word here, and UpdateData(FALSE) below shows them.
    for (int i = 0; i < kOptions; ++i)
        m_options[i] = (m_params.Param().axisFlags & Options()[i].bit) ? 1 : 0;
    CXPDialogEx::OnInitDialog();
    for (int i = 0; i < kLamps; ++i)
        m_lamps[i].SubclassDlgItem(static_cast<int>(Lamps()[i].id), this);
    for (int i = 0; i < kJogs; ++i) {
        m_jogButtons[i].SubclassDlgItem(static_cast<int>(JogIds()[i]), this);
        m_jogButtons[i].SetTextAndId(nullptr, static_cast<UINT32>(i));
    }
    auto enable = [this](int id, bool on) {
        if (CWnd *control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    // On variant 8 the media jog buttons at indexes 2 and 3 and the Y flags check are disabled.
    if (Variant8()) {
        enable(1175, false);
        enable(1178, false);
        enable(IDC_DBG_Y_FLAGS, false);
    }
    // Without the head-height module, the media-head jog buttons at indexes 6 and 7 are disabled.
    if (!HasMediaHead()) {
        enable(1177, false);
        enable(1180, false);
    }
    if (CWnd *combo = GetDlgItem(IDC_DBG_SPEED2)) combo->ShowWindow(SW_HIDE);
    for (const char *s : {"5", "10", "20", "50", "100", "200"})
        SendDlgItemMessage(IDC_DBG_SPEED, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // The dialog opens compact. m_full is the window as designed, and m_compactRect ends 12 pixels
    // below the size button. With m_compact false, ToggleSize shrinks the window to m_compactRect
    // and sets m_compact.
    if (CWnd *size = GetDlgItem(IDC_DBG_SIZE)) {
        GetWindowRect(&m_full);
        CRect button;
        size->GetWindowRect(&button);
        m_compactRect = m_full;
        m_compactRect.bottom = button.bottom + 12;
        m_compact = false;
        ToggleSize();
    }
    // The option checks and control 1145 can be changed only at full access; at lower levels they
    // still show the flag word.
    for (int id : {1210, 1211, 1212, 1214, 1129, 1130, 1227, 1228, 1229, 1145, 1567, 1565, 1562})
        enable(id, zira::IsFullAccess(m_level));
    UpdateData(FALSE);
    SetTimer(kTimer, kTimerMs, nullptr);
    CenterWindow();
    return TRUE;
}

// Switches between the full and the compact size and keeps the top-left corner; m_compact true
// means the compact size is showing. It does nothing before the window exists.
void CSysMovDbgDlg::ToggleSize() {
    if (!GetSafeHwnd()) return;
    CRect now;
    GetWindowRect(&now);
    const CRect &to = m_compact ? m_full : m_compactRect;
    SetWindowPos(nullptr, 0, 0, to.Width(), to.Height(), SWP_NOMOVE | SWP_NOZORDER);
    m_compact = !m_compact;
}

// Variant 8 reports one material position, shown in Y1. Other machines report two media positions,
// shown in Y1 and Y2. The carriage is shown as its distance below kCarriageHome, padded to six
// digits: a position 100 short of home shows 000100.
void CSysMovDbgDlg::Tick() {
    CKTX &ktx = m_device.PrintManager();
    char text[32];
    if (Variant8()) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(ktx.GetMaterialPosition()));
        SetDlgItemText(IDC_DBG_Y1_POS, text);
    } else {
        int y = 0, y2 = 0;
        ktx.GetAxisYPosition(y, y2);
        std::snprintf(text, sizeof text, "%d", y);
        SetDlgItemText(IDC_DBG_Y1_POS, text);
        std::snprintf(text, sizeof text, "%d", y2);
        SetDlgItemText(IDC_DBG_Y2_POS, text);
    }
    std::snprintf(
        text, sizeof text, "%06d",
        static_cast<int>(ktx::kCarriageHome - static_cast<INT64>(ktx.GetCarriagePosition())));
    SetDlgItemText(IDC_DBG_X_POS, text);
    if (HasMediaHead()) {
        unsigned position = 0;
        ktx.CMH_GetModuleState(position);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(position));
        SetDlgItemText(IDC_DBG_H_POS, text);
    }
    // A lamp is lit when its switch bit differs from inverted, so an inverted lamp is lit while
    // its bit is clear.
    const UINT32 switches = ktx.GetMotionSwitchState();
    for (int i = 0; i < kLamps; ++i) {
        const Lamp &l = Lamps()[i];
        if ((l.only == 1 && Variant8()) || (l.only == 2 && !HasMediaHead())) continue;
        const bool set = (switches >> l.bit) & 1u;
        m_lamps[i].SetState((set != l.inverted) ? 1 : 0, 0, 1);
    }
}

void CSysMovDbgDlg::OnTimer(UINT_PTR id) {
    if (id == kTimer)
        Tick();
    else
        CXPDialogEx::OnTimer(id);
}

void CSysMovDbgDlg::OnDestroy() {
    KillTimer(kTimer);
    CXPDialogEx::OnDestroy();
}

LRESULT CSysMovDbgDlg::OnJog(WPARAM id, LPARAM what) {
    CKTX &ktx = m_device.PrintManager();
    if (zira::JogEventOf(what) == zira::JogEvent::Stop) {
        // A release stops every axis still marked moving (also one whose move ended by itself).
        m_jog[kX].Handle(
            m_device, what, [] {}, [&] { ktx.ManualStopMove(1, 0); });
        m_jog[kY].Handle(
            m_device, what, [] {}, [&] { ktx.ManualStopMove(2, 0); });
        m_jog[kHead].Handle(
            m_device, what, [] {}, [&] { ktx.ManualStopMove(0, 0); });
        return 0;
    }
    // Press events with an index outside the eight buttons are ignored.
    if (id >= kJogs) return 0;
    // atoi keeps only the leading whole number, so "12.5" jogs at 12 mm and text with no number
    // gives 0, which becomes kMinSpeed.
    const double v = std::atoi(m_speedText);
    const tag_PRINT_PARAM &p = m_params.Param();
    // The low bit of the index gives the direction for the media and media-head pairs.
    const int direction = static_cast<int>(id & 1);
    if (id <= 3) {
        // With the Y flags check on, the move flag is 1. Otherwise it is 11 for indexes 0 and 1
        // and 7 for indexes 2 and 3.
        const unsigned flags = m_yFlags ? 1u : (id <= 1 ? 11u : 7u);
        // A negative conversion is clamped to 0 before the unsigned cast and then raised to
        // kMinSpeed, so a 0 mm speed moves at 10 units.
        const unsigned speed = std::max<unsigned>(
            static_cast<unsigned>(std::max(ktx::MmToYUnits(v, p.yDpi), 0)), kMinSpeed);
        m_jog[kY].Handle(
            m_device, what, [&] { ktx.ManualMove(1, direction, speed, kYJogDistance, 0, flags); },
            [] {});
    } else if (id <= 5) {
        const unsigned speed = std::max<unsigned>(
            static_cast<unsigned>(std::max(ktx::MmToDots(v, p.xDpi), 0)), kMinSpeed);
        m_jog[kX].Handle(
            m_device, what,
            [&] {
                // The carriage direction is 1 for index 4 and 0 for index 5, the reverse of the
                // low bit. The move asks for the full X travel, and the release ends it.
                ktx.ManualMove(0, id == 4 ? 1 : 0, speed, static_cast<unsigned>(p.xTravel), 0, 1);
            },
            [] {});
    } else {
        // The media head is given zero speed and distance; only its direction varies.
        m_jog[kHead].Handle(
            m_device, what, [&] { ktx.ManualMove(2, direction, 0, 0, 0, 0); }, [] {});
    }
    return 0;
}

BOOL CSysMovDbgDlg::Save() {
    // Before the window exists, the values set through SetOption are used as they are. Afterwards,
    // a failed validation leaves the flag word unchanged and returns FALSE.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    UINT32 &flags = m_params.Param().axisFlags;
    for (int i = 0; i < kOptions; ++i)
        flags = m_options[i] ? flags | Options()[i].bit : flags & ~Options()[i].bit;
    m_params.ApplyPrintParameter(0, 1);
    return TRUE;
}

void CSysMovDbgDlg::OnSpeedSelected() {
    // The chosen entry is copied from the list because during CBN_SELCHANGE the edit field still
    // holds the old text. No selection, or an entry too long for the buffer, leaves m_speedText as
    // it was.
    const LRESULT at = SendDlgItemMessage(IDC_DBG_SPEED, CB_GETCURSEL, 0, 0);
    char text[32] = {};
    if (at < 0 || SendDlgItemMessage(IDC_DBG_SPEED, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >=
                      static_cast<LRESULT>(sizeof text))
        return;
    SendDlgItemMessage(IDC_DBG_SPEED, CB_GETLBTEXT, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(text));
    m_speedText = text;
}

void CSysMovDbgDlg::OnTakeData() {
    // All controls are pulled into the members, so an edit of the speed box or a click on the Y
    // flags check takes effect at the next press without Save.
    UpdateData(TRUE);
}

void CSysMovDbgDlg::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    for (int i = 0; i < kOptions; ++i)
        DDX_Check(dx, static_cast<int>(Options()[i].id), m_options[i]);
    DDX_Check(dx, IDC_DBG_Y_FLAGS, m_yFlags);
    DDX_CBString(dx, IDC_DBG_SPEED, m_speedText);
}

// The voltage page beyond its grid: the state display of the heads with what their drivers
// report, the head serial number dialog, the head configuration and ink configuration files,
// and a refused voltage update on the simulated printer.
#include "app/core/AppStrings.h"
#include "app/core/MsgBoxDlg.h"
#include "app/res/SetupVoltageRes.h"
#include "app/setup/PHSIDDlg.h"
#include "app/setup/QzVTStateCtrl.h"
#include "app/setup/TVSetPage.h"
#include "app/setup/tests/SetupFixture.h"
#include "editors/common/InkConfig.h"
#include "editors/common/PrintHeadOpt.h"
#include "records/PrinterInfo.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "testsupport/TempFolder.h"
#include "testsupport/gdi/TextContrastIn.h"
#include "testsupport/ui/WindowCanvas.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using zira::VtKind;
using zira::test::SetupOnSim;

namespace {

// Two colours over `heads` heads of `perHead` channels: colour g in group 0 takes the channels
// of head 2h + g, splits channel by channel; head h stands h * 1000 down the carriage.
std::unique_ptr<tag_PrintHeadOpt> Carriage(int heads, int perHead, int splits) {
    auto c = std::make_unique<tag_PrintHeadOpt>();
    std::memset(c.get(), 0, sizeof *c);
    c->colorCount = 2;
    c->groupCount = static_cast<UINT32>(heads / 2);
    c->splitCount = static_cast<UINT32>(splits);
    c->jetsPerGroup = 10;
    c->jetRate = 1;
    for (int g = 0; g < 2; ++g) {
        c->colorRef[g] = g ? RGB(0, 0, 255) : RGB(255, 255, 0);
        std::snprintf(c->colorName[g], sizeof c->colorName[g], "%s", g ? "C" : "Y");
        for (int m = 0; m < heads / 2; ++m) {
            c->yOffset[g][m] = 0;
            for (int k = 0; k < splits; ++k) {
                c->channel[g][m][k] = static_cast<UINT32>((2 * m + g) * perHead + k);
                c->xOffset[g][m][k][0] = (2 * m + g) * 1000;
                c->xOffset[g][m][k][1] = (2 * m + g) * 2000;
            }
        }
    }
    return c;
}

// The boards' readings: temperatures 30 + c in the first set, voltages 20 + c in the second and
// c / 4 in the third.
std::unique_ptr<tag_Printer_Info> Readings() {
    auto info = std::make_unique<tag_Printer_Info>();
    std::memset(info.get(), 0, sizeof *info);
    for (int c = 0; c < ktx::kInfoChannels; ++c) {
        info->mcuVoltageWord[c] = std::bit_cast<INT32>(30.0f + c);
        info->headTemperature[c] = 20.0f + c;
        info->headVoltage[c] = 0.25f * c;
    }
    return info;
}

} // namespace

// The heads a configuration makes present, laid out and filled from the readings the drivers
// report: temperatures from the first set, voltages from the second (and the third, for the types
// with two kinds) at the channels the head type names; type 15 adds its two kinds and holds them
// to 24..28 V with over and under marks.
TEST(VoltageStates, HeadsShowTheirReportedValues) {
    struct Case {
        int type;
        int perHead;
        std::vector<FLOAT> temps; // of head 1 (first channel 4 for four channels a head)
        std::vector<FLOAT> volts;
    };
    const Case cases[] = {
        {10, 4, {34.0f}, {24.0f, 25.0f, 26.0f, 27.0f}},
        {13, 4, {34.0f}, {24.0f, 26.0f, 1.0f, 1.25f, 1.5f, 1.75f}},
        {16, 4, {34.0f, 35.0f}, {24.0f}},
        {22, 4, {31.0f}, {24.0f, 25.0f, 26.0f, 27.0f}}, // one temperature a head
        {15, 16, {46.0f}, {28.0f, 28.0f}},              // 40 V and 50 V: over
    };
    const auto info = Readings();
    for (const Case &c : cases) {
        const auto config = Carriage(4, c.perHead, c.perHead);
        CQzVTStateCtrl states;
        ASSERT_EQ(1, states.SetLayout(c.type, 1, info.get(), config.get())) << c.type;
        for (int h = 0; h < 4; ++h)
            EXPECT_TRUE(states.HeadAt(h).present) << c.type << " head " << h;
        EXPECT_FALSE(states.HeadAt(4).present) << c.type;
        const CQzVTStateCtrl::Head &head = states.HeadAt(1);
        ASSERT_EQ(static_cast<int>(c.temps.size()), states.MeasuredTemps()) << c.type;
        ASSERT_EQ(static_cast<int>(c.volts.size()), states.MeasuredVolts()) << c.type;
        for (size_t i = 0; i < c.temps.size(); ++i)
            EXPECT_EQ(c.temps[i], head.temps[i]) << c.type << " temperature " << i;
        for (size_t i = 0; i < c.volts.size(); ++i)
            EXPECT_EQ(c.volts[i], head.volts[i]) << c.type << " voltage " << i;
        EXPECT_TRUE(head.cells[0].used);
        EXPECT_STREQ("C", head.cells[0].name) << c.type;
        EXPECT_EQ(1000, head.cells[0].x) << c.type; // the first offset of the pair
    }
    // Type 15 below its range; the marks follow each refresh.
    const auto config = Carriage(4, 16, 16);
    CQzVTStateCtrl states;
    states.SetLayout(15, 0, info.get(), config.get());
    EXPECT_EQ(2, states.HeadAt(0).mark[0]); // 20 V
    EXPECT_EQ(1, states.HeadAt(1).mark[0]); // 40 V
    info->headTemperature[0] = 23.0f;
    info->headTemperature[8] = 24.5f; // and 2 V of the other kind
    states.RefreshValues();
    EXPECT_EQ(24.0f, states.HeadAt(0).volts[0]);
    EXPECT_EQ(2, states.HeadAt(0).mark[0]);
    EXPECT_EQ(26.5f, states.HeadAt(0).volts[1]);
    EXPECT_EQ(0, states.HeadAt(0).mark[1]);
    EXPECT_EQ(2000, states.HeadAt(1).cells[0].x); // selector 0: the second offset of the pair
}

// Selection toggles one head at a time; the driver information names its words; the heads of
// two rows of the carriage make two rows of boxes.
TEST(VoltageStates, SelectionRowsAndDriverInformation) {
    const auto info = Readings();
    info->driverInfo[1] = 0x1234ABCD;
    info->driverMcuStatus[1] = 0x0102;
    info->driverVcomState[1] = 0x3;
    auto config = Carriage(4, 4, 4);
    config->yOffset[0][1] = config->yOffset[1][1] = 10 * 3 * 16 * 2; // two extents down
    CQzVTStateCtrl states;
    states.SetLayout(10, 1, info.get(), config.get());
    EXPECT_EQ(2, states.HeadRows());
    // Two colours of one cell each, two heads a group: four box widths; two rows of boxes.
    EXPECT_EQ(CSize(400, 2 * (5 * 16 + 25)), states.GetPreferredSize());
    states.SelectHead(2);
    EXPECT_TRUE(states.HeadAt(2).selected);
    states.SelectHead(1);
    EXPECT_FALSE(states.HeadAt(2).selected);
    EXPECT_TRUE(states.HeadAt(1).selected);
    states.SelectHead(1);
    EXPECT_FALSE(states.HeadAt(1).selected);
    EXPECT_EQ(CString("DRV Ver:1234ABCD\r\nMCU:0102\r\nState:00003\r\n"), states.HeadInfoText(1));
    // The adjustment's error code is bits 12..15 of the driver's state word; a read-back fault
    // of its channel (bit 2) is none.
    info->channelState[4] = 0x4;
    EXPECT_EQ(CString("DRV Ver:1234ABCD\r\nMCU:0102\r\nState:00003\r\n"), states.HeadInfoText(1));
    info->channelState[1] = 0x5004;
    EXPECT_EQ(CString("DRV Ver:1234ABCD\r\nMCU:0102\r\nState:00003\r\nVERR:5\r\n"),
              states.HeadInfoText(1));
    // Head type 16 drives two heads from a board: head 3 is board 1's.
    states.SetLayout(16, 1, info.get(), config.get());
    ASSERT_TRUE(states.HeadAt(3).present);
    EXPECT_EQ(CString("DRV Ver:1234ABCD\r\nMCU:0102\r\nState:00003\r\nVERR:5\r\n"),
              states.HeadInfoText(3));
    info->channelState[1] = 0;
    info->channelState[3] = 0x7000;
    EXPECT_EQ(CString("DRV Ver:1234ABCD\r\nMCU:0102\r\nState:00003\r\n"), states.HeadInfoText(3));
    EXPECT_TRUE(states.HeadInfoText(9).IsEmpty());
    states.SetLayout(15, 1, info.get(), Carriage(4, 16, 16).get());
    EXPECT_TRUE(states.HeadInfoText(1).IsEmpty()); // the serial types show no popup
}

// The colour strip of a box takes what the value lines leave, at most a fifth of the box; a box
// too small for its lines is made as tall as they need (the display scrolls) over a strip of 25.
TEST(VoltageStates, ColourStripFollowsTheBoxHeight) {
    const auto info = Readings();
    CQzVTStateCtrl states;
    states.SetLayout(10, 1, info.get(), Carriage(4, 4, 4).get()); // 1 temperature, 4 voltages
    ASSERT_EQ(5, states.MeasuredTemps() + states.MeasuredVolts());
    const struct {
        int clientHeight, box, strip;
    } cases[] = {
        {504, 500, 100}, // a fifth of the box
        {154, 150, 30},  // a fifth, under the lines' leave of 70
        {124, 120, 24},  // a fifth, under 25
        {109, 105, 21},  // just room for the lines
        {80, 105, 25},   // too small: the lines' height, the strip of 25, a scroll range
    };
    for (const auto &c : cases) {
        states.Layout(CRect(0, 0, 400, c.clientHeight));
        EXPECT_EQ(c.box, states.HeadAt(0).box.Height()) << c.clientHeight;
        EXPECT_EQ(c.strip, states.StripHeight()) << c.clientHeight;
    }
}

// The colour names read on their strips; each head's number reads in its box's bottom-right
// corner, and nothing of it lies behind the value lines (a large yellow number under them made
// both hard to read).
TEST(VoltageStates, NamesAndHeadNumbersReadBesideTheValues) {
    const auto info = Readings();
    const auto config = Carriage(4, 4, 4); // yellow and blue
    CDialog host;
    coretest::MakeHost(host, 420, 240);
    plat::test::WindowCanvas canvas(420, 240);
    CQzVTStateCtrl states;
    states.SetLayout(10, 1, info.get(), config.get());
    ASSERT_TRUE(
        states.Create("Static", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 220), &host, 1094));
    states.SelectHead(1);
    plat::test::WindowCanvas::Repaint(host.m_hWnd);
    const auto pixel = [&](int x, int y) { return canvas.Pixel(x, y); };
    const int line = CQzVTStateCtrl::kLineHeight;
    for (int h = 0; h < 4; ++h) {
        const CQzVTStateCtrl::Head &head = states.HeadAt(h);
        const CRect box = head.box;
        ASSERT_FALSE(box.IsRectEmpty()) << h;
        const int bodyTop = box.top + states.StripHeight();
        EXPECT_GE(plat::test::TextContrastIn(
                      pixel, RECT{box.left + 2, box.top + 2, box.right - 2, bodyTop - 2},
                      head.cells[0].colour),
                  plat::kLegibleContrast)
            << "name of head " << h;
        const COLORREF fill = canvas.Pixel(box.right - 4, bodyTop + 2);
        EXPECT_GE(plat::test::TextContrastIn(
                      pixel, RECT{box.right - 24, box.bottom - line, box.right - 2, box.bottom - 1},
                      fill),
                  plat::kLegibleContrast)
            << "number of head " << h;
        int yellowish = 0;
        for (int y = bodyTop; y < box.bottom - line; ++y)
            for (int x = box.left + 2; x < box.right - 2; ++x) {
                const COLORREF c = canvas.Pixel(x, y);
                yellowish += GetRValue(c) > GetBValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40;
            }
        EXPECT_EQ(yellowish, 0) << "head " << h;
    }
    states.DestroyWindow();
    host.DestroyWindow();
}

// A full field moves on; a pasted serial is dealt out over the fields after it ("-" as blanks);
// the last field keeps what remains; the serial ends at the first empty field.
TEST(HeadSerial, FieldsAreDealtOut) {
    struct Case {
        std::vector<std::string> before;
        int changed;
        int next;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{"ABCDEFGH", "", "", ""}, 0, 1, {"ABCDEFGH", "", "", ""}},
        {{"ABC", "", "", ""}, 0, 0, {"ABC", "", "", ""}},
        {{"ABCD1234-EFGH5678- IJKL", "", "", ""}, 0, 2, {"ABCD1234", "EFGH5678", "IJKL", ""}},
        {{"A", "11112222333344445555666677", "", ""},
         1,
         3,
         {"A", "11112222", "33334444", "5555666677"}},
        {{"", "", "", "ABCDEFGHIJ"}, 3, 3, {"", "", "", "ABCDEFGHIJ"}},
    };
    for (const Case &c : cases) {
        std::string fields[zira::kSerialFields];
        for (int i = 0; i < zira::kSerialFields; ++i)
            fields[i] = c.before[i];
        EXPECT_EQ(c.next, zira::DealSerialFields(fields, c.changed)) << c.before[c.changed];
        for (int i = 0; i < zira::kSerialFields; ++i)
            EXPECT_EQ(c.after[i], fields[i]) << c.before[c.changed] << " field " << i;
    }
    const std::string parts[zira::kSerialFields] = {"AB", "CD", "", "EF"};
    EXPECT_EQ("ABCD", zira::JoinSerialFields(parts));
}

namespace {

class VoltageOnSim : public SetupOnSim {
protected:
    void TearDown() override {
        zira::SetMsgBoxPresenter(nullptr);
        SetupOnSim::TearDown();
    }
    void Open(CTVSetPage &page) {
        zira::SetMsgBoxPresenter(zira::QueuedMsgBox);
        ASSERT_TRUE(page.Create(IDD_VOLTAGE_PAGE, &host));
        page.ShowWindow(SW_SHOW);
        page.SetAccessLevel(2);
        plat::ui::test::PumpUntilIdle();
        plat::MessageBoxQueue::Clear();
    }
    // A file chosen in the file dialog that the action opens.
    static void Choose(const std::string &path, const std::function<void()> &action) {
        coretest::WithDialog({[&](HWND) {
                                 HWND d = GetActiveWindow();
                                 SetWindowText(GetDlgItem(d, edt1), path.c_str());
                                 PostMessage(d, WM_COMMAND, IDOK, 0);
                             }},
                             action);
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto &box : plat::MessageBoxQueue::Shown())
            texts.push_back(box.text);
        plat::MessageBoxQueue::Clear();
        return texts;
    }
    static std::string Text(UINT id) { return zira::LoadAppString(id, "").GetString(); }
    static std::string Bytes(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

// The state display after polls of the simulated head drivers: each head's temperature rises
// towards the heater's set point as machine time passes and settles there, and its channels show
// the drive voltages the waveform set. A click on a head in it highlights that head in the grid.
TEST_F(VoltageOnSim, StatesShowWhatTheDriversReportAfterAPoll) {
    Start();
    CTVSetPage page(*app, *app, *app, *app);
    Open(page);
    CQzVTStateCtrl &states = page.States();
    ASSERT_TRUE(states.HeadAt(0).present);
    ASSERT_EQ(1, states.MeasuredTemps());
    ASSERT_EQ(4, states.MeasuredVolts());
    const tag_PRINT_PARAM &p = app->m_param;
    auto poll = [&](DWORD afterMs) {
        Sleep(afterMs); // machine time
        EXPECT_TRUE(app->RefreshVtData());
        page.RefreshStates();
        return states.HeadAt(0).temps[0];
    };
    const float first = poll(0), later = poll(20000), settled = poll(600000);
    EXPECT_GE(first, 25.0f);
    EXPECT_LT(first, later);
    EXPECT_LT(later, settled);
    EXPECT_NEAR(p.temperatureSetPoint[0], settled, 0.05f);
    for (int h = 0; h < 5; ++h)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.voltageA[4 * h + i] + p.voltageB[4 * h + i], states.HeadAt(h).volts[i])
                << h << " " << i;
    plat::ui::test::PumpUntilIdle();
    CRect box = states.HeadAt(0).box;
    ASSERT_FALSE(box.IsRectEmpty());
    coretest::Mouse(states.m_hWnd, WM_LBUTTONDOWN, box.CenterPoint());
    coretest::Mouse(states.m_hWnd, WM_LBUTTONUP, box.CenterPoint());
    EXPECT_TRUE(states.HeadAt(0).selected);
    coretest::Picture(page.m_hWnd, "zira-voltage-states");
}

// A click on a head's column header asks for its serial number until one gives voltages: a
// short one is refused and the dialog opens again; a pasted one is dealt over the fields.
TEST_F(VoltageOnSim, HeadSerialDialogGivesVoltages) {
    Start();
    CTVSetPage page(*app, *app, *app, *app);
    Open(page);
    CTVPlayCtrl &grid = page.Grid();
    ASSERT_GT(grid.PresentCount(), 0);
    // Pair (17,18) 3C: 20.9 V; (19,20) 46: 21.9 V; character 21 'C': 5.5 V.
    const std::string serial = "ABCDEFGH-IJKLMNOP-Q3C46CXYZ";
    std::string dealt[4];
    coretest::WithDialog({[&](HWND) {
                              HWND d = GetActiveWindow();
                              SetWindowText(GetDlgItem(d, IDC_SN_FIELD1), "SHORT");
                              PostMessage(d, WM_COMMAND, IDOK, 0);
                          },
                          [&](HWND) {
                              HWND d = GetActiveWindow();
                              SetWindowText(GetDlgItem(d, IDC_SN_FIELD1), serial.c_str());
                              for (int i = 0; i < 4; ++i) {
                                  char text[64] = {};
                                  GetDlgItemText(d, IDC_SN_FIELD1 + i, text, sizeof text);
                                  dealt[i] = text;
                              }
                              coretest::Picture(d, "zira-head-serial");
                              PostMessage(d, WM_COMMAND, IDOK, 0);
                          }},
                         [&] {
                             coretest::Mouse(grid.m_hWnd, WM_LBUTTONDOWN,
                                             CPoint(CTVPlayCtrl::kCellWidth + 5, 5));
                         });
    EXPECT_EQ(std::vector<std::string>{"SN too short"}, Boxes());
    EXPECT_EQ("ABCDEFGH", dealt[0]);
    EXPECT_EQ("IJKLMNOP", dealt[1]);
    EXPECT_EQ("Q3C46CXY", dealt[2]);
    EXPECT_EQ("Z", dealt[3]);
    EXPECT_NEAR(20.9f, grid.Value(0, VtKind::Voltage, 0), 1e-4);
    EXPECT_NEAR(21.4f, grid.Value(0, VtKind::Voltage, 1), 1e-4);
    EXPECT_NEAR(5.5f, grid.Value(0, VtKind::Voltage, 3), 1e-4);
    EXPECT_TRUE(grid.VoltageChanged());
    EXPECT_TRUE(page.ApplyEnabled());
}

// A head configuration file is taken only when it checks: a short one or one with a bad clock is
// refused and nothing changes; a good one is copied into
// the program folder and named in the profile; the same name again is replaced only when the
// operator says so.
TEST_F(VoltageOnSim, HeadConfigurationFilesAreCheckedBeforeTheyAreTaken) {
    Start();
    app->m_param.headType = 22; // heads that take a head configuration text
    CTVSetPage page(*app, *app, *app, *app);
    Open(page);
    plat::test::TempFolder outside;
    auto write = [&](const std::string &name, size_t size, const char *code) {
        std::string bytes(size, ' ');
        std::memcpy(&bytes[4086], "W001", 4);
        if (size >= 4094) std::memcpy(&bytes[4090], code, 4);
        const std::string path = outside.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // The program folder's own spelling of the folder.
    const std::string inkCfg = plat::ResolvePath((folder.Path() + "/InkCfg").c_str()) + "/";
    struct Case {
        std::string path;
        bool taken;
    };
    const Case cases[] = {
        {write("short.txt", 4094, "0012"), false},
        {write("clock.txt", 5000, "0063"), false},
        {write("good.txt", 5000, "0012"), true},
    };
    for (const Case &c : cases) {
        Choose(c.path, [&] { page.LoadHeadConfig(); });
        const std::vector<std::string> boxes = Boxes();
        const std::string title = c.path.substr(c.path.rfind('/') + 1);
        if (!c.taken) {
            EXPECT_EQ(std::vector<std::string>{Text(IDS_HEADCFG_REFUSED)}, boxes) << c.path;
            EXPECT_EQ(CString(""), app->GetProfileString("PRINTER", "XPhCfg", "")) << c.path;
            EXPECT_TRUE(page.WaveInfo().IsEmpty()) << c.path;
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Bytes(c.path), Bytes(inkCfg + "good.txt"));
        EXPECT_EQ(CString("good"), app->GetProfileString("PRINTER", "XPhCfg", ""));
        EXPECT_EQ(CString("WID:W001 SCLK:200ns(good.txt)"), page.WaveInfo());
    }
    // The same name again: kept when the operator says no.
    const std::string again = write("good.txt", 6000, "0012");
    plat::MessageBoxQueue::Push(IDNO);
    Choose(again, [&] { page.LoadHeadConfig(); });
    EXPECT_EQ(std::vector<std::string>{Text(IDS_HEADCFG_REPLACE)}, Boxes());
    EXPECT_EQ(5000u, Bytes(inkCfg + "good.txt").size());
    coretest::Picture(page.m_hWnd, "zira-voltage-page-headcfg");
}

// Heads that take the application's waveform reload it: its name is shown; a waveform that does
// not load is refused and the name shown stays.
TEST_F(VoltageOnSim, WaveformHeadsReloadTheirWaveform) {
    Start();
    ASSERT_EQ(10, app->m_param.headType);
    CTVSetPage page(*app, *app, *app, *app);
    Open(page);
    page.SetWaveInfo("before");
    page.LoadHeadConfig();
    EXPECT_TRUE(Boxes().empty());
    const CString name(
        app->m_param.ricohWave.name,
        static_cast<int>(strnlen(app->m_param.ricohWave.name, sizeof app->m_param.ricohWave.name)));
    EXPECT_EQ(name.IsEmpty() ? CString("Unname Configuration") : name, page.WaveInfo());
    page.SetWaveInfo("before");
    app->m_waveFilePath = (folder.Path() + "/missing.rhdat").c_str();
    page.LoadHeadConfig();
    EXPECT_EQ(std::vector<std::string>{Text(IDS_HEADCFG_REFUSED)}, Boxes());
    EXPECT_EQ(CString("before"), page.WaveInfo());
}

// Ink configurations: a valid ".ifg" is imported (the list and the folder have it), a damaged one
// or one of a name already known is refused and the folder stays; export writes the same bytes
// elsewhere and refuses the folder's own file; a fixed ink configuration imports nothing.
TEST_F(VoltageOnSim, InkConfigurationsImportAndExport) {
    Start();
    plat::test::TempFolder inks, outside;
    auto record = [] {
        InkConfigRecord r;
        inkcfg::InitNew(r);
        r.checksum = inkcfg::RecordSum(r);
        return std::string(reinterpret_cast<const char *>(&r), sizeof r);
    };
    std::ofstream(inks.Path() + "/Base.ifg", std::ios::binary) << record();
    ASSERT_EQ(1, app->m_inkCfgMan.ScanFolder((inks.Path() + "/").c_str()));
    app->WriteProfileString("PRINTER", "InkCfg", "Base");
    CTVSetPage page(*app, *app, *app, *app);
    Open(page);
    ASSERT_EQ(0, page.AppliedInkConfig());
    const std::string good = outside.Path() + "/Added.ifg";
    std::ofstream(good, std::ios::binary) << record();
    std::string damaged = record();
    damaged[20] ^= 0x5A;
    std::ofstream(outside.Path() + "/Broken.ifg", std::ios::binary) << damaged;
    std::ofstream(outside.Path() + "/Base.ifg", std::ios::binary) << record();

    Choose(outside.Path() + "/Broken.ifg", [&] { page.ImportInkCfg(); });
    EXPECT_EQ(std::vector<std::string>{Text(IDS_INKCFG_INVALID)}, Boxes());
    Choose(outside.Path() + "/Base.ifg", [&] { page.ImportInkCfg(); });
    EXPECT_EQ(std::vector<std::string>{Text(IDS_INKCFG_EXISTS)}, Boxes());
    EXPECT_FALSE(PathFileExists((inks.Path() + "/Broken.ifg").c_str()));
    Choose(good, [&] { page.ImportInkCfg(); });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Bytes(good), Bytes(inks.Path() + "/Added.ifg"));
    ASSERT_EQ(2, app->m_inkCfgMan.GetCount());
    EXPECT_EQ(2, page.SendDlgItemMessage(IDC_VT_INKCFG, CB_GETCOUNT));
    EXPECT_EQ(CString("Base"), app->m_inkCfgMan.GetName(page.AppliedInkConfig()));

    // Export of the applied one: elsewhere the same bytes, never onto its own file.
    const std::string copy = outside.Path() + "/Copy.ifg";
    Choose(copy, [&] { page.ExportInkCfg(); });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Bytes(inks.Path() + "/Base.ifg"), Bytes(copy));
    plat::MessageBoxQueue::Push(IDYES); // the file dialog's "replace?" of an existing file
    Choose(inks.Path() + "/Base.ifg", [&] { page.ExportInkCfg(); });
    const std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(Text(IDS_INKCFG_OWN_FILE), boxes.back());

    // A fixed ink configuration: nothing is imported (no dialog opens).
    app->m_deviceTypeWord = 6;
    page.ImportInkCfg();
    EXPECT_EQ(2, app->m_inkCfgMan.GetCount());
}

// The voltage adjustment button. Head type 10 reads the voltages the drivers report back into the
// grid's first set, as no edit (no changed flag); other types turn the drivers' automatic
// adjustment off and on again (commands 2 and 1), with the flag in the printer information and
// the caption following.
TEST_F(VoltageOnSim, VoltageAdjustmentButtonByHeadType) {
    Start();
    app->m_access.Enter(zira::kAccessService);
    tag_Printer_Info *info = app->m_ktx.GetCurPrinterInfo();
    ASSERT_NE(nullptr, info);
    {
        CTVSetPage page(*app, *app, *app, *app);
        Open(page);
        ASSERT_GT(page.Grid().PresentCount(), 1);
        ASSERT_EQ(1, page.Grid().PresentHead(1));
        const FLOAT reported = 21.3f; // head 1, channel 2
        std::memcpy(reinterpret_cast<BYTE *>(info) + 4 * (2926 + 8 * 1 + 2), &reported, 4);
        ASSERT_TRUE(plat::ui::test::Click(page.m_hWnd, IDC_VT_VOLADJ));
        EXPECT_EQ(reported, page.Grid().Value(1, VtKind::Voltage, 2));
        EXPECT_FALSE(page.Grid().VoltageChanged());
        page.DestroyWindow();
    }
    app->m_param.headType = 26;
    CTVSetPage page(*app, *app, *app, *app);
    Open(page);
    const struct {
        int off;
        int command;
        UINT caption;
    } steps[] = {{1, 2, IDS_VOLADJ_OFF}, {0, 1, IDS_VOLADJ_ON}};
    for (const auto &step : steps) {
        const size_t before = cards->McExecuted(0, -1).size(); // the card's own, to all drivers
        ASSERT_TRUE(plat::ui::test::Click(page.m_hWnd, IDC_VT_VOLADJ));
        EXPECT_EQ(step.off, page.VolAdjOff());
        EXPECT_EQ(step.off, static_cast<int>(info->value8360));
        const std::vector<int> executed = cards->McExecuted(0, -1);
        EXPECT_EQ(std::vector<int>{step.command},
                  std::vector<int>(executed.begin() + static_cast<long>(before), executed.end()));
        char caption[64] = {};
        page.GetDlgItemText(IDC_VT_VOLADJ, caption, sizeof caption);
        EXPECT_EQ(Text(step.caption), caption);
    }
}

// Head type 13: its voltage adjustment is shut when the page opens and opens with an edit of a
// value, to advanced access only.
TEST_F(VoltageOnSim, HeadType13OpensItsVoltageAdjustmentAfterAnEdit) {
    Start();
    app->m_param.headType = 13;
    for (const bool advanced : {false, true}) {
        if (advanced) app->m_access.Enter(zira::kAccessService);
        CTVSetPage page(*app, *app, *app, *app);
        Open(page);
        ASSERT_FALSE(page.GetDlgItem(IDC_VT_VOLADJ)->IsWindowEnabled());
        ASSERT_GT(page.Grid().PresentCount(), 0);
        page.Grid().EditValue(0, VtKind::Voltage, 0, 12.0f);
        EXPECT_EQ(advanced, page.GetDlgItem(IDC_VT_VOLADJ)->IsWindowEnabled() != FALSE);
        page.DestroyWindow();
    }
}

// Apply opens enabled with the page only after the basic unlock; a level given later leaves it as
// it is, and a choice in the option combo enables it.
TEST_F(VoltageOnSim, ApplyOpensWithThePageFromTheBasicUnlock) {
    Start();
    for (const bool basic : {false, true}) {
        if (basic) app->m_access.Enter(zira::kAccessFactory);
        CTVSetPage page(*app, *app, *app, *app);
        Open(page); // told level 2
        EXPECT_EQ(basic, page.ApplyEnabled() != FALSE);
        page.SetAccessLevel(zira::kAccessFactory);
        EXPECT_EQ(basic, page.ApplyEnabled() != FALSE);
        EXPECT_EQ(basic, page.GetDlgItem(IDC_VT_APPLY)->IsWindowEnabled() != FALSE);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VT_OPTION, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_VT_OPTION)->m_hWnd));
        EXPECT_TRUE(page.ApplyEnabled());
        page.DestroyWindow();
    }
}

// A head driver that does not take the standard voltages: "Failed Set Voltage!", the voltage
// stays to be sent and Apply stays enabled; once the driver answers again, Apply sends it. The
// heads here are of a type whose drivers take the standard voltages (the default machine's
// drivers take theirs with the waveform).
TEST_F(VoltageOnSim, RefusedVoltageUpdateIsSentAgain) {
    Start();
    for (tag_PRINT_PARAM *p : {&app->m_param, app->m_ktx.GetCurrentParameter()}) {
        p->headType = 16;
        p->driverType = 0;
    }
    CTVSetPage page(*app, *app, *app, *app);
    Open(page);
    CTVPlayCtrl &grid = page.Grid();
    ASSERT_GT(grid.PresentCount(), 0);
    grid.EditValue(0, VtKind::Voltage, 0, 21.5f);
    cards->SetMcNoAck(0, 0, true);
    page.OnApply();
    EXPECT_EQ(std::vector<std::string>{"Failed Set Voltage!"}, Boxes());
    EXPECT_TRUE(grid.VoltageChanged());
    EXPECT_TRUE(page.ApplyEnabled());
    EXPECT_EQ(21.5f, app->m_param.voltageA[0]); // the parameters hold it already

    cards->SetMcNoAck(0, 0, false);
    page.OnApply();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(grid.VoltageChanged());
    EXPECT_FALSE(page.ApplyEnabled());
    const std::vector<WORD> words = cards->McWords(0, 0, 6148, 2);
    FLOAT sent = 0;
    std::memcpy(&sent, words.data(), sizeof sent);
    EXPECT_EQ(21.5f, sent);
}

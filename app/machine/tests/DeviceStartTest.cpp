// The printer's start-up sequence on the simulated printer with the default machine.
#include "app/core/AppStrings.h"
#include "app/core/DeviceStart.h"
#include "app/core/ErrorCodes.h"
#include "app/core/LoginMark.h"
#include "app/core/SysParamFile.h"
#include "editors/common/TELQOager.h"
#include "app/machine/tests/AppFixture.h"
#include "app/machine/tests/FileTask.h"
#include "engine/print/PrintTaskItem.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

using zira::test::AppOnSim;
using zira::test::RasterTask;

namespace {

// The start-up list as a test sees it.
class Lines : public zira::StartupSink {
public:
    int BeginStep(UINT id) override {
        steps.push_back({id, zira::kStepRunning});
        return static_cast<int>(steps.size() - 1);
    }
    void EndStep(int line, int state) override { steps[size_t(line)].second = state; }
    void AddAlert(const CString &text) override { alerts.push_back(text.GetString()); }
    std::vector<std::pair<UINT, int>> steps;
    std::vector<std::string> alerts;
};

void Damage(const std::string &path) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(1000);
    f.put('\x5A');
}

} // namespace

// Connect, configuration, parameters, initialisation: every step done, the printer initialised,
// and the print manager takes a print task.
TEST_F(AppOnSim, TheDefaultMachineStartsToInitialisedAndTakesATask) {
    InstallBoard();
    StartApp();
    Lines lines;
    EXPECT_EQ(0, zira::RunDeviceStart(*app, &lines));
    for (const std::string &a : lines.alerts)
        ADD_FAILURE() << a;
    EXPECT_EQ(1, app->m_printerInitialised.load());
    EXPECT_EQ(1, app->m_headHeightKnown.load());
    EXPECT_EQ(1, app->m_deviceBlockLoaded.load() + 1); // an empty board has no stored block
    ASSERT_EQ((std::vector<std::pair<UINT, int>>{
                  {125, zira::kStepDone}, {51601, zira::kStepDone}, {51609, zira::kStepDone}}),
              lines.steps);
    EXPECT_STREQ("DEFAULT", PrtModeName(*app->m_ripPrintMode).c_str());
    // The login mark of the device: the store date and the CRC's low 20 bits of its block.
    EXPECT_STREQ(zira::BuildLoginMark(app->m_deviceBlock), app->LoginMark());
    char mark[32];
    std::snprintf(mark, sizeof mark, "%d-%d", static_cast<int>(app->m_deviceBlock.date),
                  static_cast<int>(app->m_deviceBlock.crc & 0xFFFFF));
    EXPECT_STREQ(mark, app->LoginMark());

    const std::string raster = folder.Raster("job.prt", 64, 40, 5, 1, 720, 600);
    ASSERT_FALSE(raster.empty());
    auto task = RasterTask("job", raster, app->GetNextTaskID());
    EXPECT_GT(app->m_ktx.PrintTask(task.get()), 0);
    app->m_ktx.StopPrint();
    app.reset(); // the print thread ends before the task it reads goes
}

// The origin search looks at the zero switches every 10 ms of machine time. A host that looks
// late (a loaded computer, a machine run faster than real time) finds the table run over its
// switch to its end stop; the switch reaches over that stop, so the search still sees it. The
// carriage, which no end stop holds, crosses more of its switch between two looks; the switch is
// long enough that a look as late as this one still falls on it. The start homes the carriage
// and the table where an on-time start does.
TEST_F(AppOnSim, TheDefaultMachineHomesWhenItsSearchLooksLate) {
    // 0.38 s of the machine between two looks: the table crosses 38 000 counts, more than its
    // zero switch is long, and the carriage more counts than a switch of 1000 counts would hold
    // for this search (it ended "origin not found").
    InstallBoard(38);
    StartApp();
    Lines lines;
    EXPECT_EQ(0, zira::RunDeviceStart(*app, &lines));
    for (const std::string &a : lines.alerts)
        ADD_FAILURE() << a;
    EXPECT_EQ(1, app->m_printerInitialised.load());
    EXPECT_EQ(1, app->m_ktx.CheckCarriagePosition(ktx::kCarriageHome, -1));
    boardsim::Machine &m = board->GetMachine();
    EXPECT_EQ(zira::machine::kXHome, m.AxisPosition(0));
    // Both table motors stand where the switch begins, as after a start that looked in time.
    EXPECT_EQ(zira::machine::kYZero + 3000, m.AxisPosition(1));
    EXPECT_EQ(zira::machine::kYZero + 3000, m.AxisPosition(2));
}

// A start without its flag: the printer is marked started with only the capping asked for (which
// a carriage without its origin refuses, and one with it carries out): no head-height homing, no
// carriage reset.
TEST_F(AppOnSim, AStartWithoutItsFlagMovesNothing) {
    InstallBoard();
    StartApp();
    const CString programFolder = app->m_strProgramFolder + "/";
    ASSERT_TRUE(app->m_ktx.ConnectDevice(nullptr, 0, programFolder,
                                         static_cast<unsigned>(app->m_param.mainCardType)));
    ASSERT_LE(app->LoadConfigFiles(), 0);
    app->ApplyPrintParameter(1, 1);
    app->m_idleTick = 7;
    EXPECT_EQ(0, app->InitPrinterDevice(0));
    EXPECT_EQ(1, app->m_printerInitialised.load());
    EXPECT_EQ(1, app->m_refreshRequest.load());
    EXPECT_EQ(0, app->m_headHeightKnown.load());
    EXPECT_EQ(7u, app->m_idleTick.load()) << "no carriage reset";
    EXPECT_EQ(0, app->m_ktx.GetCappingState());
    // With the carriage's origin known, the same start caps the heads and still homes nothing.
    ASSERT_GE(app->m_ktx.ResetCarriage(), 0);
    EXPECT_EQ(0, app->InitPrinterDevice(0));
    EXPECT_NE(0, app->m_ktx.GetCappingState());
    EXPECT_EQ(0, app->m_headHeightKnown.load());
    EXPECT_EQ(7u, app->m_idleTick.load());
}

// A damaged parameter file gives way to its twin: the start is as with a sound file.
TEST_F(AppOnSim, ADamagedParameterFileStartsFromItsTwin) {
    Damage(folder / "sysparam.cfg");
    InstallBoard();
    StartApp();
    Lines lines;
    EXPECT_EQ(0, zira::RunDeviceStart(*app, &lines));
    EXPECT_TRUE(lines.alerts.empty());
    EXPECT_EQ(1, app->m_printerInitialised.load());
}

// Both parameter files damaged: the start goes on with the constructed parameters and the head
// configuration, tells warning 1 and keeps both files beside the ones the session will write. The
// constructed parameters know nothing of the machine's head-height unit, so the heads are not
// moved on made-up settings: the initialisation stops at their homing with its error.
TEST_F(AppOnSim, ADamagedParameterPairIsToldAndKept) {
    Damage(folder / "sysparam.cfg");
    Damage(folder / "sysparam.cfg.dat");
    const std::string damaged = plat::test::TempFolder::Read(folder / "sysparam.cfg");
    InstallBoard();
    StartApp();
    Lines lines;
    EXPECT_EQ(93, zira::RunDeviceStart(*app, &lines));
    ASSERT_EQ(3u, lines.steps.size());
    EXPECT_EQ(zira::kStepFailed, lines.steps[1].second);
    ASSERT_EQ(2u, lines.alerts.size());
    EXPECT_EQ(zira::LoadAppString(51602, "Configuration warning"), lines.alerts[0].c_str());
    EXPECT_NE(std::string::npos, lines.alerts[1].find("Error:93"));
    EXPECT_EQ(damaged, plat::test::TempFolder::Read(folder / "sysparam.cfg.bad"));
    EXPECT_TRUE(std::filesystem::exists(folder / "sysparam.cfg.dat.bad"));
    EXPECT_EQ(1, app->m_paramsLoaded.load()); // the session's parameters are saved at exit
}

// A print manager that does not start: unconfirmed head voltages have their own number, any other
// failure r is 110 - r.
TEST(InitErrorNumber, ByTheStartsResult) {
    EXPECT_EQ(5, CZIRAApp::InitErrorNumber(-13));
    EXPECT_EQ(111, CZIRAApp::InitErrorNumber(-1));
    EXPECT_EQ(112, CZIRAApp::InitErrorNumber(-2));
    EXPECT_EQ(124, CZIRAApp::InitErrorNumber(-14));
}

// A fault of the machine and the error number the start-up shows for it.
TEST_F(AppOnSim, InitialisationFaultsGiveTheirNumbers) {
    struct Case {
        const char *name;
        std::function<void(AppOnSim &)> before; // before the start-up (board not yet there)
        int error;
        int initialised = 0; // the media encoder is checked after the printer counts as started
    };
    const Case cases[] = {
        {"no board", [](AppOnSim &) {}, 110 - -1},
        {"the carriage stalls before its home",
         [](AppOnSim &t) {
             t.InstallBoard();
             t.board->GetMachine().StallAxis(0, true);
         },
         120 - -2},
        {"the media encoder does not count",
         [](AppOnSim &t) {
             // A roll machine that checks its media encoder at the start.
             ::CTELQOager configuration;
             ASSERT_TRUE(configuration.LoadFile((t.folder / "PCS.pcm").c_str()));
             configuration.GetHeader()->machineType = ktx::kMachineRoll;
             ASSERT_TRUE(configuration.SaveFile((t.folder / "PCS.pcm").c_str()));
             auto p = std::make_unique<tag_PRINT_PARAM>();
             ASSERT_TRUE(zira::ReadSysParamFiles(t.folder / "sysparam.cfg", *p, nullptr).valid);
             p->machineKind = ktx::kMachineRoll;
             p->options2 |= 0x400;
             ASSERT_TRUE(zira::WriteSysParamFiles(t.folder / "sysparam.cfg", *p, ""));
             t.InstallBoard();
             t.board->GetMachine().StallAxis(1, true);
             t.board->GetMachine().StallAxis(2, true);
         },
         130 - -1, 1},
        {"a damaged waveform file",
         [](AppOnSim &t) {
             Damage(t.folder / "ricoh_phcfg.rhdat");
             t.InstallBoard();
         },
         1190},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before(*this);
        StartApp();
        Lines lines;
        EXPECT_EQ(c.error, zira::RunDeviceStart(*app, &lines));
        EXPECT_EQ(c.initialised, app->m_printerInitialised.load());
        TearDown();
        SetUp();
    }
}

// Head-driver boards that refuse the grey mode: the device controller's box names the step, and the
// start-up stops with the grey mode's number and its text.
TEST_F(AppOnSim, AGreyModeTheDriversRefuseIsToldWithItsNumber) {
    InstallBoard();
    cards->SetDriverRefusesGrayMode(0, 0, true);
    StartApp();
    Lines lines;
    EXPECT_EQ(zira::kInitGreyModeNotSet, zira::RunDeviceStart(*app, &lines));
    EXPECT_EQ(0, app->m_printerInitialised.load());
    ASSERT_EQ(1u, lines.alerts.size());
    CString title, description;
    app->m_errorTexts.GetErrorText(zira::kInitGreyModeNotSet, title, description);
    EXPECT_FALSE(title.IsEmpty());
    EXPECT_NE(std::string::npos, lines.alerts[0].find("Error:1191 " + std::string(title)));
    bool boxed = false;
    for (const plat::MessageBoxRecord &box : plat::MessageBoxQueue::Shown())
        boxed = boxed || (box.text == "7" && box.caption == "Ricoh");
    EXPECT_TRUE(boxed);
}

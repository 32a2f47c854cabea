// The calibration chart generator opened from a record page: the record's values shown, the
// head type found by its name, the charts written into the folder named after the values and read
// back through the image source, and the folder, value and file failures told to the operator.
#include "editors/headcfg/tests/TelqoTestSupport.h"

#include "editors/common/tests/ChartReader.h"
#include "editors/headcfg/GenAdjRipFileDlg.h"
#include "editors/headcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/Controls.h"

#include <cstring>
#include <filesystem>
#include <set>

namespace telqotest {

namespace {

namespace kit = plat::ui::test;
namespace fs = std::filesystem;

const std::set<std::string> kAllCharts = {
    "APStatus-G.adj",  "APStatus.adj", "APStatus-F.adj", "APCLROT-1.adj",   "APCLROT-0.adj",
    "APPhYDirOff.adj", "APRETDIV.adj", "APStpLine.adj",  "VerticalStp.adj", "text.bmp"};

class ChartDialog : public EditorTest {
protected:
    // A record of four colours and one group at 600 dpi on a header of head type `headType`
    // (calibration dpi 720).
    void MakeRecord(int headType, const char *colours = "4") {
        Choose(view->m_hWnd, IDC_HEADTYPE, headType);
        view->NewConfig("Carriage");
        page = Page(0);
        ASSERT_NE(page, nullptr);
        TypeInto(page->m_hWnd, IDC_COLORS, colours);
        TypeInto(page->m_hWnd, IDC_HEADDPI, "600");
        Boxes();
    }
    // Opens the generator with the page's button; the steps act on it (the first one points it at
    // the chart folder), and the generator is closed after them.
    void Generate(std::vector<std::function<void(HWND)>> steps) {
        steps.insert(steps.begin(), [this](HWND d) {
            auto *dialog = dynamic_cast<CGenAdjRipFileDlg *>(CWnd::FromHandlePermanent(d));
            ASSERT_NE(dialog, nullptr);
            dialog->m_programFolder = (charts.Path() + "/").c_str();
        });
        steps.push_back([](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); });
        WithDialog(steps, [&] { kit::Click(page->m_hWnd, IDC_GENCAL); });
    }
    static void Press(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }
    std::set<std::string> Files(const std::string &name) const {
        std::set<std::string> files;
        if (fs::is_directory(charts / name))
            for (const auto &entry : fs::directory_iterator(charts / name))
                files.insert(entry.path().filename().string());
        return files;
    }
    std::set<std::string> Folders() const {
        std::set<std::string> folders;
        for (const auto &entry : fs::directory_iterator(charts.Path()))
            if (entry.path().filename() != "Driver")
                folders.insert(entry.path().filename().string());
        return folders;
    }

    editcommon::test::ChartFolder charts;
    CPHEditDlg *page = nullptr;
};

TEST_F(ChartDialog, TheRecordsChartsAreWrittenIntoTheFolderOfItsValues) {
    MakeRecord(10); // "Ricoh-G5", 1280 jets
    Generate({[](HWND d) {
                  EXPECT_EQ(TextOf(d, IDC_GA_HEADTYPE), "Ricoh-G5");
                  EXPECT_EQ(TextOf(d, IDC_GA_CALDPI), "360"); // half the calibration dpi first
                  EXPECT_EQ(SendDlgItemMessage(d, IDC_GA_CALDPI, CB_GETCOUNT, 0, 0), 2);
                  EXPECT_EQ(TextOf(d, IDC_GA_HEADDPI), "600");
                  EXPECT_EQ(TextOf(d, IDC_GA_COLOURS), "4C");
                  EXPECT_EQ(TextOf(d, IDC_GA_GROUPS), "1Grp");
                  EXPECT_EQ(TextOf(d, IDC_GA_NAMEINDEX), "0");
                  EXPECT_EQ(TextOf(d, IDC_GA_WIDTH0), "200");
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_GA_HEADTYPE)));
                  EXPECT_EQ(IsDlgButtonChecked(d, IDC_GA_VERTICAL), BST_CHECKED);
              },
              [](HWND d) { Press(d, IDC_GA_GENERATE); }});
    EXPECT_TRUE(Boxes().empty());
    const std::string name = "Ricoh-G5_360_600_4C_1Grp_0C1";
    EXPECT_EQ(Folders(), std::set<std::string>{name});
    EXPECT_EQ(Files(name), kAllCharts);
    editcommon::test::Chart status, step;
    ASSERT_TRUE(editcommon::test::ReadChart(charts / (name + "/APStatus.adj"), status));
    EXPECT_EQ(status.header[1], 360u); // X dpi
    EXPECT_EQ(status.header[2], 600u); // Y dpi
    EXPECT_EQ(status.info.lines, 1280);
    EXPECT_EQ(status.info.width, 6400);
    EXPECT_EQ(status.info.planes, 4);
    ASSERT_TRUE(editcommon::test::ReadChart(charts / (name + "/APStpLine.adj"), step));
    EXPECT_EQ(step.info.lines, 2 * 1280);
}

TEST_F(ChartDialog, TheHeadTypeIsChosenByNameAndValuesOutsideTheListsAreRefused) {
    struct Case {
        int headType;
        const char *colours;
        const char *folder;  // null: refused
        const char *message; // the refusal's reason
        int stepLines;
    } const cases[] = {
        // The header's entry 16 is "GMA33", the charts' entry 16 "R2": no charts for it.
        {16, "4", nullptr, "\"GMA33\"", 0},
        // Entry 15 is in both lists; its "/" cannot stand in a folder's name.
        {15, "4", "KyJ4A-B_360_600_4C_1Grp_0C1", nullptr, 2 * 128},
        // More colours than the charts' list holds.
        {10, "10", nullptr, "colour count", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headType);
        TearDown();
        SetUp();
        for (const std::string &made : Folders())
            fs::remove_all(charts / made);
        MakeRecord(c.headType, c.colours);
        Generate({[](HWND d) { Press(d, IDC_GA_GENERATE); }});
        const auto boxes = Boxes();
        if (!c.folder) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
            EXPECT_TRUE(Folders().empty());
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Files(c.folder), kAllCharts);
        editcommon::test::Chart step;
        ASSERT_TRUE(
            editcommon::test::ReadChart(charts / (std::string(c.folder) + "/APStpLine.adj"), step));
        EXPECT_EQ(step.info.lines, c.stepLines);
    }
}

TEST_F(ChartDialog, AnExistingFolderIsWrittenIntoOnlyWhenTheOperatorAgrees) {
    MakeRecord(10);
    const std::string name = "Ricoh-G5_360_600_4C_1Grp_0C1";
    fs::create_directories(charts / name);
    const std::string stale = charts.Write(name + "/APStatus.adj", "an older chart");
    kit::AnswerMessageBoxes({IDNO});
    Generate({[](HWND d) { Press(d, IDC_GA_GENERATE); }});
    const auto refused = Boxes();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find(charts / name), std::string::npos) << refused[0];
    EXPECT_NE(refused[0].find("已存在"), std::string::npos);
    EXPECT_EQ(refused[1], "指定路径创建失败或取消!");
    EXPECT_EQ(Files(name), std::set<std::string>{"APStatus.adj"});
    EXPECT_EQ(charts.Read(stale), "an older chart");

    kit::AnswerMessageBoxes({IDYES});
    Generate({[](HWND d) { Press(d, IDC_GA_GENERATE); }});
    EXPECT_EQ(Boxes().size(), 1u); // the question only
    EXPECT_EQ(Files(name), kAllCharts);
    editcommon::test::Chart status;
    EXPECT_TRUE(editcommon::test::ReadChart(stale, status));
}

TEST_F(ChartDialog, WithNoChartChosenOnlyTheStripesAreWrittenAndAWidthMustBeANumber) {
    MakeRecord(10);
    Generate({[](HWND d) {
                  Press(d, IDC_GA_SELECTALL); // from all to none
                  for (int id :
                       {IDC_GA_NOZZLE, IDC_GA_FANCY, IDC_GA_BIDIRECTIONAL, IDC_GA_YREGISTRATION,
                        IDC_GA_STEP, IDC_GA_XREGISTRATION, IDC_GA_VERTICAL})
                      EXPECT_EQ(IsDlgButtonChecked(d, id), BST_UNCHECKED) << id;
                  // Another name index makes another folder.
                  SendDlgItemMessage(d, IDC_GA_NAMEINDEX, CB_SETCURSEL, 7, 0);
                  Press(d, IDC_GA_GENERATE);
              },
              [](HWND d) {
                  SetDlgItemText(d, IDC_GA_WIDTH0 + CGenAdjRipFileDlg::kStepWidth, "wide");
                  EXPECT_EQ(TextOf(d, IDC_GA_WIDTH0 + CGenAdjRipFileDlg::kStepWidth), "wide");
                  SendDlgItemMessage(d, IDC_GA_NAMEINDEX, CB_SETCURSEL, 8, 0);
                  Press(d, IDC_GA_GENERATE);
              }});
    EXPECT_EQ(Folders(), std::set<std::string>{"Ricoh-G5_360_600_4C_1Grp_7C1"});
    EXPECT_EQ(Files("Ricoh-G5_360_600_4C_1Grp_7C1"), std::set<std::string>{"text.bmp"});
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u); // the framework's number message, then the refusal
    EXPECT_EQ(boxes[1], "指定路径创建失败或取消!");
}

} // namespace

} // namespace telqotest

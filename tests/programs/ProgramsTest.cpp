// The programs started as a person starts them, each in a process of its own on an Xvfb screen,
// and driven from outside through that screen: an editor reports a file that cannot be opened on
// screen and runs on with an empty document, TELQO asks on screen before an edit is dropped or
// saved, every program closed by its close button ends with status 0 under the sanitizers, and a
// program left alone uses no processor time.
#include "tests/programs/OperatorClose.h"
#include "tests/programs/ProgramRun.h"

#include "editors/common/InkConfig.h"
#include "editors/common/RhdatFile.h"
#include "editors/common/TELQOager.h"
#include "editors/common/WaveConfig.h"
#include "platform/File.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ScreenClient.h"
#include "testsupport/ui/XvfbServer.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat::test::TempFolder;
using plat::ui::test::ScreenClient;
using plat::ui::test::ScreenWindowInfo;
using plat::ui::test::XvfbServer;
using programtest::ProgramRun;

// Generous: a program built with the sanitizers starts slowly on a loaded machine.
constexpr std::chrono::seconds kLimit(60);
// ZIRA's start and exit on the simulated printer also wait for the machine in real time (its
// homing, the capping of the heads): with the sanitizers on a computer at load 45 the two took
// 37 s. As generous as the job tests' limit.
constexpr std::chrono::seconds kZiraLimit(180);
constexpr int kVamuPassword = 47206;

// Waits until the condition holds, looking again every 20 ms, at most limit.
bool WaitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit = kLimit) {
    return programtest::WaitUntil(condition, limit, std::chrono::milliseconds(20));
}

enum class FileKind { Missing, Empty, Random, Valid };

const char *NameOf(FileKind kind) {
    switch (kind) {
    case FileKind::Missing:
        return "missing";
    case FileKind::Empty:
        return "empty";
    case FileKind::Random:
        return "random";
    default:
        return "valid";
    }
}

void WriteTelqoFile(const std::string &path) {
    CTELQOager manager;
    manager.AddConfig("Head 1");
    ASSERT_TRUE(manager.SaveFile(path.c_str()));
}

void WritePelvorFile(const std::string &path) {
    InkConfigRecord record;
    inkcfg::InitNew(record);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_TRUE(inkcfg::Write(file, record));
}

void WriteVamuFile(const std::string &path) {
    ASSERT_EQ(SaveRhdatFile(kVamuPassword, path.c_str()), 1);
}

struct Program {
    const char *name;
    const char *extension;
    void (*writeValid)(const std::string &path);
    // Vamu takes no file on its command line: it opens the last file it saved, named in its
    // profile.
    bool fileByProfile;
};

const Program kZira = {"ZIRA", "", nullptr, false};

const Program kPrograms[] = {
    {"TELQO", ".pcm", WriteTelqoFile, false},
    {"Pelvor", ".ifg", WritePelvorFile, false},
    {"Vamu", ".rhdat", WriteVamuFile, true},
};

// One screen, a folder for the files and the profiles, and the programs started on them.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(m_server.Display().empty()) << "Xvfb did not start";
        m_screen.emplace(m_server.Display());
        ASSERT_TRUE(m_screen->Connected());
    }

    std::string FileFor(const Program &program, FileKind kind) {
        const std::string path = m_folder / (std::string(NameOf(kind)) + program.extension);
        if (kind == FileKind::Empty)
            m_folder.Write(NameOf(kind) + std::string(program.extension), "");
        if (kind == FileKind::Random) {
            std::mt19937 random(55);
            std::string bytes(4096, '\0');
            for (char &c : bytes)
                c = static_cast<char>(random());
            m_folder.Write(NameOf(kind) + std::string(program.extension), bytes);
        }
        if (kind == FileKind::Valid) program.writeValid(path);
        return path;
    }

    // Starts the program on the screen, with the file when one is given.
    std::unique_ptr<ProgramRun>
    Start(const Program &program, const std::string &file = "",
          const std::vector<std::pair<std::string, std::optional<std::string>>> &more = {}) {
        const std::string config = m_folder / "config";
        std::vector<std::string> arguments;
        if (!file.empty() && program.fileByProfile)
            m_folder.Write("config/BEXO/" + std::string(program.name) + ".ini",
                           "[RICOH]\nLastCfgFile=" + file + "\n");
        else if (!file.empty())
            arguments.push_back(file);
        // A runtime folder of its own, so that the single-instance lock of one test run never
        // meets a program of another run on the same machine; and a data folder of its own:
        // ZIRA reads its parameters from the user's and writes them back at its exit, which runs
        // at once on the same machine (or an earlier run, of another build) would share.
        const std::string runtime =
            std::filesystem::path(m_folder.Write("run/.keep", "")).parent_path();
        std::vector<std::pair<std::string, std::optional<std::string>>> environment{
            {"DISPLAY", m_server.Display()},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"ZIRA_DISPLAY", std::nullopt},
            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
            {"XDG_CONFIG_HOME", config},
            {"XDG_DATA_HOME", m_folder / "data"},
            {"XDG_RUNTIME_DIR", runtime},
            {"ZIRA_DRIVE_D", m_folder / "D"}};
        environment.insert(environment.end(), more.begin(), more.end());
        auto run = std::make_unique<ProgramRun>(program.name, arguments, environment,
                                                m_folder / (std::string(program.name) + ".out"));
        EXPECT_TRUE(run->Started()) << program.name;
        return run;
    }

    std::vector<ScreenWindowInfo> Windows(ProgramRun &run) const {
        return m_screen->WindowsOf(run.Pid());
    }
    // The program's main window: its largest on the screen.
    std::optional<ScreenWindowInfo> Main(ProgramRun &run) const {
        auto windows = Windows(run);
        auto largest = std::max_element(windows.begin(), windows.end(), [](auto &a, auto &b) {
            return a.width * a.height < b.width * b.height;
        });
        return largest == windows.end() ? std::nullopt : std::optional(*largest);
    }
    // The program's window with this title.
    std::optional<ScreenWindowInfo> Titled(ProgramRun &run, const std::string &title) const {
        for (const ScreenWindowInfo &w : Windows(run))
            if (w.title == title) return w;
        return std::nullopt;
    }
    // A message box of the program: captioned with the program's name.
    std::optional<ScreenWindowInfo> Box(ProgramRun &run, const Program &program) const {
        return Titled(run, program.name);
    }
    // The window is on the screen with the keyboard: what is typed now reaches it.
    bool HasKeyboard(const std::optional<ScreenWindowInfo> &window) const {
        return window && m_screen->FocusedWindow() == window->id;
    }
    // Every thread of the program asleep and no processor time used for a second: what it was
    // given has been handled (a program still busy, or starved on a loaded machine, is runnable).
    static bool Settled(ProgramRun &run) {
        const double used = run.CpuSeconds();
        if (!run.Asleep()) return false;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return run.Asleep() && run.CpuSeconds() == used;
    }
    // What a failure message shows: the program's windows and its output.
    std::string Seen(ProgramRun &run) const {
        return programtest::ShownWindows(*m_screen, run.Pid()) + "\noutput:\n" + run.Output();
    }
    bool MainTitleHas(ProgramRun &run, const std::string &text) const {
        auto main = Main(run);
        return main && main->title.find(text) != std::string::npos;
    }

    // Closes ZIRA as its operator does, answering each question that follows (the exit, the
    // capping of the heads) with Enter (Yes); its exit status.
    std::optional<int> CloseZiraAndWait(ProgramRun &run) {
        std::optional<int> status;
        programtest::CloseAsOperator(
            *m_screen, run.Pid(),
            [&] { return (status = run.WaitForExit(std::chrono::milliseconds(100))).has_value(); },
            kZiraLimit);
        return status;
    }

    // Closes the program by its main window's close button; its exit status.
    std::optional<int> CloseAndWait(ProgramRun &run) {
        auto main = Main(run);
        if (!main) return std::nullopt;
        m_screen->Close(main->id);
        return run.WaitForExit(kLimit);
    }

    // Each program started with the environment's changes given (after the screen's), then closed
    // by its user: with the sanitizers' options of the tests a leak or an error report ends a
    // program with another status than 0.
    void EachClosedEndsWithStatusZero(
        const std::vector<std::pair<std::string, std::optional<std::string>>> &more);

    TempFolder m_folder;
    XvfbServer m_server{std::chrono::seconds(20)};
    std::optional<ScreenClient> m_screen;
};

TEST_F(Programs, AFileThatCannotBeOpenedIsReportedOnScreenAndTheProgramRunsOn) {
    for (const Program &program : kPrograms) {
        for (FileKind kind :
             {FileKind::Missing, FileKind::Empty, FileKind::Random, FileKind::Valid}) {
            SCOPED_TRACE(std::string(program.name) + " " + NameOf(kind));
            const std::string file = FileFor(program, kind);
            auto run = Start(program, file);
            const std::string fileName = std::string(NameOf(kind)) + program.extension;
            if (kind == FileKind::Valid) {
                if (program.fileByProfile) { // Vamu asks the password of its enciphered file
                    ASSERT_TRUE(WaitFor([&] {
                        return HasKeyboard(Titled(*run, "文件已加密，输入编辑密码："));
                    })) << Seen(*run);
                    for (char digit : std::to_string(kVamuPassword))
                        m_screen->TypeKey(XK_0 + (digit - '0'));
                    m_screen->TypeKey(XK_Return);
                }
                EXPECT_TRUE(WaitFor([&] { return MainTitleHas(*run, fileName); })) << Seen(*run);
            } else {
                ASSERT_TRUE(WaitFor([&] { return HasKeyboard(Box(*run, program)); })) << Seen(*run);
                m_screen->TypeKey(XK_Return);
                ASSERT_TRUE(WaitFor([&] { return !Box(*run, program) && Main(*run); }))
                    << Seen(*run);
                EXPECT_TRUE(run->Running()) << Seen(*run);
                EXPECT_FALSE(MainTitleHas(*run, fileName)); // the empty document
            }
            EXPECT_EQ(CloseAndWait(*run), std::optional<int>(0)) << Seen(*run);
        }
    }
}

TEST_F(Programs, TelqoAsksOnScreenBeforeItOverwritesAnEditedFile) {
    const Program &telqo = kPrograms[0];
    const std::string file = FileFor(telqo, FileKind::Valid);
    const std::string before = TempFolder::Read(file);
    auto run = Start(telqo, file);
    ASSERT_TRUE(WaitFor([&] { return MainTitleHas(*run, "valid.pcm") && HasKeyboard(Main(*run)); }))
        << Seen(*run);
    // Tab past the configuration tabs and the comment into the encoder's resolution, which takes
    // a digit; then the program has handled the keys before the close comes.
    m_screen->TypeKey(XK_Tab);
    m_screen->TypeKey(XK_Tab);
    m_screen->TypeKey(XK_7);
    ASSERT_TRUE(WaitFor([&] { return Settled(*run); })) << Seen(*run);

    // Closed, it asks; Esc cancels the close and nothing is written.
    m_screen->Close(Main(*run)->id);
    ASSERT_TRUE(WaitFor([&] { return HasKeyboard(Box(*run, telqo)); })) << Seen(*run);
    m_screen->TypeKey(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return !Box(*run, telqo) && HasKeyboard(Main(*run)); }))
        << Seen(*run);
    EXPECT_TRUE(run->Running());
    EXPECT_EQ(TempFolder::Read(file), before);

    // Closed again and answered Yes (the default button), the edit is saved and the program ends.
    m_screen->Close(Main(*run)->id);
    ASSERT_TRUE(WaitFor([&] { return HasKeyboard(Box(*run, telqo)); })) << Seen(*run);
    m_screen->TypeKey(XK_Return);
    EXPECT_EQ(run->WaitForExit(kLimit), std::optional<int>(0)) << Seen(*run);
    EXPECT_NE(TempFolder::Read(file), before);
}

TEST_F(Programs, TelqoTakesItsShortcutsWithoutAClickFirst) {
    const Program &telqo = kPrograms[0];
    m_screen->DropFocus(); // as when another program held the keyboard
    auto run = Start(telqo);
    // The program gives its window the keyboard itself.
    ASSERT_TRUE(WaitFor([&] { return HasKeyboard(Main(*run)); })) << Seen(*run);
    m_screen->TypeKey(XK_o, true);
    ASSERT_TRUE(WaitFor([&] { return HasKeyboard(Titled(*run, "Open")); })) << Seen(*run);
    m_screen->TypeKey(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return !Titled(*run, "Open") && HasKeyboard(Main(*run)); }))
        << Seen(*run);
    EXPECT_EQ(CloseAndWait(*run), std::optional<int>(0)) << Seen(*run);
}

TEST_F(Programs, EveryProgramClosedByItsUserEndsWithStatusZero) {
    EachClosedEndsWithStatusZero({});
}

// A desktop without a session bus (none named, none in the session's folder), as a terminal on a
// server has: the bus library, which the screen's start-up tries, keeps a buffer to the end, and
// the sanitizer build's programs must not take it for their own leak.
TEST_F(Programs, EveryProgramStartedWithoutASessionBusEndsWithStatusZero) {
    EachClosedEndsWithStatusZero({{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}});
}

void Programs::EachClosedEndsWithStatusZero(
    const std::vector<std::pair<std::string, std::optional<std::string>>> &more) {
    for (const char *name : {"TELQO", "Pelvor", "Vamu"}) {
        SCOPED_TRACE(name);
        auto run = Start(Program{name, "", nullptr, false}, "", more);
        ASSERT_TRUE(WaitFor([&] { return HasKeyboard(Main(*run)); })) << Seen(*run);
        EXPECT_EQ(CloseAndWait(*run), std::optional<int>(0)) << Seen(*run);
    }
    // ZIRA (here without a printer) takes the close once its start-up has ended, and asks first.
    auto run = Start(kZira, "", more);
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string output = run->Output();
            return output.find("ZIRA: ready") != std::string::npos ||
                   output.find("ZIRA: printer not initialised") != std::string::npos;
        },
        kZiraLimit))
        << Seen(*run);
    EXPECT_EQ(CloseZiraAndWait(*run), std::optional<int>(0)) << Seen(*run);
}

// ZIRA on the simulated printer: the start-up reaches the ready state, the main window's picture
// is saved, and its close ends it after the question.
TEST_F(Programs, ZiraOnTheSimulatedPrinterReachesReadyAndEnds) {
    const std::string picture = m_folder / "zira-ready.png";
    auto run = Start(kZira, "", {{"ZIRA_USB", "sim"}, {"ZIRA_SCREENSHOT", picture}});
    ASSERT_TRUE(WaitFor([&] { return run->Output().find("ZIRA: ready") != std::string::npos; },
                        kZiraLimit))
        << Seen(*run);
    EXPECT_NE(std::string::npos, run->Output().find("ZIRA: screenshot " + picture + "\n"))
        << Seen(*run);
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
    // The picture run keeps the program's own window beside the pictures of its parts.
    if (const char *folder = std::getenv("ZIRA_PNG"); folder && *folder) {
        std::error_code error;
        std::filesystem::copy_file(picture, std::filesystem::path(folder) / "zira-program-ready.png",
                                   std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << error.message();
    }
    EXPECT_EQ(CloseZiraAndWait(*run), std::optional<int>(0)) << Seen(*run);
}

TEST_F(Programs, AProgramLeftAloneUsesNoProcessorTime) {
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const Program &program : kPrograms)
        runs.push_back(Start(program));
    for (auto &run : runs)
        ASSERT_TRUE(WaitFor([&] { return Main(*run) && Settled(*run); })) << Seen(*run);
    std::vector<double> before;
    for (auto &run : runs)
        before.push_back(run->CpuSeconds());
    // A bound, not a timing: a program that polls for events uses a share of a core all along.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_LT(runs[i]->CpuSeconds() - before[i], 0.1) << kPrograms[i].name;
    for (auto &run : runs)
        EXPECT_EQ(CloseAndWait(*run), std::optional<int>(0)) << Seen(*run);
}

// An editor started where no screen can be reached says so and ends, instead of waiting unseen
// for input that never comes: with no display named, and with one named that does not open.
TEST(ProgramsWithoutAScreen, AnEditorSaysNoDisplayIsReachableAndEndsWithAFailure) {
    TempFolder folder;
    const std::optional<std::string> none;
    const std::optional<std::string> unopened = ":59999";
    for (const std::optional<std::string> &display : {none, unopened}) {
        for (const Program &program : kPrograms) {
            SCOPED_TRACE(std::string(program.name) + " DISPLAY=" + display.value_or("(unset)"));
            ProgramRun run(program.name, {},
                           {{"DISPLAY", display},
                            {"WAYLAND_DISPLAY", std::nullopt},
                            {"ZIRA_DISPLAY", std::nullopt},
                            {"XDG_CONFIG_HOME", folder / "config"},
                            {"XDG_RUNTIME_DIR", std::nullopt}},
                           folder / (std::string(program.name) + ".out"));
            ASSERT_TRUE(run.Started());
            EXPECT_EQ(run.WaitForExit(kLimit), std::optional<int>(1)) << run.Output();
            EXPECT_NE(run.Output().find(std::string(program.name) + ": no display is reachable ("),
                      std::string::npos)
                << run.Output();
        }
    }
}

} // namespace

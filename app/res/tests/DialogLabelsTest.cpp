// Every static label, check box, radio button and button caption of ZIRA's dialogs and of the
// three editors' says what its field is: none is a bare number, a record offset, or a word
// followed by a bare letter or number ("边距 A", "值 59276"), which tells an operator nothing.
// The scripts are compiled here as the build compiles them, so that a label added anywhere is
// checked without a list of dialogs to keep.
#include "platform/MessageBox.h"
#include "platform/ui/res/DialogTemplate.h"
#include "platform/ui/res/WinRes.h"
#include "platform/ui/res/rc/Preprocessor.h"
#include "platform/ui/res/rc/ScriptCompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a label says after its colon and one trailing unit in brackets are taken off.
std::string Core(std::string text) {
    auto trim = [&] {
        while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
        const std::string fullColon = "：";
        if (text.size() >= fullColon.size() &&
            text.compare(text.size() - fullColon.size(), fullColon.size(), fullColon) == 0)
            text.resize(text.size() - fullColon.size());
        while (!text.empty() && text.back() == ' ') text.pop_back();
    };
    trim();
    static const std::regex unit(R"(^(.*\S)\s*\([^()]*\)$)");
    std::smatch m;
    if (std::regex_match(text, m, unit)) text = m[1].str();
    trim();
    return text;
}

// Numbered parts of the machine: their number is what tells them apart.
const std::set<std::string> kNumberedParts = {"喷头"};

// Words that may carry their number glued on, each for its reason: the heads, the two UV lamps
// and the board's inputs are numbered on the machine itself, and the step test's colour boxes
// are named by the channel number until the program gives them the ink's name.
const std::vector<std::string> kGluedNumberWords = {"喷头", "灯", "输入", "颜色"};

// A Chinese word with a number glued to its end ("每毫米步数2", "速度1") is a second or numbered
// copy of a field whose label does not say what sets it apart. A number inside a word ("第1组",
// "输入2报警") reads as Chinese does and passes.
bool HasGluedNumber(const std::string &text) {
    for (size_t i = 1; i < text.size(); ++i) {
        const auto previous = static_cast<unsigned char>(text[i - 1]);
        if (previous < 0x80 || !std::isdigit(static_cast<unsigned char>(text[i]))) continue;
        size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) continue;
        const size_t start = text.rfind(' ', i);
        const std::string word = text.substr(start == std::string::npos ? 0 : start + 1,
                                             i - (start == std::string::npos ? 0 : start + 1));
        bool allowed = false;
        for (const std::string &stem : kGluedNumberWords)
            allowed = allowed || (word.size() >= stem.size() &&
                                  word.compare(word.size() - stem.size(), stem.size(), stem) == 0);
        if (!allowed) return true;
        i = end;
    }
    return false;
}

// Why the label says nothing, or empty when it is a real label.
std::string Fault(const std::string &label) {
    const std::string text = Core(label);
    if (text.empty()) return {};
    static const std::regex bareNumber(R"(^[-+]?\d+(\.\d+)?$)");
    static const std::regex bareLetter(R"(^[A-Za-z]$)");
    // Axes and sizes: X, Y, Z, width and height name a coordinate or a dimension.
    static const std::regex axisLetter(R"(^[XYZWH]$)");
    static const std::regex offsetLike(R"((^|[^\w.])\d{3,}($|[^\w.]))");
    static const std::regex seriesMember(R"(^(.*\S)\s+([A-Za-z]|\d+)$)");
    if (std::regex_match(text, bareNumber)) return "a bare number";
    if (std::regex_match(text, bareLetter) && !std::regex_match(text, axisLetter))
        return "a bare letter";
    if (std::regex_search(text, offsetLike)) return "a record offset";
    if (HasGluedNumber(text)) return "a word with a number glued on";
    std::smatch m;
    if (std::regex_match(text, m, seriesMember)) {
        const std::string tail = m[2].str();
        const bool axis = std::regex_match(tail, axisLetter) && tail != "W" && tail != "H";
        if (!axis && !kNumberedParts.count(m[1].str())) return "a word and a bare letter or number";
    }
    return {};
}

TEST(DialogLabels, TheRuleRefusesNumbersOffsetsAndLetteredSeriesAndPassesRealLabels) {
    const std::vector<std::pair<const char *, bool>> cases = {
        {"整数 57828:", false},
        {"值 59276:", false},
        {"标记 17356", false},
        {"边距 A:", false},
        {"点距 B (mm):", false},
        {"时间 E (s):", false},
        {"选项 0", false},
        {"选项 1 (反)", false},
        {"清洗 11", false},
        {"框标 1", false},
        {"步距 B:", false},
        {"Y 移动 a:", false},
        {"数值 F:", false},
        {"计数 4:", false},
        {"7", false},
        {"1:", false},
        {"A", false},
        {"值 44:", false},
        {"色条宽度 (mm):", true},
        {"X:", true},
        {"W:", true},
        {"原点 X (mm):", true},
        {"探测器 Y", true},
        {"喷头 3", true},
        {"喷头1", true},
        {"UV 灯1 正向照射", true},
        {"Y2 反向", true},
        {"速度 (mm/s):", true},
        {"", true},
        {"介质宽度 (m²):", true},
        {"每毫米步数2", false},
        {"使用步数2", false},
        {"X 行程 速度1 (mm)", false},
        {"UV灯1 反向", true},
        {"第1组", true},
        {"输入2报警", true},
        {"1 档 X 宽度上限 (mm)", true},
    };
    for (const auto &[label, real] : cases)
        EXPECT_EQ(Fault(label).empty(), real) << label << ": " << Fault(label);
}

struct Script {
    std::string path;
    // Dialogs whose bare numbers are the real labels, with the reason.
    std::set<unsigned> numberedDialogs;
    // The program speaks Chinese: its dialogs' OK and Cancel do too (TELQO keeps its English).
    bool chinese = true;
};

std::vector<Script> Scripts() {
    const std::filesystem::path app = ZIRA_APP_RES_FOLDER;
    const std::filesystem::path editors = ZIRA_EDITORS_FOLDER;
    return {
        {(app / "Orvatel.rc").string(), {}},
        // The support pass table's rows (its "Index" column) and the colour installation order's
        // positions are numbered.
        {(editors / "headcfg/res/TELQO.rc").string(), {130, 140}, false},
        {(editors / "inkcfg/res/Pelvor.rc").string(), {}},
        // The mask bits 0..7 and the waveform's numbered segments.
        {(editors / "wavetool/res/vamu.rc").string(), {311}},
    };
}

// A push button does something: a lone letter ("X") names an axis at best, never what the
// button does, however well a letter passes as a field's label.
bool IsPushButton(const plat::res::DialogItemTemplate &item) {
    const DWORD kind = item.style & 0xF;
    return item.className == "Button" && (kind == 0 || kind == 1); // push or default push
}

bool IsLoneLetter(const std::string &caption) {
    return caption.size() == 1 && std::isalpha(static_cast<unsigned char>(caption[0]));
}

// OK or Cancel written in Latin letters.
bool IsLatinOkOrCancel(const plat::res::DialogItemTemplate &item) {
    if (item.id != IDOK && item.id != IDCANCEL) return false;
    const std::string &caption = item.title.text;
    return !caption.empty() && std::all_of(caption.begin(), caption.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '&';
    });
}

bool IsLabelItem(const plat::res::DialogItemTemplate &item) {
    if (item.title.isOrdinal) return false; // a picture
    return item.className == "Static" || item.className == "Button";
}

TEST(DialogLabels, EveryDialogLabelSaysWhatItsFieldIs) {
    const std::filesystem::path root = ZIRA_SOURCE_FOLDER;
    for (const Script &script : Scripts()) {
        SCOPED_TRACE(script.path);
        const std::string folder = std::filesystem::path(script.path).parent_path().string();
        std::vector<plat::res::rc::CompiledResource> resources;
        try {
            plat::res::rc::Preprocessor preprocessor({folder, root.string()});
            const auto tokens = preprocessor.Run(script.path);
            plat::res::rc::ScriptCompiler compiler(folder, {folder, root.string()});
            resources = compiler.Compile(tokens);
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
        int dialogs = 0;
        for (const auto &resource : resources) {
            if (resource.type != 5) continue; // RT_DIALOG
            ++dialogs;
            plat::res::DialogTemplate dialog;
            ASSERT_TRUE(plat::res::ParseDialogTemplate(resource.data.data(), resource.data.size(),
                                                       dialog));
            const std::string where = "dialog " + (resource.name.empty()
                                                       ? std::to_string(resource.id)
                                                       : resource.name);
            EXPECT_EQ(Fault(dialog.title), "") << where << " caption \"" << dialog.title << "\"";
            const bool numbered = script.numberedDialogs.count(resource.id) != 0;
            for (const auto &item : dialog.items) {
                if (!IsLabelItem(item)) continue;
                std::string fault = Fault(item.title.text);
                if (fault.empty() && IsPushButton(item) && IsLoneLetter(item.title.text))
                    fault = "a push button named by a lone letter";
                if (fault.empty() && script.chinese && IsPushButton(item) &&
                    IsLatinOkOrCancel(item))
                    fault = "OK or Cancel in English in a Chinese interface";
                if (numbered && fault == "a bare number") continue;
                // A static of its own id showing a number is a read-out's first value.
                const bool readOut = item.className == "Static" && item.id != 0xFFFF &&
                                     item.id != 0xFFFFFFFF;
                if (readOut && fault == "a bare number") continue;
                EXPECT_EQ(fault, "") << where << " control " << item.id << " \""
                                     << item.title.text << "\"";
            }
        }
        EXPECT_GT(dialogs, 0);
    }
}

} // namespace

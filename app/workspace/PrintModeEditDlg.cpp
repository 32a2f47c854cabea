/*
 * Edits the machine's print-mode library. The modes fill a list box with their records as item
 * data. ShowMode copies the selected record into the controls, and StoreMode writes the controls
 * back into a record. Both read and write words at fixed byte offsets, many of them through the
 * kIndexLists, kFlagChecks and kEdits tables. OnSaveNew, OnUpdate and OnDelete change the library
 * through CPrtModeMan and set m_changed. The combo lists must be filled before ShowMode runs,
 * because ShowMode selects entries by index or by item data.
 */
#include "app/workspace/PrintModeEditDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/LibraryFolder.h"
#include "app/core/PrtModeMan.h"
#include "app/core/RecordField.h"
#include "app/core/AppSettings.h"
#include "app/core/MachineParameters.h"
#include "app/core/MediumlMan.h"
#include "app/core/PrtLayOutlMan.h"
#include "app/res/PrintOptionsRes.h"
#include "app/workspace/FeatherTable.h"
#include "app/workspace/LayoutSetDlg.h"
#include "app/workspace/PrintTaskForm.h"
#include "app/workspace/SettingWords.h"
#include "platform/MessageBox.h"
#include "platform/String.h"
#include "platform/ui/ctrl/Controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CPrintModeEditDlg, CDialog)

const float CPrintModeEditDlg::kYPasses[9] = {1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};

namespace {
// Each pass list offers "1PASS" through "24PASS", with the count as item data.
constexpr int kPassCounts = 24;
// The name field is 64 bytes (184-247): at most 62 characters are copied, and the last byte is
// zeroed again in StoreMode.
constexpr size_t kNameOffset = 184;
constexpr size_t kNameMax = 62;
// The medium's name field: 31 bytes from offset 152.
constexpr size_t kMediaOffset = 152;
constexpr size_t kMediaMax = 30;
// kLayoutWords 32-bit words from offset 116, the first a count compared before the rest.
constexpr size_t kLayoutOffset = 116;
constexpr size_t kFlagWord = 8;

// Words of the record.
INT32 Word(const tag_PRTMODE_PARAM &r, size_t offset) {
    return zira::RecordWord<INT32>(r, offset);
}
void SetWord(tag_PRTMODE_PARAM &r, size_t offset, INT32 v) {
    zira::SetRecordWord(r, offset, v);
}
float Float(const tag_PRTMODE_PARAM &r, size_t offset) {
    return zira::RecordWord<float>(r, offset);
}
void SetFloat(tag_PRTMODE_PARAM &r, size_t offset, float v) {
    zira::SetRecordWord(r, offset, v);
}

// Entries of the lists whose 0 fixes nothing: "none", then the settings 1, 2 ... in words.
std::vector<CString> WithNone(std::vector<CString> words) {
    // Putting "none" at index 0 makes the stored value the list index itself, 0 meaning none.
    words.insert(words.begin(), zira::NoneWord());
    return words;
}
std::vector<CString> SpeedEntries() {
    return WithNone(zira::SpeedLevelWords());
}
std::vector<CString> OriginModeEntries() {
    return WithNone(zira::OriginModeWords());
}
std::vector<CString> DirectionEntries() {
    return WithNone(zira::DirectionWords());
}
// The cycle mode's micro step: a fixed 16 lines, or as many as a head's nozzles allow.
std::vector<CString> MicroStepEntries() {
    return {"固定 16 行", "按喷嘴数"};
}
// A layer's split: none, four kinds, or (5) by the factor in the field beside the list.
std::vector<CString> SplitEntries() {
    return {"无", "方式 1", "方式 2", "方式 3", "方式 4", "自定义"};
}

// Lists whose index is the field (plus a constant), with their entries: numbers where the
// field is a count, words where each index is a setting.
struct IndexList {
    // Example: {1124, 32, 1, 8} lists "1".."8" and stores index + 1 at offset 32. ShowMode selects
    // the field minus 1, so a stored 0 gives -1 and leaves the list without a selection.
    int id;
    size_t offset;
    int add;   // field = index + add
    int count; // entries "1".."count" (add 1) or "0".."count-1", when there are no words
    std::vector<CString> (*words)();
};
// The last two split lists use index 5, their custom entry, to enable the factor edits in
// EnableSpotEdits.
const IndexList kIndexLists[] = {
    {1124, 32, 1, 8, nullptr},
    {1087, 28, 1, 4, nullptr},
    {1083, 24, 0, 0, SpeedEntries},
    {1084, 68, 0, 0, OriginModeEntries},
    {1086, 72, 0, 0, DirectionEntries},
    {1121, 48, 0, 0, zira::WhiteSourceWords},
    {1123, 76, 0, 0, zira::VarnishSourceWords},
    {1161, 80, 0, 0, MicroStepEntries},
    {1162, 288, 0, 0, SplitEntries},
    {1163, 292, 0, 0, SplitEntries},
};

struct FlagCheck {
    int id;
    size_t offset;
    // The bit within the 32-bit word at offset that the check box shows and sets.
    int bit;
};
constexpr FlagCheck kFlagChecks[] = {
    {1282, kFlagWord, 0},  {1283, kFlagWord, 1}, {1102, kFlagWord, 7},
    {1103, kFlagWord, 5},  {1104, kFlagWord, 8}, {1100, kFlagWord, 9},
    {1244, kFlagWord, 10}, {1292, 352, 0},       {1293, 356, 0},
};
// Flag-word bits carried from the shown mode: 2-3 (both set when either is) and 4.
constexpr UINT32 kCarriedFlags = 0x1C;

enum class EditForm { Integer, Float };
struct EditField {
    int id;
    size_t offset;
    EditForm form;
};
// Integer fields are shown with %d and floats with %.2f; StoreMode parses them back with strtol
// and strtof.
constexpr EditField kEdits[] = {
    {1260, 284, EditForm::Integer}, {1259, 100, EditForm::Integer}, {1256, 44, EditForm::Integer},
    {1145, 84, EditForm::Integer},  {1142, 304, EditForm::Float},   {1147, 308, EditForm::Float},
    {1148, 324, EditForm::Float},
};

} // namespace

CPrintModeEditDlg::CPrintModeEditDlg(zira::MachineParameters &params, zira::AppSettings &settings,
                                     CWnd *parent)
    : CDialog(IDD_PRINT_MODE_EDIT, parent), m_params(params), m_settings(settings) {}

int CPrintModeEditDlg::ShowMessage(UINT textId, UINT flags) {
    // Id 0 stands for a failed library operation and shows the literal text instead of a resource
    // string.
    if (textId == 0) return AfxMessageBox("Failed", flags);
    return AfxMessageBox(textId, flags);
}

BOOL CPrintModeEditDlg::RunLayoutLibrary() {
    CLayoutSetDlg library(this, m_params.Layouts());
    library.DoModal();
    // The caller refills the layout list only when the library reports a change.
    return library.m_changed;
}

int CPrintModeEditDlg::YPassEntry(float stored) {
    // The first value within 0.2 of the stored one wins. A stored 1.6 selects 1.5 at index 1,
    // while 2.5 is 0.5 from both neighbours and gives -1, which clears the selection.
    for (int i = 0; i < 9; ++i)
        if (std::fabs(kYPasses[i] - stored) <= 0.2f + 1e-6f) return i;
    return -1;
}

BOOL CPrintModeEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_featherPath = m_settings.ProgramFile("ExtPassTbl.ini");
    SendDlgItemMessage(IDC_ME_NAME, EM_LIMITTEXT, 64);
    // The eight bit checks of word 268 and check 1243 stay hidden; ShowMode still sets them and
    // StoreMode writes 0 to word 268.
    for (int id = IDC_ME_W268_0; id <= IDC_ME_W268_0 + 7; ++id)
        if (CWnd *c = GetDlgItem(id)) c->ShowWindow(SW_HIDE);
    if (CWnd *c = GetDlgItem(IDC_ME_1243)) c->ShowWindow(SW_HIDE);
    FillFixedLists();
    FillLayouts();
    FillFeathers();
    const zira::LastUsedValues &last = zira::LastUsed();
    // The last-used mode is selected only if its id still finds a record; otherwise FillModes
    // leaves no selection.
    FillModes(last.modeId ? m_params.PrintModes().FindById(last.modeId) : nullptr);
    const int count = static_cast<int>(SendDlgItemMessage(IDC_ME_LIST, LB_GETCOUNT));
    if (count > 0) {
        int selected = ModeSelection();
        // With no remembered mode, the first entry is selected and shown, so the controls never
        // start blank while modes exist.
        if (selected < 0) {
            selected = 0;
            SendDlgItemMessage(IDC_ME_LIST, LB_SETCURSEL, 0);
        }
        ShowMode(reinterpret_cast<tag_PRTMODE_PARAM *>(
            SendDlgItemMessage(IDC_ME_LIST, LB_GETITEMDATA, static_cast<WPARAM>(selected))));
    }
    // Needed when the list is empty, as ShowMode, which also calls it, then does not run.
    EnableSpotEdits();
    return TRUE;
}

void CPrintModeEditDlg::FillFixedLists() {
    for (const IndexList &l : kIndexLists) {
        SendDlgItemMessage(l.id, CB_RESETCONTENT);
        std::vector<CString> entries;
        if (l.words) entries = l.words();
        // A list with words ignores count; a numbered list starts at add, so "1".."8" or
        // "0".."n-1".
        for (int i = 0; !l.words && i < l.count; ++i) {
            CString text;
            text.Format("%d", i + l.add);
            entries.push_back(text);
        }
        for (const CString &text : entries)
            SendDlgItemMessage(l.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    }
    for (int id : {IDC_ME_PASSES, IDC_ME_VARNISH_PASSES, IDC_ME_CURE_PASSES}) {
        SendDlgItemMessage(id, CB_RESETCONTENT);
        // The varnish and cure lists start with "-" at index 0, whose item data stays 0 and means
        // no passes.
        if (id != IDC_ME_PASSES)
            SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("-"));
        for (int n = 1; n <= kPassCounts; ++n) {
            CString text;
            text.Format("%dPASS", n);
            const auto index =
                SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
            SendDlgItemMessage(id, CB_SETITEMDATA, static_cast<WPARAM>(index), n);
        }
        SendDlgItemMessage(id, CB_SETCURSEL, 0);
    }
    SendDlgItemMessage(IDC_ME_Y_PASSES, CB_RESETCONTENT);
    for (float f : kYPasses) {
        CString text;
        text.Format("%.1f", f);
        SendDlgItemMessage(IDC_ME_Y_PASSES, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(text.GetString()));
    }
    SendDlgItemMessage(IDC_ME_MEDIA, CB_RESETCONTENT);
    SendDlgItemMessage(IDC_ME_MEDIA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("-"));
    const CMediumlMan &media = m_params.MediaLibrary();
    // Media names follow "-" at index 0; ShowMode matches them by text, not by index.
    for (int i = 0; i < media.GetRecordCount(); ++i)
        SendDlgItemMessage(IDC_ME_MEDIA, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(media.GetRecordPtr(i)->name));
    SendDlgItemMessage(IDC_ME_MEDIA, CB_SETCURSEL, 0);
}

void CPrintModeEditDlg::FillFeathers() {
    std::vector<std::string> entries;
    // Without the file the list keeps what it holds; a mode keeps its stored feather index.
    if (!zira::LoadFeatherTable(m_featherPath.c_str(), entries)) {
        if (SendDlgItemMessage(IDC_ME_FEATHER, CB_GETCOUNT) == 0)
            SendDlgItemMessage(IDC_ME_FEATHER, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>("No Feather"));
        return;
    }
    CString first;
    if (SendDlgItemMessage(IDC_ME_FEATHER, CB_GETCOUNT) > 0) {
        char text[256] = {};
        // Entry 0 is read back before the reset, so whatever text it had survives each reload.
        SendDlgItemMessage(IDC_ME_FEATHER, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        first = text;
    }
    if (first.IsEmpty()) first = "No Feather";
    SendDlgItemMessage(IDC_ME_FEATHER, CB_RESETCONTENT);
    SendDlgItemMessage(IDC_ME_FEATHER, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(first.GetString()));
    for (const std::string &entry : entries)
        SendDlgItemMessage(IDC_ME_FEATHER, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(entry.c_str()));
}

void CPrintModeEditDlg::FillLayouts() {
    SendDlgItemMessage(IDC_ME_LAYOUT, CB_RESETCONTENT);
    SendDlgItemMessage(IDC_ME_LAYOUT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("-"));
    const CPrtLayOutlMan &layouts = m_params.Layouts();
    for (int i = 0; i < layouts.GetRecordCount(); ++i) {
        const tag_PrtLayoutItem *item = layouts.GetRecordPtr(i);
        // The record pointer is kept as item data; ShowMode and StoreMode read the layout words
        // through it.
        const auto index = SendDlgItemMessage(IDC_ME_LAYOUT, CB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>(item->name));
        SendDlgItemMessage(IDC_ME_LAYOUT, CB_SETITEMDATA, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(item));
    }
    // The last entry is not a layout: choosing it opens the layout library in OnLayoutChosen.
    SendDlgItemMessage(IDC_ME_LAYOUT, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(
                           zira::LoadAppString(IDS_LAYOUT_EDITOR_ENTRY, "Layouts...").GetString()));
    SendDlgItemMessage(IDC_ME_LAYOUT, CB_SETCURSEL, 0);
    m_layoutChoice = 0;
}

void CPrintModeEditDlg::FillModes(const tag_PRTMODE_PARAM *select) {
    SendDlgItemMessage(IDC_ME_LIST, LB_RESETCONTENT);
    const CPrtModeMan &modes = m_params.PrintModes();
    for (int i = 0; i < modes.GetCount(); ++i) {
        tag_PRTMODE_PARAM *mode = modes.GetAt(i);
        std::string text = PrtModeName(*mode);
        // The asterisk marks a mode with a nonzero custom mask; the name shown in the edit box has
        // none.
        if (mode->customMask) text += "*";
        const auto index = SendDlgItemMessage(IDC_ME_LIST, LB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>(text.c_str()));
        // The index returned by LB_ADDSTRING is used, so the data and the selection land on the
        // right entry even if the list sorts.
        SendDlgItemMessage(IDC_ME_LIST, LB_SETITEMDATA, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(mode));
        if (mode == select)
            SendDlgItemMessage(IDC_ME_LIST, LB_SETCURSEL, static_cast<WPARAM>(index));
    }
}

int CPrintModeEditDlg::ModeSelection() const {
    return static_cast<int>(SendDlgItemMessage(IDC_ME_LIST, LB_GETCURSEL));
}

CString CPrintModeEditDlg::TypedName() const {
    CString name;
    GetDlgItemText(IDC_ME_NAME, name);
    return name;
}

void CPrintModeEditDlg::EnableSpotEdits() {
    if (CWnd *c = GetDlgItem(IDC_ME_1142))
        c->EnableWindow(SendDlgItemMessage(IDC_ME_1162, CB_GETCURSEL) == 5);
    if (CWnd *c = GetDlgItem(IDC_ME_1147))
        c->EnableWindow(SendDlgItemMessage(IDC_ME_1163, CB_GETCURSEL) == 5);
}

static int FindItemData(CWnd &dialog, int id, LPARAM data) {
    const int count = static_cast<int>(dialog.SendDlgItemMessage(id, CB_GETCOUNT));
    for (int i = 0; i < count; ++i)
        if (dialog.SendDlgItemMessage(id, CB_GETITEMDATA, static_cast<WPARAM>(i)) == data) return i;
    return -1;
}

void CPrintModeEditDlg::ShowMode(tag_PRTMODE_PARAM *record) {
    if (!record) return;
    const tag_PRTMODE_PARAM &r = *record;
    SetDlgItemText(IDC_ME_NAME, PrtModeName(r).c_str());
    const INT32 passes = Word(r, 12);
    CheckRadioButton(IDC_ME_FIXED_PASSES, IDC_ME_COMPUTED_PASSES,
                     passes == 0 ? IDC_ME_COMPUTED_PASSES : IDC_ME_FIXED_PASSES);
    const int passEntry = FindItemData(*this, IDC_ME_PASSES, passes);
    // A count with no matching entry shows entry 0, "1PASS", and StoreMode would then store 1 if
    // left fixed.
    SendDlgItemMessage(IDC_ME_PASSES, CB_SETCURSEL, static_cast<WPARAM>(std::max(passEntry, 0)));
    SendDlgItemMessage(IDC_ME_Y_PASSES, CB_SETCURSEL,
                       static_cast<WPARAM>(YPassEntry(Float(r, 36))));
    for (const IndexList &l : kIndexLists)
        SendDlgItemMessage(l.id, CB_SETCURSEL, static_cast<WPARAM>(Word(r, l.offset) - l.add));
    // The feather word is used as the combo index directly; a value past the list's end leaves no
    // selection.
    SendDlgItemMessage(IDC_ME_FEATHER, CB_SETCURSEL, static_cast<WPARAM>(Word(r, 40)));
    for (auto [id, offset] : {std::pair{IDC_ME_VARNISH_PASSES, size_t{88}},
                              std::pair{IDC_ME_CURE_PASSES, size_t{92}}}) {
        const INT32 value = Word(r, offset);
        // A stored 0 shows the "-" entry instead of searching, since no entry carries data 0
        // except "-".
        const int entry = value ? FindItemData(*this, id, value) : 0;
        SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(std::max(entry, 0)));
    }
    // The medium by name (without case), else the first entry.
    char medium[kMediaMax + 2] = {};
    // 31 bytes are copied into a zeroed 32-byte buffer, so the name is terminated even when the
    // field is full.
    std::memcpy(medium, reinterpret_cast<const BYTE *>(&r) + kMediaOffset, kMediaMax + 1);
    int mediaEntry = 0;
    const int mediaCount = static_cast<int>(SendDlgItemMessage(IDC_ME_MEDIA, CB_GETCOUNT));
    // The search starts at 1 to skip "-", and is skipped when the stored name is empty.
    for (int i = 1; i < mediaCount && medium[0]; ++i) {
        char text[64] = {};
        SendDlgItemMessage(IDC_ME_MEDIA, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        if (plat::CompareNoCase(text, medium) == 0) {
            mediaEntry = i;
            break;
        }
    }
    SendDlgItemMessage(IDC_ME_MEDIA, CB_SETCURSEL, static_cast<WPARAM>(mediaEntry));
    // The layout entry whose words equal the record's over its layer count, from entry 1 on.
    UINT32 words[zira::kLayoutWords];
    std::memcpy(words, reinterpret_cast<const BYTE *>(&r) + kLayoutOffset, sizeof words);
    int layoutEntry = 0;
    const int layoutCount = static_cast<int>(SendDlgItemMessage(IDC_ME_LAYOUT, CB_GETCOUNT));
    // A count of 0 or 1 always shows "-", matching the default that StoreMode writes for "-".
    if (words[0] > 1) {
        const UINT32 rows = std::min<UINT32>(words[0], zira::kLayoutWords - 1);
        // Stops before the last entry, "Layouts...", which has no record.
        for (int i = 1; i < layoutCount - 1; ++i) {
            const auto *item = reinterpret_cast<const tag_PrtLayoutItem *>(
                SendDlgItemMessage(IDC_ME_LAYOUT, CB_GETITEMDATA, static_cast<WPARAM>(i)));
            // Example: a count of 2 compares the counts and then words 1-2; the remaining words
            // are not compared.
            if (item && item->words[0] == words[0] &&
                std::equal(words + 1, words + 1 + rows, item->words + 1)) {
                layoutEntry = i;
                break;
            }
        }
    }
    SendDlgItemMessage(IDC_ME_LAYOUT, CB_SETCURSEL, static_cast<WPARAM>(layoutEntry));
    m_layoutChoice = layoutEntry;
    CheckDlgButton(IDC_ME_1281, Word(r, 60) != 0);
    CheckDlgButton(IDC_ME_FINE_X, Word(r, 64) != 0);
    for (const FlagCheck &f : kFlagChecks)
        CheckDlgButton(f.id, (Word(r, f.offset) >> f.bit) & 1);
    for (const EditField &e : kEdits) {
        CString text;
        if (e.form == EditForm::Integer)
            text.Format("%d", Word(r, e.offset));
        else
            text.Format("%.2f", Float(r, e.offset));
        SetDlgItemText(e.id, text);
    }
    SetDlgItemInt(IDC_ME_1146, static_cast<UINT>(Word(r, 264)), TRUE);
    // Values above 15 are shown as 1; smaller values, negative ones included, are shown as stored.
    SetDlgItemInt(IDC_ME_1257, Word(r, 272) > 15 ? 1u : static_cast<UINT>(Word(r, 272)), TRUE);
    CString text;
    text.Format("%.2f", Float(r, 276));
    SetDlgItemText(IDC_ME_1258, text);
    SetDlgItemInt(IDC_ME_1141, static_cast<UINT>(Word(r, 52)), TRUE);
    text.Format("%.2f", Float(r, 56));
    SetDlgItemText(IDC_ME_1143, text);
    text.Format("%.2f", Float(r, 340));
    SetDlgItemText(IDC_ME_1144, text);
    for (int bit = 0; bit < 4; ++bit)
        CheckDlgButton(IDC_ME_W16_0 + bit, (Word(r, 16) >> bit) & 1);
    for (int bit = 0; bit < 8; ++bit)
        CheckDlgButton(IDC_ME_W268_0 + bit, (Word(r, 268) >> bit) & 1);
    EnableSpotEdits();
    // Set last, so OnUpdate and the list handler see the record whose fields the controls now
    // hold.
    m_current = record;
}

static float EditFloat(const CWnd &dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return std::strtof(text.GetString(), nullptr);
}

static INT32 EditInt(const CWnd &dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return static_cast<INT32>(std::strtol(text.GetString(), nullptr, 10));
}

void CPrintModeEditDlg::StoreMode(tag_PRTMODE_PARAM &r) {
    char name[kNameMax + 2] = {};
    plat::CopyToFixedField(name, kNameMax + 1, TypedName().GetString());
    // All 64 bytes are cleared before copying, so no tail of a longer old name remains.
    std::memset(reinterpret_cast<BYTE *>(&r) + kNameOffset, 0, 64);
    std::memcpy(reinterpret_cast<BYTE *>(&r) + kNameOffset, name, std::strlen(name));
    const bool computed = IsDlgButtonChecked(IDC_ME_COMPUTED_PASSES) != 0;
    const auto passEntry = SendDlgItemMessage(IDC_ME_PASSES, CB_GETCURSEL);
    // Computed passes, or no selection, store 0, which ShowMode reads back as computed.
    SetWord(r, 12,
            computed || passEntry < 0
                ? 0
                : static_cast<INT32>(SendDlgItemMessage(IDC_ME_PASSES, CB_GETITEMDATA,
                                                        static_cast<WPARAM>(passEntry))));
    const auto yEntry = SendDlgItemMessage(IDC_ME_Y_PASSES, CB_GETCURSEL);
    // Without a selection the stored Y passes are kept unchanged.
    if (yEntry >= 0 && yEntry < 9) SetFloat(r, 36, kYPasses[yEntry]);
    for (const IndexList &l : kIndexLists) {
        const auto index = SendDlgItemMessage(l.id, CB_GETCURSEL);
        // A list with no selection, such as one shown from an out-of-range value, keeps the
        // record's old field.
        if (index >= 0) SetWord(r, l.offset, static_cast<INT32>(index) + l.add);
    }
    const auto feather = SendDlgItemMessage(IDC_ME_FEATHER, CB_GETCURSEL);
    if (feather >= 0) SetWord(r, 40, static_cast<INT32>(feather));
    for (auto [id, offset] : {std::pair{IDC_ME_VARNISH_PASSES, size_t{88}},
                              std::pair{IDC_ME_CURE_PASSES, size_t{92}}}) {
        const auto entry = SendDlgItemMessage(id, CB_GETCURSEL);
        SetWord(r, offset,
                entry > 0 ? static_cast<INT32>(
                                SendDlgItemMessage(id, CB_GETITEMDATA, static_cast<WPARAM>(entry)))
                          : 0);
    }
    const auto mediaEntry = SendDlgItemMessage(IDC_ME_MEDIA, CB_GETCURSEL);
    // Choosing "-" keeps the record's old medium name instead of clearing it.
    if (mediaEntry > 0) {
        char text[128] = {};
        SendDlgItemMessage(IDC_ME_MEDIA, CB_GETLBTEXT, static_cast<WPARAM>(mediaEntry),
                           reinterpret_cast<LPARAM>(text));
        char *field = reinterpret_cast<char *>(&r) + kMediaOffset;
        std::memset(field, 0, kMediaMax + 1);
        plat::CopyToFixedField(field, kMediaMax + 1, text);
    }
    // The default stored for "-": a count of 1 followed by 255 in every further word.
    UINT32 words[zira::kLayoutWords] = {1, 255, 255, 255, 255, 255, 255, 255, 255};
    const auto layoutEntry = SendDlgItemMessage(IDC_ME_LAYOUT, CB_GETCURSEL);
    const auto layoutCount = SendDlgItemMessage(IDC_ME_LAYOUT, CB_GETCOUNT);
    // Excludes "-" and the last "Layouts..." entry, neither of which has layout words.
    if (layoutEntry > 0 && layoutEntry < layoutCount - 1) {
        if (const auto *item = reinterpret_cast<const tag_PrtLayoutItem *>(SendDlgItemMessage(
                IDC_ME_LAYOUT, CB_GETITEMDATA, static_cast<WPARAM>(layoutEntry))))
            std::copy(item->words, item->words + zira::kLayoutWords, words);
    }
    std::memcpy(reinterpret_cast<BYTE *>(&r) + kLayoutOffset, words, sizeof words);
    SetWord(r, 60, IsDlgButtonChecked(IDC_ME_1281) ? 1 : 0);
    SetWord(r, 64, IsDlgButtonChecked(IDC_ME_FINE_X) ? 1 : 0);
    // The flag word: the checks' bits; bits 2-3 (both when either was set) and 4 carried.
    UINT32 flags = static_cast<UINT32>(Word(r, kFlagWord)) & kCarriedFlags;
    // Example: an old flag word 0x285 (bits 0, 2, 7, 9) keeps 0x04, becomes 0x0C, and then gets
    // the checked bits.
    if (flags & 0xC) flags |= 0xC;
    SetWord(r, kFlagWord, static_cast<INT32>(flags));
    for (const FlagCheck &f : kFlagChecks) {
        UINT32 word = static_cast<UINT32>(Word(r, f.offset));
        // Words at other offsets keep their other bits, so only the check's own bit is cleared
        // first.
        if (f.offset != kFlagWord) word &= ~(1u << f.bit);
        if (IsDlgButtonChecked(f.id)) word |= 1u << f.bit;
        SetWord(r, f.offset, static_cast<INT32>(word));
    }
    for (const EditField &e : kEdits) {
        if (e.form == EditForm::Integer)
            SetWord(r, e.offset, EditInt(*this, e.id));
        else
            SetFloat(r, e.offset, EditFloat(*this, e.id));
    }
    const INT32 count52 = EditInt(*this, IDC_ME_1141);
    SetWord(r, 52, count52);
    // Several edits are written to two offsets: 52 and 320 (as a float), 56 and 336, 340 and 96.
    SetFloat(r, 320, static_cast<float>(count52));
    const float f56 = EditFloat(*this, IDC_ME_1143);
    SetFloat(r, 56, f56);
    SetFloat(r, 336, f56);
    const float f340 = EditFloat(*this, IDC_ME_1144);
    SetFloat(r, 340, f340);
    SetFloat(r, 96, f340);
    SetWord(r, 272, EditInt(*this, IDC_ME_1257));
    // Typed values are held to 0.5-1.0: 2 stores 1.0, and non-numeric text parses as 0 and stores
    // 0.5.
    SetFloat(r, 276, std::clamp(EditFloat(*this, IDC_ME_1258), 0.5f, 1.0f));
    // The fixed fields of every stored mode.
    SetWord(r, 16, 0xFFFF);
    SetWord(r, 20, 0);
    // Byte 247 is the name field's last byte; zeroing it keeps the name terminated.
    reinterpret_cast<BYTE *>(&r)[247] = 0;
    // Capped at 100 from above only.
    SetWord(r, 264, std::min(EditInt(*this, IDC_ME_1146), 100));
    SetWord(r, 268, 0);
    SetWord(r, 280, 0);
}

void CPrintModeEditDlg::OnSaveNew() {
    const CString name = TypedName();
    if (!zira::IsLibraryName(name)) {
        ShowMessage(IDS_ME_BAD_NAME, MB_OK);
        return;
    }
    CPrtModeMan &modes = m_params.PrintModes();
    // Choosing Cancel leaves both the library and the controls unchanged.
    if (tag_PRTMODE_PARAM *existing = modes.FindByName(name)) {
        if (ShowMessage(IDS_ME_REPLACE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
        // The mode of that name keeps its id, its file name and its in-memory words; only the
        // fields the editor owns change.
        tag_PRTMODE_PARAM updated = *existing;
        StoreMode(updated);
        // The name is put back from the existing record, so its stored spelling stays whatever the
        // typed name was.
        const std::string kept = PrtModeName(*existing);
        char *field = reinterpret_cast<char *>(&updated) + kNameOffset;
        std::memset(field, 0, 64);
        std::memcpy(field, kept.data(), kept.size());
        // The record in the library changes only if the file was saved; m_changed is set either
        // way.
        if (modes.SavePmcFile(&updated))
            *existing = updated;
        else
            ShowMessage(0, MB_OK);
        m_changed = TRUE;
        FillModes(existing);
        ShowMode(existing);
        return;
    }
    PrtModePtr record = NewPrtMode();
    StoreMode(*record);
    // The raw pointer is taken before Add receives the record, so the new entry can be selected
    // and shown after.
    tag_PRTMODE_PARAM *added = record.get();
    if (!modes.Add(record, name)) {
        ShowMessage(0, MB_OK);
        return;
    }
    m_changed = TRUE;
    FillModes(added);
    ShowMode(added);
}

void CPrintModeEditDlg::OnUpdate() {
    CString name = TypedName();
    // Semicolons become dashes before the name check, and the changed name is written back to the
    // edit box.
    name.Replace(";", "-");
    if (!zira::IsLibraryName(name)) {
        ShowMessage(IDS_ME_BAD_NAME, MB_OK);
        return;
    }
    if (!m_current) return;
    SetDlgItemText(IDC_ME_NAME, name);
    CPrtModeMan &modes = m_params.PrintModes();
    if (PrtModeName(*m_current) != name.GetString()) {
        // A failed rename stops before StoreMode, so neither the fields nor the file change; the
        // list is refilled with the mode still selected.
        if (!modes.Rename(PrtModeId(*m_current), name)) {
            ShowMessage(0, MB_OK);
            FillModes(m_current);
            return;
        }
        m_changed = TRUE;
    }
    StoreMode(*m_current);
    // The in-memory record has already been changed by StoreMode even when saving its file fails.
    if (!modes.SavePmcFile(m_current)) ShowMessage(0, MB_OK);
    m_changed = TRUE;
    FillModes(m_current);
}

void CPrintModeEditDlg::OnDelete() {
    const int index = ModeSelection();
    if (index < 0) return;
    auto *mode = reinterpret_cast<tag_PRTMODE_PARAM *>(
        SendDlgItemMessage(IDC_ME_LIST, LB_GETITEMDATA, static_cast<WPARAM>(index)));
    if (!mode || ShowMessage(IDS_ME_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!m_params.PrintModes().Delete(PrtModeId(*mode))) {
        ShowMessage(0, MB_OK);
        return;
    }
    // The pointer is only compared, not read; a deleted mode in use for printing is replaced by
    // the built-in mode.
    if (m_params.RipPrintMode() == mode) m_params.SetRipPrintMode(&m_params.BuiltInMode());
    m_current = nullptr;
    m_changed = TRUE;
    // Nothing is selected afterwards, and the controls keep the deleted mode's values until
    // another mode is chosen.
    FillModes(nullptr);
}

void CPrintModeEditDlg::OnLayoutChosen() {
    const auto chosen = SendDlgItemMessage(IDC_ME_LAYOUT, CB_GETCURSEL);
    // Any entry but the last is a real choice and is remembered, so it can be restored after the
    // library closes.
    if (chosen != SendDlgItemMessage(IDC_ME_LAYOUT, CB_GETCOUNT) - 1) {
        m_layoutChoice = static_cast<int>(chosen);
        return;
    }
    if (RunLayoutLibrary()) {
        // Refilling resets the selection to "-", since the old entries' records may be gone.
        FillLayouts();
        return;
    }
    // With no change in the library, the previous choice returns instead of leaving "Layouts..."
    // selected.
    SendDlgItemMessage(IDC_ME_LAYOUT, CB_SETCURSEL, static_cast<WPARAM>(m_layoutChoice));
}

BOOL CPrintModeEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_ME_LIST && code == LBN_SELCHANGE) {
        const int index = ModeSelection();
        auto *mode = index < 0 ? nullptr
                               : reinterpret_cast<tag_PRTMODE_PARAM *>(SendDlgItemMessage(
                                     IDC_ME_LIST, LB_GETITEMDATA, static_cast<WPARAM>(index)));
        // Reselecting the mode already shown does not reload it, so unsaved edits in the controls
        // are kept.
        if (mode && mode != m_current) ShowMode(mode);
        return TRUE;
    }
    if (code == CBN_SELCHANGE) {
        if (id == IDC_ME_LAYOUT) {
            OnLayoutChosen();
            return TRUE;
        }
        if (id == IDC_ME_1162 || id == IDC_ME_1163) {
            EnableSpotEdits();
            return TRUE;
        }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ME_SAVE_NEW:
            OnSaveNew();
            return TRUE;
        case IDC_ME_UPDATE:
            OnUpdate();
            return TRUE;
        case IDC_ME_DELETE:
            OnDelete();
            return TRUE;
        case IDC_ME_FLAG0:
            // Checks FLAG0 and FLAG5 exclude each other: checking one clears the other.
            if (IsDlgButtonChecked(IDC_ME_FLAG0)) CheckDlgButton(IDC_ME_FLAG5, 0);
            return TRUE;
        case IDC_ME_FLAG5:
            if (IsDlgButtonChecked(IDC_ME_FLAG5)) CheckDlgButton(IDC_ME_FLAG0, 0);
            return TRUE;
        default:
            break;
        }
    }
    // Everything else, OK and Cancel included, goes to the base dialog.
    return CDialog::OnCommand(wParam, lParam);
}

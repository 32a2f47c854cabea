// Writes the seed files of the harnesses whose formats carry checksums or enciphered bodies, with
// the readers' own writers: fuzz_seeds <corpus folder>. The other seeds are written by hand.
#include "app/core/ConfigChecksums.h"
#include "app/core/KmWaveTable.h"
#include "app/core/MediumlMan.h"
#include "app/core/AppHelpers.h"
#include "app/core/PrtLayOutlMan.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/PrtModeMan.h"
#include "app/core/SysParamFile.h"
#include "app/core/UsageRecord.h"
#include "editors/common/InkConfig.h"
#include "editors/common/RhdatFile.h"
#include "editors/common/TELQOager.h"
#include "editors/common/WaveConfig.h"
#include "records/ParamCounts.h"
#include "records/PrintParamInit.h"
#include "imgsrc/RdvFile.h"
#include "platform/File.h"
#include "platform/ui/res/ResourceTable.h"
#include "platform/ui/res/rc/Preprocessor.h"
#include "platform/ui/res/rc/ScriptCompiler.h"
#include "platform/ui/res/rc/TableWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The corpus folder named on the command line. main sets it before the first Put, and every seed
// is written under it in one subfolder per harness.
std::string g_corpus;

// Creates the harness folder if it is missing, then writes the bytes as a binary file, replacing
// any file of the same name. The result of the write is not checked.
void Put(const std::string &harness, const std::string &name, const std::vector<BYTE> &bytes) {
    std::filesystem::create_directories(g_corpus + "/" + harness);
    std::ofstream(g_corpus + "/" + harness + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads a whole file into bytes. If the file cannot be opened, the stream yields nothing and the
// result is an empty vector.
std::vector<BYTE> ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The first byte of a harness that picks a variant, then the file.
std::vector<BYTE> With(BYTE first, std::vector<BYTE> bytes) {
    // The bytes are taken by value, so the caller's vector is left unchanged. For example, With(1,
    // {a, b}) returns {1, a, b}.
    bytes.insert(bytes.begin(), first);
    return bytes;
}

const char kScript[] = R"(#define IDD_MAIN 100
1 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open...\tCtrl+O", 10
        MENUITEM SEPARATOR
        POPUP "Recent"
        BEGIN
            MENUITEM "a", 11, CHECKED
        END
    END
END
2 MENUEX
BEGIN
    POPUP "&Edit", 20, 0, 0, 7
    BEGIN
        MENUITEM "Cut", 21, 0, 0
    END
END
IDD_MAIN DIALOGEX 0, 0, 120, 60
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Settings"
FONT 9, "Tahoma"
BEGIN
    LTEXT "Name:", -1, 4, 4, 30, 8
    EDITTEXT 1001, 40, 4, 70, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", 1, 40, 40, 30, 14
END
STRINGTABLE
BEGIN
    1 "first"
    17 "second"
END
)";

} // namespace

// Every seed here goes through the reader's own writer or is built beside it. main writes them in
// a fixed order, because later seeds reuse files written earlier in the work folder.
int main(int argc, char **argv) {
    // With any argument count other than one folder, main prints the usage line and exits with
    // status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    g_corpus = argv[1];
    // Writers put their files here first, and each file is read back at once. The folder is
    // removed at the end of main.
    const std::string work = std::filesystem::temp_directory_path() / "zira-seeds";
    std::filesystem::create_directories(work);

    // The first description is written while colorTableCount is still 0, so it carries no table.
    // The two later ones carry the single table in each of the two description layouts.
    tag_RIPITEM item{};
    item.signature = 0x2012;
    item.headerSize = 48;
    std::snprintf(item.name, sizeof item.name, "Raster");
    std::snprintf(item.extName, sizeof item.extName, "prt");
    tag_RIPCOLORTABLE table{};
    // Each of the four planeOf entries maps its index to itself.
    table.key = 4;
    for (UINT32 i = 0; i < 4; ++i)
        table.planeOf[i] = i;
    Put("fuzz_rdv", "plain.rdv", qelt::BuildRipDescription(RDV_MAGIC_TABLE72, item, nullptr, 0));
    item.colorTableCount = 1;
    Put("fuzz_rdv", "table72.rdv", qelt::BuildRipDescription(RDV_MAGIC_TABLE72, item, &table, 1));
    Put("fuzz_rdv", "table40.rdv", qelt::BuildRipDescription(RDV_MAGIC_TABLE40, item, &table, 1));

    // head.pcm is read three times: here, as the app head seed, and inside the backup. If the save
    // fails, those later reads find no file and yield no bytes.
    CTELQOager heads;
    heads.AddConfig("Four colours");
    const std::string pcm = work + "/head.pcm";
    if (heads.SaveFile(pcm.c_str())) Put("fuzz_head_config", "head.pcm", With(0, ReadAll(pcm)));

    // The defaults are set first, so the saved file holds them. The same bytes become two seeds
    // that differ only in the selector byte, 0 or 1.
    InitWaveConfigDefaults();
    const std::string rhdat = work + "/wave.rhdat";
    if (SaveRhdatFile(0, rhdat.c_str())) {
        Put("fuzz_wave_file", "editor.rhdat", With(0, ReadAll(rhdat)));
        Put("fuzz_wave_file", "shared.rhdat", With(1, ReadAll(rhdat)));
    }

    // The record's raw bytes, after InitNew and PrepareForWrite, serve as the seed for both ink
    // configuration harnesses.
    InkConfigRecord ink;
    inkcfg::InitNew(ink);
    inkcfg::PrepareForWrite(ink);
    std::vector<BYTE> ifg(sizeof ink);
    std::memcpy(ifg.data(), &ink, sizeof ink);
    Put("fuzz_ink_config", "new.ifg", ifg);
    Put("fuzz_app_ink_config", "new.ifg", ifg);
    Put("fuzz_app_head_config", "head.pcm", ReadAll(pcm));

    // The application's libraries, written by their managers.
    const std::string medium = work + "/Medium";
    // The folder is emptied so that each manager's LoadAll starts with nothing. Each Add then
    // writes a file named after its item, which is read back under that name.
    std::filesystem::remove_all(medium);
    std::filesystem::create_directories(medium);
    CPrtModeMan modes;
    modes.LoadAll(medium.c_str());
    PrtModePtr mode = NewPrtMode();
    if (modes.Add(mode, "Fine")) Put("fuzz_print_mode", "fine.pmc", ReadAll(medium + "/Fine.pmc"));
    CMediumlMan media;
    media.LoadAll(medium.c_str());
    tag_Medium_Property paper{};
    if (media.Add(&paper, "Paper")) Put("fuzz_medium", "paper.mat", ReadAll(medium + "/Paper.mat"));
    CPrtLayOutlMan layouts;
    layouts.LoadAll(medium.c_str());
    // Only the first three of the nine words are given; the other six are zero.
    const UINT32 words[9] = {2, 0x101, 0x202};
    if (layouts.Add(words, "Two")) {
        std::vector<BYTE> lay = ReadAll(medium + "/Two.lay");
        const char name[] = "Two.lay";
        // sizeof name counts the terminating NUL, so 8 bytes, "Two.lay" and its NUL, are put ahead
        // of the file. This is the name-then-file form the layout harness splits at the first NUL.
        lay.insert(lay.begin(), name, name + sizeof name); // with its NUL
        Put("fuzz_layout", "two.lay", lay);
    }
    // A mask of 3 rows of 12 bits: a run of 0xF0 cut at each row's end, then a short run.
    const UINT32 key = 0x12345678;
    // The second word carries the key, and the third to seventh words are stored XORed with it.
    // The loop below stores each word low byte first, so 0x0000F005 would become 05 F0 00 00.
    const UINT32 maskWords[] = {
        0x504D52, key, 3 ^ key, 12 ^ key, 0x0000F005 ^ key, 0x0000F002 ^ key, 0xAA01F001 ^ key};
    std::vector<BYTE> mask;
    for (UINT32 word : maskWords)
        for (int i = 0; i < 4; ++i)
            mask.push_back(static_cast<BYTE>(word >> (8 * i)));
    Put("fuzz_mask_file", "three.msk", mask);
    // The lines end in CRLF. C and k name m.msk, the one mask file the mode description harness
    // keeps in its folder, while W names a file it does not have.
    const std::string desc = "; a mode description\r\nFile_Directory=Fine\r\nProduct_Type=UV\r\n"
                             "Y_directory_dpi=720\r\nFirst_Scan_distance(um)=500\r\n"
                             "Feed_distance(um)=500,500,1000\r\nNumber_Of_Colors=3\r\n"
                             "MASK_FILE\r\nC=m.msk\r\nk=m.msk\r\nW=none.msk\r\n";
    Put("fuzz_mode_desc", "fine.txt", std::vector<BYTE>(desc.begin(), desc.end()));

    // The application's configuration files, by its writers.
    auto param = std::make_unique<tag_PRINT_PARAM>();
    // main.cfg and twin.cfg hold the same bytes behind selector 0 and 1.
    ktx::InitPrintParamDefaults(*param);
    const std::string sysparam = work + "/sysparam.cfg";
    if (zira::WriteSysParamFiles(sysparam, *param, "")) {
        const std::vector<BYTE> cfg = ReadAll(sysparam);
        Put("fuzz_sysparam", "main.cfg", With(0, cfg));
        Put("fuzz_sysparam", "twin.cfg", With(1, cfg));
        // This cut needs cfg to hold at least kSysParamEarlierA bytes.
        std::vector<BYTE> early(cfg.begin(), cfg.begin() + zira::kSysParamEarlierA);
        Put("fuzz_sysparam", "early.cfg", With(0, early));
        // The backup is the config, then the head file, then the byte sum of both stored as 4
        // bytes in host order.
        std::vector<BYTE> backup = cfg;
        const std::vector<BYTE> head = ReadAll(pcm);
        backup.insert(backup.end(), head.begin(), head.end());
        const UINT32 sum = ComputeByteSum(backup.data(), backup.size());
        backup.insert(backup.end(), reinterpret_cast<const BYTE *>(&sum),
                      reinterpret_cast<const BYTE *>(&sum) + 4);
        Put("fuzz_param_backup", "machine.cbk", backup);
    }
    // The parameters a job starts on: the defaults, a small printer whose job prints, the same
    // with a row of the most nozzles over 16 channel columns of the most data lines, and with
    // every count at its most.
    auto small = std::make_unique<tag_PRINT_PARAM>(*param);
    // Four colours with one head of two rows give the eight channels. Every map entry is unset
    // first, then colour c, row r gets channel 2c + r; for example, colour 3, row 1 gets 7, the
    // last of the eight.
    small->carriageWindowWidth = 1000;
    small->colourCount = 4;
    small->headsPerColour = 1;
    small->rowsPerHead = 2;
    small->nozzlesPerRow = 32;
    small->channelColumnBits = 32;
    small->channelCount = 8;
    for (auto &colour : small->channelMap)
        for (auto &head : colour)
            for (auto &row : head)
                row = ktx::kChannelUnset;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 2; ++r)
            small->channelMap[c][0][r] = 2 * c + r;
    // The copy of small keeps its four colours. Colour c, row r maps to kMaxRowsPerHead * c + r,
    // so each of the 4 * kMaxRowsPerHead channels is used exactly once.
    auto largest = std::make_unique<tag_PRINT_PARAM>(*small);
    largest->nozzlesPerRow = ktx::kMaxFigureJets;
    largest->rowsPerHead = ktx::kMaxRowsPerHead;
    largest->channelColumnBits = ktx::kMaxFigureDataLines;
    largest->channelCount = 4 * ktx::kMaxRowsPerHead;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < ktx::kMaxRowsPerHead; ++r)
            largest->channelMap[c][0][r] = ktx::kMaxRowsPerHead * c + r;
    // Each kParamCounts entry gives a member pointer and its largest value, and the entry's value
    // is set through that pointer.
    auto most = std::make_unique<tag_PRINT_PARAM>(*small);
    for (const ktx::ParamCount &c : ktx::kParamCounts)
        (*most).*c.field = c.most;
    // All four records are written to the same path, and each one is read back before the next
    // write replaces it.
    for (const auto &[name, record] :
         {std::pair{"defaults.cfg", param.get()}, std::pair{"small.cfg", small.get()},
          std::pair{"largest.cfg", largest.get()}, std::pair{"most.cfg", most.get()}})
        if (zira::WriteSysParamFiles(sysparam, *record, ""))
            Put("fuzz_sysparam_job", name, ReadAll(sysparam));
    // The seed is the writer's output read back, not the raw block.
    std::vector<BYTE> usage(zira::kUsageBlockSize, 0);
    usage[1860] = 0xE9; // 2025-06-01
    usage[1861] = 0x07;
    usage[1862] = 6;
    usage[1863] = 1;
    const std::string record = work + "/QZUSAGE.dat";
    if (zira::WriteUsageRecord(record, usage.data()))
        Put("fuzz_usage_record", "usage.dat", ReadAll(record));
    // Byte i is i * 7 cut to 8 bits; for example, i = 40 gives 280, stored as 24. The table's
    // checksum follows as 4 bytes.
    std::vector<BYTE> km(zira::kKmWaveTableSize);
    for (size_t i = 0; i < km.size(); ++i)
        km[i] = static_cast<BYTE>(i * 7);
    const UINT32 kmSum = WaveTableChecksum(km.data(), km.size());
    km.insert(km.end(), reinterpret_cast<const BYTE *>(&kmSum),
              reinterpret_cast<const BYTE *>(&kmSum) + 4);
    Put("fuzz_km_wave_table", "table.wdt", km);

    // The job history: two tasks and the byte sum of their records.
    std::vector<tag_PRINT_TASKITEM> history(2);
    std::vector<BYTE> historyFile;
    for (UINT32 id = 1; id <= 2; ++id) {
        tag_PRINT_TASKITEM &task = history[id - 1];
        std::memset(&task, 0, sizeof task);
        task.taskId = id;
        task.copiesAcross = task.copiesAlong = 1.5f;
        task.cropRight = 100;
        task.cropBottom = 50;
        if (id == 2) {
            // Copies and a crop of an image of known size: the preview's whole layout.
            task.procFlags = 3;
            task.copyGapX = 2;
            task.copyGapY = 1;
            task.cropLeft = 5;
            task.cropTop = 3;
            task.imageInfo.xDpi = 720;
            task.imageInfo.yDpi = 600;
            task.imageInfo.lines = 32;
            task.imageInfo.width = 64;
        }
        const BYTE *b = reinterpret_cast<const BYTE *>(&task);
        historyFile.insert(historyFile.end(), b, b + sizeof task);
    }
    const UINT32 historySum = ComputeByteSum(historyFile.data(), historyFile.size());
    historyFile.insert(historyFile.end(), reinterpret_cast<const BYTE *>(&historySum),
                       reinterpret_cast<const BYTE *>(&historySum) + 4);
    Put("fuzz_records", "history.dat", With(0, historyFile));
    std::vector<BYTE> records;
    // The three results are 0, stopped, and failed combined with 289. Each record's checksum is
    // computed after all its other fields are set.
    for (UINT32 result : {0u, zira::kRecordStopped, zira::kRecordFailed | 289u}) {
        tag_PRINT_RECORD r{};
        r.task = history[0];
        r.result = result;
        r.startTime = {2026, 12, 1, 31, 23, 50, 0, 0};
        r.endTime = {2027, 1, 5, 1, 0, 20, 0, 0};
        r.checksum = zira::PrintRecordChecksum(r);
        const BYTE *b = reinterpret_cast<const BYTE *>(&r);
        records.insert(records.end(), b, b + sizeof r);
    }
    Put("fuzz_records", "print_rec.dat", With(1, records));
    // The interrupted job: the second task, no print mode (0xFFFFFFFF), the byte sum of both.
    const BYTE *second = reinterpret_cast<const BYTE *>(&history[1]);
    std::vector<BYTE> interrupted(second, second + sizeof history[1]);
    interrupted.insert(interrupted.end(), 4, 0xFF);
    // The sum covers the task and the four 0xFF bytes.
    const UINT32 interruptedSum = ComputeByteSum(interrupted.data(), interrupted.size());
    interrupted.insert(interrupted.end(), reinterpret_cast<const BYTE *>(&interruptedSum),
                       reinterpret_cast<const BYTE *>(&interruptedSum) + 4);
    Put("fuzz_records", "printing.dat", With(2, interrupted));

    const std::string script = work + "/seed.rc";
    // The script is saved to a file because the preprocessor is given a path. The compiled table
    // is then listed again to cut out each resource's own bytes.
    std::ofstream(script) << kScript;
    using namespace plat::res::rc;
    Preprocessor preprocessor({});
    ScriptCompiler compiler(work, {});
    const std::vector<uint8_t> built = BuildTable(compiler.Compile(preprocessor.Run(script)));
    Put("fuzz_resource_table", "table.bin", built);
    std::vector<plat::res::TableResource> listed;
    plat::res::ReadTable(built.data(), built.size(), listed);
    // Menus are named by id, so menus 1 and 2 both stay. Every dialog is written to dialog.bin,
    // and the script holds one.
    for (const auto &r : listed) {
        std::vector<BYTE> data(built.begin() + r.dataOffset,
                               built.begin() + r.dataOffset + r.dataSize);
        if (r.type == plat::res::kTypeMenu)
            Put("fuzz_menu", "menu" + std::to_string(r.id) + ".bin", data);
        if (r.type == plat::res::kTypeDialog) Put("fuzz_dialog", "dialog.bin", data);
    }
    std::filesystem::create_directories(g_corpus + "/fuzz_resource_script");
    // The resource script harness takes the script text itself.
    std::ofstream(g_corpus + "/fuzz_resource_script/seed.rc") << kScript;
    std::filesystem::remove_all(work);
    return 0;
}

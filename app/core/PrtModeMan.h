// The print-mode library: one ".pmc" file per print mode (tag_PRTMODE_PARAM, 768 bytes) in the
// library folder, named after the mode, and the mode's description in a folder of the same name
// ("<mode>/<mode>.txt", ModeDesc.h).
//
// File: the record with the 64-bit byte sum of bytes 0..759 at +760 (+4 is 1 in every stored
// record). Files of 764 bytes from older versions carry a 32-bit sum at +760 and have byte 368
// cleared when read. On reading, +280 and the in-memory pointers +400 and +408 are cleared (the
// description is then read afresh); +184 holds the name, at most 63 bytes.
//
// Names are compared without regard to case ("Fine" and "FINE" name one mode), as in the media
// and layout libraries; a mode's file is always used in its name's exact spelling, so that a
// rename that changes only the case replaces the file. A name must be usable as a file name in
// the library folder (zira::IsRecordFileName). Every file is written atomically.
//
// Ids are given at load, 0, 1, 2 ... in the byte-wise order of the file names, and to a new mode
// the next one. A deleted mode leaves the list but its record lives on until the library goes:
// queued tasks, the last print settings and the RIP print mode may still point at it. Used on the
// application thread only.
#pragma once

#include "app/core/ModeDesc.h"
#include "records/PrtModeParam.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

// Frees a print-mode record with the description attached to it.
struct ZIRA_EXPORT PrtModeDeleter {
    void operator()(tag_PRTMODE_PARAM *record) const;
};
using PrtModePtr = std::unique_ptr<tag_PRTMODE_PARAM, PrtModeDeleter>;

// A new, zeroed print-mode record.
ZIRA_EXPORT PrtModePtr NewPrtMode();

// The fields of the print-mode record that the library reads and writes.
ZIRA_EXPORT UINT32 PrtModeId(const tag_PRTMODE_PARAM &record);
ZIRA_EXPORT std::string PrtModeName(const tag_PRTMODE_PARAM &record);

class ZIRA_EXPORT CPrtModeMan {
public:
    CPrtModeMan() = default;
    ~CPrtModeMan() = default;
    CPrtModeMan(const CPrtModeMan &) = delete;
    CPrtModeMan &operator=(const CPrtModeMan &) = delete;

    // The names of the global ink table that mode descriptions match their mask lines with; set
    // before LoadAll.
    void SetInkNames(const ModeInkNames &inks) { m_inks = inks; }

    // Loads every "*.pmc" file of the folder (folders skipped, bad files left out silently) in
    // place of what the library held. 0 when the folder cannot be listed (the library unchanged).
    int LoadAll(LPCTSTR folder);
    // Reads one file (fileName: its name in the listing, which names the mode folder) with its
    // description; null when the file is not a print-mode file.
    PrtModePtr LoadPmcFile(LPCTSTR path, LPCTSTR fileName) const;
    // The same on the file's bytes (no description is read).
    static PrtModePtr ReadPmcData(const BYTE *data, size_t size);

    int GetCount() const { return static_cast<int>(m_modes.size()); }
    // Throws std::invalid_argument for an index outside the list.
    tag_PRTMODE_PARAM *GetAt(int index) const;
    tag_PRTMODE_PARAM *FindById(UINT32 id) const;
    tag_PRTMODE_PARAM *FindByName(LPCTSTR name) const;
    int Exists(LPCTSTR name) const { return FindByName(name) ? 1 : 0; }

    // Writes the record to the folder under name (null: the record's own name): +4 := 1, the sum
    // at +760. 1 when written; 0 for a bad name or a failed write (the old file then stays).
    int SavePmcFile(tag_PRTMODE_PARAM *record, LPCTSTR name = nullptr);
    // Adds a new mode under name (cut to 63 bytes): 1 when its file was written; the library then
    // owns the record and record is emptied. 0 (record kept by the caller, unchanged) when a mode
    // of that name exists, the name is bad or the file cannot be written. A description attached
    // to a mode of the library is not taken over by the new record.
    int Add(PrtModePtr &record, LPCTSTR name);
    // Renames a mode: the file of the new name is written first, and only then the old one
    // deleted. 0 (name and file kept) when no mode has the id, another mode of the new name
    // exists, the name is bad or the new file cannot be written. A new name that differs only in
    // case renames the file; the same name changes nothing (1).
    int Rename(UINT32 id, LPCTSTR newName);
    // Deletes a mode's file and takes it off the list; its record (with its description) stays
    // valid until the library goes. 0 when no mode has the id, or its file exists and cannot be
    // deleted (the mode then stays).
    int Delete(UINT32 id);

    CString GetFolder() const { return m_folder; }

private:
    std::vector<PrtModePtr>::const_iterator Find(UINT32 id) const;
    std::string NativeFolder() const;
    std::string FilePath(const char *name) const;

    UINT32 m_nextId = 0;
    CString m_folder;
    std::vector<PrtModePtr> m_modes;
    std::vector<PrtModePtr> m_deleted; // kept alive for the pointers still held elsewhere
    ModeInkNames m_inks;
};

// The mode description of a print mode: a text file in the mode's folder that names the mask
// files of the mode's inks, the resolution they are made for and the mode's own media steps,
// read into the description record the print data processing uses (tag_PRTMODE_DESC).
//
// Text: one "key=value" per line (lines trimmed; empty lines and lines starting with ";"
// skipped), keys File_Directory, Product_Type, Y_directory_dpi, First_Scan_distance(um),
// Feed_distance(um), Number_Of_Colors and MASK_FILE. A line "MASK_FILE" without "=" starts the
// mask section: the next lines (as many as the colour count, at most 16) each name an ink and
// its mask file, "<ink>=<file>", the file relative to the mode's folder; an ink name matches the
// enabled entries of the global ink table without regard to case, and each match loads the file
// into the next of the 16 mask slots.
//
// The error word (+564) records what went wrong, and the data processing uses a description only
// while it is 0: bit n for mask line n that loaded no mask (a later line sets bit 15), 0x10000
// for a mask file that did not load or found no free slot.
//
// Mask file: a 16-byte header (magic 0x504D52, key word k, rows XOR k, width in bits XOR k),
// then each row as 4-byte groups XOR k, each group two (count, value) byte pairs that append
// count bytes of value to the row, cut at the row's end. A slot holds rows x (width + 7) / 8
// bytes and 4096 spare bytes after them; a mask of 0x10000000 bytes or more, or with no rows or
// no width, is refused.
#pragma once

#include "records/PrtModeParam.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

// The names of the global ink table's entries that mask lines may name: entry i's name, empty
// for an entry that is not enabled.
using ModeInkNames = std::array<std::string, ktx::kOemMasks>;

// Frees a description and the mask buffers of its slots.
ZIRA_EXPORT void FreeModeDesc(tag_PRTMODE_DESC *desc);

struct ModeDescDeleter {
    void operator()(tag_PRTMODE_DESC *desc) const { FreeModeDesc(desc); }
};
using ModeDescPtr = std::unique_ptr<tag_PRTMODE_DESC, ModeDescDeleter>;

// Reads the description file (a full path); mask files are taken from modeFolder. Null when the
// file cannot be opened or no key was accepted. Only the first 1 MiB of the file is read.
ZIRA_EXPORT ModeDescPtr LoadModeDesc(const char *modeFolder, const char *descFile,
                                     const ModeInkNames &inks);
// The same on the text itself.
ZIRA_EXPORT ModeDescPtr ParseModeDesc(const char *text, size_t size, const char *modeFolder,
                                      const ModeInkNames &inks);

// Stores the value of key k (0..6 in the order above): 1 when stored, 0 when refused (the
// distances need the resolution first; an unknown key).
ZIRA_EXPORT int SetModeDescValue(tag_PRTMODE_DESC &desc, int key, const char *value);

// Loads a mask file into slot (0..15): 1 on success. A file that is not a mask file (missing,
// short header, other magic) changes nothing; any later failure leaves the slot free.
ZIRA_EXPORT int LoadMaskFile(tag_PRTMODE_DESC &desc, int slot, const char *path);
// The same on the file's bytes.
ZIRA_EXPORT int LoadMaskData(tag_PRTMODE_DESC &desc, int slot, const BYTE *data, size_t size);

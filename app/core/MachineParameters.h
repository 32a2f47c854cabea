// The printer's parameters as the pages that edit them see them: the master parameter record, its
// hand-over to the print manager and its files, the head and ink configurations, the media, print
// mode and layout libraries and the few user settings that go with them. The application object
// implements it.
#pragma once

#include "app/core/InkNameTable.h"
#include "platform/WinTypes.h"

struct tag_PRINT_PARAM;
struct tag_InkJetVolTbl;
struct tag_PRTMODE_PARAM;
class CInkFMan;
class CTELQOager;
class CMediumlMan;
class CPrtModeMan;
class CPrtLayOutlMan;
class COemInfoVector;

namespace zira {

struct CalibPatternSettings;

class ZIRA_EXPORT MachineParameters {
public:
    // The master parameter record (the print manager takes a change by ApplyPrintParameter).
    virtual tag_PRINT_PARAM &Param() = 0;
    virtual int ApplyPrintParameter(int flag, int recompute) = 0;
    // TRUE when the files were written.
    virtual BOOL SaveSysParam(tag_PRINT_PARAM *record = nullptr, LPCTSTR path = nullptr) = 0;

    virtual ::CTELQOager &HeadConfig() = 0;
    virtual CInkFMan &InkConfig() = 0;
    virtual InkNameTable &InkNames() = 0;
    virtual CMediumlMan &MediaLibrary() = 0;
    virtual const COemInfoVector &OemSettings() const = 0;
    virtual CalibPatternSettings &CalibPattern() = 0;
    virtual CPrtModeMan &PrintModes() = 0;
    virtual CPrtLayOutlMan &Layouts() = 0;
    // The print mode of the RIPs' jobs: one of the library's, or the built-in mode.
    virtual tag_PRTMODE_PARAM *RipPrintMode() const = 0;
    virtual void SetRipPrintMode(tag_PRTMODE_PARAM *mode) = 0;
    virtual tag_PRTMODE_PARAM &BuiltInMode() = 0;

    // The ink jet volume table; an edit is saved at exit once told.
    virtual tag_InkJetVolTbl &InkJetVolTable() = 0;
    virtual BOOL SaveInkJetVolTbl(LPCTSTR path = nullptr) = 0;
    virtual void InkJetVolTableEdited() = 0;

    // The grey level a chart offers first, and the display unit of lengths.
    virtual int DefaultGray() const = 0;
    virtual void SetDefaultGray(int gray) = 0;
    virtual int UiUnit() const = 0;
    virtual void SetUiUnit(int unit) = 0;
    // The machine kind of the head configuration at start; whether the machine can take a roll.
    virtual int MachineKind() const = 0;
    virtual bool RollCapable() const = 0;

protected:
    ~MachineParameters() = default;
};

} // namespace zira

/*
 * Reads and writes the one record through the inkcfg functions inside the framework's
 * serialization. m_bLoadSucceeded carries the result of a read from Serialize back to
 * OnOpenDocument, because Serialize returns nothing. Saving, the save question and the range
 * command first broadcast the commit hint, so that the table stores a cell that is still being
 * edited. The range command checks the new range, applies it, marks the document modified only
 * when something changed, and refreshes every view.
 */
#include "editors/inkcfg/PelvorDoc.h"

#include "formats/CfgFileIo.h"
#include "editors/inkcfg/LeftView.h"
#include "editors/inkcfg/PelvorApp.h"
#include "editors/inkcfg/TempRangeDlg.h"
#include "editors/inkcfg/res/resource.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/ui/docview/Archive.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CPelvorDoc, CDocument)

BEGIN_MESSAGE_MAP(CPelvorDoc, CDocument)
ON_COMMAND(ID_SET_TEMP_RANGE, OnSetTempRange)
END_MESSAGE_MAP()

namespace {

// Float rounding of a step such as 0.1 must not push a range of exactly 50 points over.
constexpr double kPointTolerance = 1e-4;

} // namespace

CPelvorDoc::CPelvorDoc() {
    inkcfg::InitNew(m_record);
}

void CPelvorDoc::Serialize(CArchive &ar) {
    CFile *file = ar.GetFile();
    if (ar.IsStoring()) {
        // A missing file or a failed write throws with the file's path, so the framework reports
        // the save as failed.
        if (!file || !inkcfg::Write(*file, m_record))
            throw new CArchiveException(CArchiveException::genericException,
                                        file ? static_cast<LPCTSTR>(file->GetFilePath()) : nullptr);
        return;
    }
    // The file is read into a temporary, so a failed read leaves m_record untouched.
    InkConfigRecord read;
    if (file && inkcfg::ReadForEditor(*file, read)) {
        m_record = read;
        m_bLoadSucceeded = TRUE;
        return;
    }
    // The failure is reported here and Serialize returns normally; OnOpenDocument then refuses the
    // file because the flag is FALSE.
    AfxMessageBox(IDS_FORMAT_ERROR, MB_ICONEXCLAMATION);
    m_bLoadSucceeded = FALSE;
}

BOOL CPelvorDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    inkcfg::InitNew(m_record);
    return TRUE;
}

BOOL CPelvorDoc::OnOpenDocument(LPCTSTR pathName) {
    // The framework does not read an empty file at all; it is refused like a damaged one.
    m_bLoadSucceeded = FALSE;
    // The check is made before the base class opens the file, which reads nothing for an empty
    // file.
    const bool empty = editcommon::IsEmptyFile(pathName);
    if (!CDocument::OnOpenDocument(pathName)) return FALSE;
    // For an empty file the base class succeeds without calling Serialize, so the flag stays FALSE
    // and the message has to be shown here.
    if (empty) AfxMessageBox(IDS_FORMAT_ERROR, MB_ICONEXCLAMATION);
    if (!m_bLoadSucceeded) return FALSE;
    UpdateAllViews(nullptr);
    return TRUE;
}

void CPelvorDoc::CommitOpenEdit() {
    UpdateAllViews(nullptr, pelvor::kHintCommitEdit);
}

BOOL CPelvorDoc::OnSaveDocument(LPCTSTR pathName) {
    CommitOpenEdit();
    return CDocument::OnSaveDocument(pathName);
}

BOOL CPelvorDoc::SaveModified() {
    CommitOpenEdit();
    return CDocument::SaveModified();
}

void CPelvorDoc::OnSetTempRange() {
    CommitOpenEdit();
    CTempRangeDlg dialog;
    dialog.m_lowest = m_record.lowestTemperature;
    dialog.m_highest = m_record.highestTemperature;
    dialog.m_step = m_record.temperatureStep;
    dialog.m_channels = static_cast<int>(m_record.channelCount);
    if (dialog.DoModal() != IDOK) return;
    ApplyTempRange(dialog.m_lowest, dialog.m_highest, dialog.m_step, dialog.m_channels);
}

BOOL CPelvorDoc::ApplyTempRange(float lowest, float highest, float step, int channels) {
    // For example, 10 to 30 with a step of 1 gives 20 / 1 + 1 = 21 points, and 0 to 4.9 with a
    // step of 0.1 gives about 50.
    const double points = (static_cast<double>(highest) - lowest) / step + 1.0;
    // The test !(step > 0) also rejects a NaN step, isfinite rejects the infinite count a tiny
    // step can produce, and a negative span is caught by highest < lowest.
    if (channels > inkcfg::kRows || channels < 1 || !(step > 0.0f) || !std::isfinite(points) ||
        points > inkcfg::kPoints + kPointTolerance || highest < lowest) {
        AfxMessageBox(IDS_RANGE_EXCEEDED, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The old and new values are compared before they are overwritten.
    const bool changed =
        lowest != m_record.lowestTemperature || highest != m_record.highestTemperature ||
        step != m_record.temperatureStep || static_cast<UINT32>(channels) != m_record.channelCount;
    m_record.lowestTemperature = lowest;
    m_record.highestTemperature = highest;
    m_record.temperatureStep = step;
    m_record.channelCount = static_cast<UINT32>(channels);
    if (changed) SetModifiedFlag(TRUE);
    // The views are refreshed even when nothing changed.
    UpdateAllViews(nullptr);
    return TRUE;
}

// The ink configuration document: one ink configuration record tied to the framework's open,
// save and new commands, and the temperature range command. A file that fails its check (or is
// empty) is refused with the operator told, and the record stays as it was. Every edit of the
// views marks the document modified.
#pragma once

#include "editors/common/InkConfig.h"
#include "platform/ui/docview/Document.h"

class CPelvorDoc : public CDocument {
    DECLARE_DYNCREATE(CPelvorDoc)
public:
    CPelvorDoc();

    InkConfigRecord &Record() { return m_record; }
    const InkConfigRecord &Record() const { return m_record; }

    void Serialize(CArchive &ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR pathName) override;
    // Saving and the question before the document is closed or replaced take the value typed
    // into a cell that is still being edited.
    BOOL OnSaveDocument(LPCTSTR pathName) override;
    BOOL SaveModified() override;

    // The temperature range command: the range dialog, then ApplyTempRange.
    void OnSetTempRange();
    // Stores a range and channel count and refreshes both views; FALSE (after
    // "设置值超过允许范围！") when there would be more than 8 channels or 50 points, or the highest
    // temperature lies below the lowest; the record is then unchanged.
    BOOL ApplyTempRange(float lowest, float highest, float step, int channels);

protected:
    void CommitOpenEdit();

    InkConfigRecord m_record;
    BOOL m_bLoadSucceeded = TRUE;

    DECLARE_MESSAGE_MAP()
};

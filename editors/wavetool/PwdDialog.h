// CPwdDialog: asks for the edit password of an enciphered waveform file. OK closes it only when
// the typed number (as 32 bits) is the file's password or the editor's master number.
#pragma once

#include "platform/ui/Dialog.h"

class CPwdDialog : public CDialog {
public:
    CPwdDialog(INT32 expected, UINT32 masterNumber, CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;

    INT32 m_nExpected;
    UINT32 m_nTyped = 0;

private:
    UINT32 m_masterNumber;
};

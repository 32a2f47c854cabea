// Dialog data exchange and validation: DDX_ moves values between controls and members, DDV_
// checks them. A failed conversion or check tells the operator with the framework's message,
// gives the control the focus, and makes UpdateData return FALSE; the exchanges after it in the
// same DoDataExchange are skipped.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd *dialog, BOOL saveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;
    BOOL m_bFailed = FALSE;

    // The control by id, remembered for Fail(); null (and a failure) when there is none.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Marks the exchange failed and gives the last prepared control the focus.
    void Fail();
    HWND LastControl() const { return m_lastControl; }

private:
    HWND m_lastControl = nullptr;
    BOOL m_lastIsEdit = FALSE;
};

void DDX_Text(CDataExchange *dx, int id, int &value);
void DDX_Text(CDataExchange *dx, int id, UINT &value);
void DDX_Text(CDataExchange *dx, int id, BYTE &value);
void DDX_Text(CDataExchange *dx, int id, short &value);
void DDX_Text(CDataExchange *dx, int id, float &value);
void DDX_Text(CDataExchange *dx, int id, double &value);
void DDX_Text(CDataExchange *dx, int id, CString &value);
void DDX_Check(CDataExchange *dx, int id, int &value);
void DDX_Radio(CDataExchange *dx, int id, int &value);
void DDX_CBIndex(CDataExchange *dx, int id, int &index);
void DDX_CBString(CDataExchange *dx, int id, CString &value);
void DDX_Control(CDataExchange *dx, int id, CWnd &control);

void DDV_MinMaxInt(CDataExchange *dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange *dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange *dx, LONG value, LONG minValue, LONG maxValue);
void DDV_MinMaxDWord(CDataExchange *dx, DWORD value, DWORD minValue, DWORD maxValue);
void DDV_MinMaxByte(CDataExchange *dx, BYTE value, BYTE minValue, BYTE maxValue);
void DDV_MinMaxFloat(CDataExchange *dx, float value, float minValue, float maxValue);
void DDV_MinMaxDouble(CDataExchange *dx, double value, double minValue, double maxValue);
void DDV_MaxChars(CDataExchange *dx, const CString &value, int maxChars);

// Ids of the application core's resources in the language module: dialog templates, bitmaps and
// numbered texts of the message box and strip, the status widgets and the dialog bases.
#pragma once

// Dialog templates.
#define IDD_MSGBOX 212

// Button captions of the message box, by button code.
#define IDS_MSGBOX_YES 51622
#define IDS_MSGBOX_NO 51623
#define IDS_MSGBOX_CANCEL 51624
#define IDS_MSGBOX_IGNORE 51625
#define IDS_MSGBOX_ABORT 51626
#define IDS_MSGBOX_OK 51627
#define IDS_MSGBOX_RETRY 51628

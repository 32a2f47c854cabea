// CRPrintDialog: prepares one print task, a new one from a raster file (the dialog then owns it
// until OK) or a queued or historical one it edits. On OK it checks the print area against the
// image and the media and writes its values into the task; Cancel frees a task it owns.
#pragma once

#include "app/core/XPDialogEx.h"
#include "app/workspace/PicScreen.h"
#include "app/workspace/PrintTaskForm.h"

#include <string>

namespace zira {
class JobControl;
class MachineParameters;
class OperatorDesk;
class PrintControl;
} // namespace zira

class ZIRA_EXPORT CRPrintDialog : public CXPDialogEx {
    DECLARE_DYNAMIC(CRPrintDialog)
public:
    // The libraries and parameters come from params, the image sources from print, the task
    // number and the file filter from jobs; the strip message of a refused raster goes to desk.
    CRPrintDialog(zira::MachineParameters &params, zira::PrintControl &print,
                  zira::OperatorDesk &desk, zira::JobControl &jobs, CWnd *parent = nullptr);
    ~CRPrintDialog() override;

    // A new task from the raster (second: a second layer, dropped when its resolution or bit
    // depth differ; param: the printer parameters, null for the application's): 1 ready, 0
    // refused (why: the reason).
    int InitFromFile(const char *path, const char *second, const tag_PRINT_PARAM *param);
    zira::RasterRefusal Refusal() const { return m_refusal; }
    // Edits the task (not owned): 1, or 0 when its raster type is unknown (the dialog can still
    // be shown) or it has no resolution (it cannot).
    int InitFromTask(tag_PRINT_TASKITEM *task);
    // The same for a task just made from a file (NewTaskFromFile) that the caller keeps: the
    // remembered print mode is offered as for a new file.
    int InitFromNewTask(tag_PRINT_TASKITEM *task);
    // Whether OK starts the job (else OK reads "add").
    void SetStartIndication(bool start) { m_start = start; }

    // The task (null after Cancel, or when the queue detached a finishing task being edited).
    tag_PRINT_TASKITEM *Task() const { return m_task; }
    tag_PRINT_TASKITEM **TaskSlot() { return &m_task; }
    // Takes the owned task after OK.
    zira::TaskPtr ReleaseTask();

    // A rectangle dragged over the preview: drawn, the image's rectangle on the preview; both in
    // pixels. The crop fields follow it.
    void OnPreviewSelect(const zira::PixelRect &drawn, const zira::PixelRect &dragged);
    CPicScreen &Preview() { return m_preview; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Where the layer buttons get a raster's path (tests answer; empty: none chosen).
    virtual std::string ChooseRasterFile();
    // The operator's messages and questions (numbered texts): the answer.
    virtual int ShowMessage(UINT textId, UINT flags);
    // The layout library's dialog, from the layout list's last entry: whether the library
    // changed.
    virtual BOOL RunLayoutLibrary();

    // ---- Fields, in the display unit where they are lengths ----
    CString m_name;
    int m_crop = 0, m_copiesOn = 0, m_speedOverride = 0;
    float m_offAcross = 0, m_offAlong = 0, m_cropW = 0, m_cropH = 0;
    float m_copiesAcross = 1, m_copiesAlong = 1, m_gapX = 0, m_gapY = 0;
    int m_jobCopies = 1;
    int m_reverse = 0, m_dirPerCopy = 0, m_mediaDetect = 0, m_option1117 = 0;
    float m_originX = 0, m_originY = 0;
    int m_label = 0, m_mirror = 0, m_bottomUp = 0, m_noWhite = 0, m_mediaCheck = 0;
    int m_whiteSource = 0, m_varnishSource = 0;
    int m_allowedLevels = 3;
    FLOAT m_imageW = 0, m_imageH = 0; // mm
    FLOAT m_yRatio = 1;

private:
    zira::RasterTaskServices RasterServices() const { return {m_print, m_params, m_jobs}; }
    void RunWhiteLayer(bool always);
    void OfferWhiteLayer();
    void OnWhiteSourceChanged();
    // The steps of OK: the print area checked, then the task written part by part.
    bool CheckPrintArea(const tag_PRINT_PARAM &p);
    void WritePlacement(tag_PRINT_TASKITEM &t, const tag_PRINT_PARAM &p) const;
    void WriteMode(tag_PRINT_TASKITEM &t, tag_PRTMODE_PARAM &mode) const;
    void WriteLayout(tag_PRINT_TASKITEM &t) const;
    void WriteOutput(tag_PRINT_TASKITEM &t, const tag_PRTMODE_PARAM &mode) const;
    void WriteMachineOptions(tag_PRINT_TASKITEM &t, const tag_PRINT_PARAM &p) const;
    void RememberLastUsed(const tag_PRINT_TASKITEM &t) const;
    const tag_PRINT_PARAM &Param() const;
    int MachineKind() const;
    void LoadFromTask();
    void FillModes();
    // taskLayout: the task's layout chosen when the library has it; else the first entry.
    void FillLayouts(bool taskLayout);
    void OnLayoutChosen();
    int m_layoutChoice = 0; // the layout entry chosen before the editor entry
    void FillSpeeds();
    void UpdateSpeedLevels();
    void SetOverride(bool checked, bool enabled);
    int AllowedLevels(const tag_PRTMODE_PARAM *mode) const;
    bool TakeFixedLevel(const tag_PRTMODE_PARAM *mode, bool lockSpeed);
    void OnModeChanged();
    void OnSpeedChanged();
    void SetLayer(int layer);
    void ClearLayer(int layer);
    void ShowLayerPaths();
    void EnablePlacement();
    void ShowPreview();
    tag_PRTMODE_PARAM *SelectedMode() const;
    int SelectedLevel() const;
    FLOAT ToMm(float value) const;
    float FromMm(FLOAT mm) const;
    int Combo(int id, UINT message, WPARAM w = 0, LPARAM l = 0) const;
    LRESULT ItemData(int id, int index) const;
    void Enable(int id, bool enable);
    void Show(int id, bool show);

    zira::MachineParameters &m_params;
    zira::PrintControl &m_print;
    zira::OperatorDesk &m_desk;
    zira::JobControl &m_jobs;
    tag_PRINT_TASKITEM *m_task = nullptr;
    bool m_owned = false;
    bool m_new = false;
    bool m_start = false;
    const tag_PRINT_PARAM *m_param = nullptr;
    zira::RasterRefusal m_refusal = zira::RasterRefusal::None;
    std::string m_ripName;
    UINT32 m_taskId = 0;
    int m_unit = 0;
    int m_speedLevel = 1; // the task's level (4: automatic, kept until changed)
    bool m_speedChanged = false;
    bool m_whiteCapable = false;
    CPicScreen m_preview;
    HICON m_captionIcon = nullptr; // the module's icon, owned: each load makes a new one
};

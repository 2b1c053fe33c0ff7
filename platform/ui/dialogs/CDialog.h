#pragma once

// The framework's dialog: a window built from a registered template, run
// modally by DoModal in its own nested message loop until EndDialog. The
// order is the framework's: the window and its controls are made, the
// dialog gets WM_INITDIALOG (OnInitDialog, whose default binds the controls
// through DoDataExchange), and only then is it shown. Escape, WM_CLOSE and a
// Cancel button end it with IDCANCEL; Enter and an OK button with IDOK.
// Once ended, nothing more is dispatched to it or its controls.
// UI thread only.

#include "platform/ui/core/CWnd.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/dialogs/MessageBox.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds the dialog's control `id` to `control` by subclassing it (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or the value given to EndDialog; -1 when the template is
    // missing, the window cannot be made, or the loop ends without EndDialog.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Dialog units to pixels with this dialog's font.
    void MapDialogRect(RECT* rect) const;

    UINT m_nIDHelp = 0;
    UINT m_lpszTemplateName;  // the template id
    CWnd* m_pParentWnd;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    bool CreateFromTemplate(const ostrel::ui::DialogTemplate& dialog, HWND owner);
    bool HandleDialogKey(const MSG& msg);
    int DefaultButtonId() const;

    HFONT m_font = nullptr;
    SIZE m_baseUnits{};
    bool m_inModal = false;
    bool m_ended = false;
    int m_result = -1;
};

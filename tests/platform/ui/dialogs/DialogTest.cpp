// CDialog's modal run and the shell dialogs' scripted answers, headless.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/dialogs/CDialog.h"
#include "platform/ui/dialogs/CFileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/Shell.h"
#include "platform/ui/dialogs/ShellDialogs.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "tests/support/HeadlessBackendForTests.h"

namespace ostrel::ui::test {
namespace {

// These ids tie the template, CTestDialog's constructor and its data exchange together;
// kTemplateId must match the template registered in SetUp.
constexpr UINT kTemplateId = 4100;
constexpr UINT kLabelId = 1200;
constexpr UINT kFieldId = 1201;
constexpr const char* kControlClass = "TestDialogControl";

// Globals, because ControlProc is a plain procedure pointer; SetUp resets both before each test.
std::vector<std::string> g_events;
int g_controlMessages = 0;

// Counts only WM_USER + 7, so a test can tell whether a message it posted to a control was ever
// dispatched.
LRESULT ControlProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 7) ++g_controlMessages;
    return DefWindowProc(h, m, w, l);
}

// A label, then two tab stops, the field and the OK button; the label lacks WS_TABSTOP, which the
// tab-order test relies on.
const DialogItemTemplate kItems[] = {
    {kControlClass, kLabelId, WS_VISIBLE, 0, 10, 10, 100, 8, "Ostrel Version 1.0"},
    {kControlClass, kFieldId, WS_VISIBLE | WS_TABSTOP, 0, 10, 25, 100, 14, ""},
    {kControlClass, IDOK, WS_VISIBLE | WS_TABSTOP, 0, 150, 7, 50, 16, "OK"},
};
// The 235 by 55 size is in dialog units, which is why the first test expects a client width above
// 235 pixels.
const DialogTemplate kTemplate = {kTemplateId, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 0, 235, 55,
                                  "About", "MS Shell Dlg", 8, 400, kItems, std::size(kItems)};

// An empty CWnd subclass, enough for DDX_Control to attach the field's handle.
class CBoundControl : public CWnd {};

class CTestDialog : public CDialog {
public:
    // Built from the id only; DoModal finds the template in the registry filled in SetUp.
    CTestDialog() : CDialog(kTemplateId) {}
    std::function<void(CTestDialog&)> onInit;
    CBoundControl m_field;
    // Starts true, so a test expecting false only passes if OnInitDialog really saw the dialog
    // hidden.
    bool visibleAtInit = true;
    bool okCalled = false;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        // Binds m_field to the child with kFieldId; the first test checks that this has happened
        // by the time onInit runs.
        DDX_Control(dx, kFieldId, m_field);
    }
    BOOL OnInitDialog() override {
        // onInit runs after the base call and after visibility is recorded, so it sees the bound
        // field and a not-yet-shown dialog.
        CDialog::OnInitDialog();
        g_events.push_back("init");
        visibleAtInit = IsWindowVisible() != FALSE;
        if (onInit) onInit(*this);
        return TRUE;
    }
    void OnOK() override {
        okCalled = true;
        // The base OnOK ends the modal run with IDOK.
        CDialog::OnOK();
    }
};

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        headless = &InstallHeadlessBackend();
        WNDCLASS wc;
        wc.lpfnWndProc = &ControlProc;
        wc.lpszClassName = kControlClass;
        RegisterClass(&wc);
        RegisterDialogTemplate(&kTemplate);
        g_events.clear();
        g_controlMessages = 0;
        // Scripted shell dialogs answer message boxes and choosers without a display; TearDown
        // removes them before shutting the window layer down.
        scripted = &UseScriptedShellDialogs();
    }
    void TearDown() override {
        SetShellDialogs(nullptr);
        core::ShutdownWindowLayer();
    }
    // Runs `step` once the dialog's loop waits, then lets the loop go on.
    void WhenIdle(std::function<void(HWND dialog)> step) {
        // The done flag lives in the mutable lambda, so step runs on the first idle call only and
        // later calls return false; step receives shown, so onInit must have stored it by then.
        headless->SetIdleHandler([this, step, done = false]() mutable {
            if (done) return false;
            done = true;
            step(shown);
            return true;
        });
    }
    // An 800 by 600 visible top-level window of the control class, for dialogs that need an owner.
    HWND TopWindow(DWORD style = WS_POPUP | WS_VISIBLE) {
        return CreateWindowEx(0, kControlClass, "owner", style, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    }

    HeadlessBackend* headless = nullptr;
    ScriptedShellDialogs* scripted = nullptr;
    // Set by each test's onInit, since the dialog handle only exists inside DoModal.
    HWND shown = nullptr;
};

TEST_F(Dialogs, InitialisesBeforeShowingBindsControlsAndEndsOnEscape) {
    CTestDialog dlg;
    dlg.onInit = [&](CTestDialog& d) {
        shown = d.GetSafeHwnd();
        EXPECT_NE(d.m_field.GetSafeHwnd(), nullptr) << "DDX_Control bound the field by OnInitDialog";
        EXPECT_EQ(d.m_field.GetDlgCtrlID(), static_cast<int>(kFieldId));
        RECT r;
        d.GetClientRect(&r);
        EXPECT_GT(r.right, 235) << "dialog units are larger than pixels";
    };
    WhenIdle([&](HWND dialog) {
        EXPECT_TRUE(IsWindowVisible(dialog));
        // Escape ends the run with IDCANCEL.
        headless->TypeKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // OnInitDialog ran while the dialog was hidden; it was shown only afterwards, as the idle step
    // confirmed.
    EXPECT_FALSE(dlg.visibleAtInit);
    EXPECT_EQ(g_events, std::vector<std::string>{"init"});
    EXPECT_FALSE(IsWindow(shown)) << "the window goes when the modal run ends";
    // Ending the run also released m_field's binding.
    EXPECT_EQ(dlg.m_field.GetSafeHwnd(), nullptr);
}

TEST_F(Dialogs, EnterAndTheOkButtonEndWithOk) {
    CTestDialog dlg;
    dlg.onInit = [&](CTestDialog& d) { shown = d.GetSafeHwnd(); };
    // Return triggers the default action, which reaches the OnOK override.
    WhenIdle([&](HWND dialog) { headless->TypeKey(dialog, VK_RETURN); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.okCalled);

    // A second instance checks that a BN_CLICKED command from the OK button ends the run the same
    // way; SendMessage delivers it synchronously inside the idle step.
    CTestDialog again;
    again.onInit = [&](CTestDialog& d) { shown = d.GetSafeHwnd(); };
    WhenIdle([&](HWND dialog) {
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(again.DoModal(), IDOK);
}

// An About box of the built-in controls: a text and a default OK button, clicked.
const DialogItemTemplate kAboutItems[] = {
    {"Static", 1300, WS_VISIBLE | SS_NOPREFIX, 0, 40, 10, 119, 8, "Ostrel Version 1.0"},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 178, 7, 50, 16, "OK"},
};
const DialogTemplate kAbout = {4101, 0x80C800C8, 0, 0, 0, 235, 55, "About Ostrel", "MS Shell Dlg", 8, 400,
                               kAboutItems, std::size(kAboutItems)};

TEST_F(Dialogs, TheAboutBoxClosesWithItsOkButton) {
    RegisterDialogTemplate(&kAbout);
    // A plain CDialog sets no shown handle, so the idle step finds the dialog through
    // GetActiveWindow.
    CDialog about(4101);
    WhenIdle([&](HWND) {
        HWND dialog = GetActiveWindow();
        ASSERT_NE(dialog, nullptr);
        char text[64] = {};
        GetWindowText(GetDlgItem(dialog, 1300), text, sizeof text);
        EXPECT_STREQ(text, "Ostrel Version 1.0");
        RECT button, window;
        GetWindowRect(GetDlgItem(dialog, IDOK), &button);
        GetWindowRect(dialog, &window);
        // The button's centre is taken from screen rectangles and made relative to the dialog's
        // window rectangle before it is passed to Click.
        const POINT centre{(button.left + button.right) / 2 - window.left, (button.top + button.bottom) / 2 - window.top};
        headless->Click(dialog, centre);
    });
    EXPECT_EQ(about.DoModal(), IDOK);
}

TEST_F(Dialogs, CloseRequestEndsWithCancelAndDisablesTheOwnerMeanwhile) {
    HWND owner = TopWindow();
    CWnd ownerWnd;
    ownerWnd.Attach(owner);
    CTestDialog dlg;
    // With m_pParentWnd set, the attached window is the owner; it stays disabled for the run and
    // is enabled again afterwards.
    dlg.m_pParentWnd = &ownerWnd;
    dlg.onInit = [&](CTestDialog& d) { shown = d.GetSafeHwnd(); };
    WhenIdle([&](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(owner));
        // A close request from the backend ends the run as IDCANCEL.
        headless->RequestClose(dialog);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(IsWindow(owner));
    // Detach releases the handle from ownerWnd before the raw window is destroyed.
    ownerWnd.Detach();
    DestroyWindow(owner);
}

TEST_F(Dialogs, EndedInInitDialogItIsNeverShownAndTakesNothingMore) {
    CTestDialog dlg;
    dlg.onInit = [&](CTestDialog& d) {
        shown = d.GetSafeHwnd();
        ::PostMessage(GetDlgItem(shown, kLabelId), WM_USER + 7, 0, 0);
        // Ending inside OnInitDialog returns 42 without the dialog ever getting a native window,
        // and the message just posted to the label is dropped.
        d.EndDialog(42);
    };
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(headless->Native(shown), nullptr);
    // Pumping afterwards shows the posted message was discarded, not merely still queued.
    headless->Pump();
    EXPECT_EQ(g_controlMessages, 0);

    CTestDialog later;
    later.onInit = [&](CTestDialog& d) { shown = d.GetSafeHwnd(); };
    WhenIdle([&](HWND dialog) {
        HWND label = GetDlgItem(dialog, kLabelId);
        // SendMessage delivers IDCANCEL at once, so the PostMessage after it queues a message only
        // once the dialog has ended.
        CWnd::FromHandle(dialog)->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ::PostMessage(label, WM_USER + 7, 0, 0);
    });
    EXPECT_EQ(later.DoModal(), IDCANCEL);
    EXPECT_EQ(g_controlMessages, 0) << "a message queued after EndDialog is not dispatched";
}

TEST_F(Dialogs, MissingTemplateOrALoopThatGivesUpAnswersMinusOne) {
    CDialog missing(9999);
    // An id with no registered template fails with -1.
    EXPECT_EQ(missing.DoModal(), -1);
    CTestDialog idle;  // nothing ends it and the headless loop runs dry
    idle.onInit = [&](CTestDialog& d) { shown = d.GetSafeHwnd(); };
    // With no idle step, the headless loop runs out of work and DoModal gives up with -1,
    // destroying the dialog.
    EXPECT_EQ(idle.DoModal(), -1);
    EXPECT_FALSE(IsWindow(shown));
}

TEST_F(Dialogs, TabMovesTheFocusAmongTabStops) {
    CTestDialog dlg;
    std::vector<int> focused;
    dlg.onInit = [&](CTestDialog& d) { shown = d.GetSafeHwnd(); };
    WhenIdle([&](HWND dialog) {
        // Focus starts on the field, the first tab stop; Tab moves to OK, then wraps back to the
        // field. Pump lets each key take effect before focus is read.
        focused.push_back(GetDlgCtrlID(GetFocus()));
        headless->TypeKey(dialog, VK_TAB);
        headless->Pump();
        focused.push_back(GetDlgCtrlID(GetFocus()));
        headless->TypeKey(dialog, VK_TAB);
        headless->Pump();
        focused.push_back(GetDlgCtrlID(GetFocus()));
        headless->TypeKey(dialog, VK_ESCAPE);
    });
    dlg.DoModal();
    EXPECT_EQ(focused, (std::vector<int>{static_cast<int>(kFieldId), IDOK, static_cast<int>(kFieldId)}));
}

// The folder dialog's callback, as the player writes it: preselect the saved folder.
int PreselectCallback(HWND hwnd, UINT message, LPARAM, LPARAM data) {
    // On BFFM_INITIALIZED the callback sends the folder carried in BROWSEINFO's lParam as the
    // selection.
    if (message == BFFM_INITIALIZED)
        ::SendMessage(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(reinterpret_cast<const char*>(data)));
    return 0;
}

TEST_F(Dialogs, FolderBrowserPreselectsAnswersAndFreesThroughTheShellAllocator) {
    HWND owner = TopWindow();
    const char* saved = "/media/card/DCIM";
    BROWSEINFO bi;
    bi.hwndOwner = owner;
    bi.lpszTitle = "Please select a video folder:";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = &PreselectCallback;
    bi.lParam = reinterpret_cast<LPARAM>(saved);

    // An answer is queued before the call that consumes it.
    scripted->AnswerFolder("/media/card/路径");
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&bi);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(scripted->folderRequests.size(), 1u);
    EXPECT_EQ(scripted->folderRequests[0].prompt, "Please select a video folder:");
    // The recorded initial folder equals the one the callback preselected.
    EXPECT_EQ(scripted->folderRequests[0].initialFolder, saved);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(list, path));
    EXPECT_STREQ(path, "/media/card/路径");
    IMalloc* allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), 0);
    // The list is freed through the shell allocator, and afterwards the path query refuses it.
    allocator->Free(list);
    EXPECT_FALSE(SHGetPathFromIDList(list, path)) << "a freed list is refused";

    scripted->AnswerFolder(std::nullopt);
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr) << "cancel gives nothing";
    // A path ten bytes past MAX_PATH still yields a list, but converting it fails instead of
    // truncating; the list still has to be freed.
    scripted->AnswerFolder(std::string(MAX_PATH + 10, 'x'));
    PIDLIST_ABSOLUTE longList = SHBrowseForFolder(&bi);
    EXPECT_FALSE(SHGetPathFromIDList(longList, path)) << "a path that does not fit is refused, not cut";
    allocator->Free(longList);
    // The owner is enabled again after the browses.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, SaveDialogPassesNameFilterAndOverwriteConfirmation) {
    // A save dialog (FALSE) with a default name, overwrite prompting and a one-entry filter
    // string.
    CFileDialog dlg(FALSE, nullptr, "default.bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Bitmap Files(*.bmp)|*.bmp||");
    scripted->AnswerSave("/home/u/snap");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), "/home/u/snap");
    ASSERT_EQ(scripted->saveRequests.size(), 1u);
    const SaveRequest& r = scripted->saveRequests[0];
    EXPECT_EQ(r.defaultName, "default.bmp");
    EXPECT_TRUE(r.confirmOverwrite);
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].name, "Bitmap Files(*.bmp)");
    EXPECT_EQ(r.filters[0].patterns, std::vector<std::string>{"*.bmp"});
    // With nothing queued, DoModal cancels and the path from the earlier run is cleared.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "nothing scripted: cancelled";
    EXPECT_EQ(dlg.GetPathName(), "");

    // With default extension bmp, an answer without one gets .bmp appended; without
    // OFN_OVERWRITEPROMPT, confirmOverwrite stays false.
    CFileDialog withExtension(FALSE, "bmp", nullptr, 0, nullptr);
    scripted->AnswerSave("/tmp/frame");
    withExtension.DoModal();
    EXPECT_EQ(withExtension.GetPathName(), "/tmp/frame.bmp");
    EXPECT_FALSE(scripted->saveRequests.back().confirmOverwrite);
}

TEST_F(Dialogs, MessageBoxesReportWhatTheyShowAndAnswerAsScripted) {
    // With nothing queued, an OK-only box answers IDOK.
    EXPECT_EQ(MessageBox(nullptr, "No Position Data!", "Ostrel", MB_OK), IDOK);
    scripted->AnswerMessage(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Really?", "Q", MB_YESNO), IDNO);
    // The queued IDNO is used once; the next YES/NO box, unscripted, answers IDYES.
    EXPECT_EQ(MessageBox(nullptr, "Again?", "Q", MB_YESNO), IDYES);
    // Every box is recorded, including the unscripted first one.
    ASSERT_EQ(scripted->messageRequests.size(), 3u);
    EXPECT_EQ(scripted->messageRequests[0].text, "No Position Data!");
    EXPECT_EQ(scripted->messageRequests[0].caption, "Ostrel");
}

// Scripted answers come only from an explicit call, never from the backend
// in use: with neither installed dialogs nor a display, asking is fatal.
TEST_F(Dialogs, WithoutInstalledDialogsOrADisplayAShellDialogIsAFatalError) {
    SetShellDialogs(nullptr);
    // The threadsafe style re-executes the test binary for each death check instead of forking the
    // current process state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(MessageBox(nullptr, "Really?", "Q", MB_YESNO), "no dialogs installed");
    CFileDialog save(FALSE, nullptr, "default.bmp", OFN_OVERWRITEPROMPT, nullptr);
    EXPECT_DEATH(save.DoModal(), "no dialogs installed");
}

TEST(FileFilter, ParsesTheFrameworkFilterText) {
    // Entries are name|patterns, with patterns split on ';'; the empty entry at '||' ends the
    // list, so the text after it is ignored.
    const auto filters = ParseFileFilter("Bitmaps|*.bmp;*.dib|All files|*.*||ignored|*.x");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.bmp", "*.dib"}));
    EXPECT_EQ(filters[1].name, "All files");
    EXPECT_TRUE(ParseFileFilter(nullptr).empty());
    // Only separators, or a name with no patterns, gives no filters.
    EXPECT_TRUE(ParseFileFilter("|||").empty());
    EXPECT_TRUE(ParseFileFilter("Name only").empty());
}

}  // namespace
}  // namespace ostrel::ui::test

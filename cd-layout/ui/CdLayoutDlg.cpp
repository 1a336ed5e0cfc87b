/*
 * Runs the main dialog. OnInitDialog attaches the controls and reads the settings file, and it
 * ends the dialog at once if cindrel.exe is not in the start directory. The button, menu and mouse
 * handlers edit the layout tree and then call UpdateSizeDisplay, which rebuilds the layout,
 * refreshes the estimate texts and repaints the drawn face. The tree reports its own changes by
 * posting WM_KEYUP with a marker, which OnMessage routes to OnKeyUp. Write ISO checks the layout,
 * the tool and any existing image before it starts the tool and follows it in the progress dialog;
 * the settings are written back on WM_DESTROY.
 */
#include "ui/CdLayoutDlg.h"

#include <shlobj.h>
#include <windowsx.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/FaceGeometry.h"
#include "core/GuiSettings.h"
#include "core/ImageBuild.h"
#include "mfc/FolderBrowser.h"
#include "mfc/Gdi.h"
#include "mfc/MessageBox.h"
#include "ui/AnsiNames.h"
#include "ui/DiskFiles.h"
#include "ui/FolderName.h"
#include "ui/MFileDialog.h"
#include "ui/resource.h"

namespace {

// Far more than the settings file's two short lines ever hold.
constexpr std::size_t kSettingsReadLimit = 64 * 1024;

// The first call asks for the size including the terminator, and the second returns the length
// without it, so got < needed drops the terminator: for C:\tools, needed is 9 and got is 8. A
// failure or a directory that grew between the calls gives an empty string.
std::string CurrentDirectory() {
  const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
  std::string directory(needed, '\0');
  const DWORD got = ::GetCurrentDirectoryA(needed, directory.data());
  directory.resize(got < needed ? got : 0);
  return directory;
}

}  // namespace

CAboutDlg::CAboutDlg() : mfc::CDialog(IDD_ABOUTBOX) {}

// The icon is loaded shared at the default size, so the system owns it and it is not destroyed
// here.
CCdLayoutDlg::CCdLayoutDlg(mfc::CWnd* parent)
    : mfc::CDialog(IDD_CDLAYOUT_DIALOG, parent),
      m_hIcon(static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON,
                                              0, 0, LR_DEFAULTSIZE | LR_SHARED))),
      m_progress(this) {}

// Binds each control member to its child window; this must run before OnInitDialog touches any of
// these controls.
void CCdLayoutDlg::DoDataExchange() {
  m_form2ExtEdit.Attach(GetDlgItem(IDC_FORM2_EXTENSION));
  m_imageNameEdit.Attach(GetDlgItem(IDC_IMAGE_NAME));
  m_volumeNameEdit.Attach(GetDlgItem(IDC_VOLUME_NAME));
  m_viewPrompt.Attach(GetDlgItem(IDC_VIEW_PROMPT));
  m_keepExtension.Attach(GetDlgItem(IDC_KEEP_EXTENSION));
  m_singleTrack.Attach(GetDlgItem(IDC_SINGLE_TRACK));
  m_isoLevel.Attach(GetDlgItem(IDC_ISO_LEVEL));
  m_infoSize.Attach(GetDlgItem(IDC_INFO_SIZE));
  m_infoTime.Attach(GetDlgItem(IDC_INFO_TIME));
  m_infoData.Attach(GetDlgItem(IDC_INFO_DATA));
  m_imageFormat.Attach(GetDlgItem(IDC_IMAGE_FORMAT));
  m_pathEdit.Attach(GetDlgItem(IDC_REAL_PATH));
  m_removeButton.Attach(GetDlgItem(IDC_REMOVE));
}

BOOL CCdLayoutDlg::OnInitDialog() {
  DoDataExchange();
  // The tree posts its change notifications to this window, so the owner is set before anything
  // can change the tree.
  m_tree.SetOwnerWindow(m_hWnd);
  m_barWidth = 0;
  m_statusMode = cdlayout::kStatusTime;
  m_imageFormatIndex = 0;
  m_alwaysOnTop = 0;
  m_statusText.clear();

  SetUpSystemMenu();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  // The set-up is skipped when the member already has a window, so the control is subclassed only
  // once.
  if (m_tree.GetSafeHwnd() == nullptr && m_tree.SubclassDlgItem(IDC_LAYOUT_TREE, m_hWnd)) {
    m_tree.InitTree();
    m_tree.SetPathEdit(&m_pathEdit);
    m_tree.SetRemoveButton(&m_removeButton);
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  }
  m_progress.SetNotRunning();
  m_tree.SetHint(true);
  // The Form2 extension field accepts at most four characters.
  m_form2ExtEdit.LimitText(4);

  // Taken before ReadSettingsFile, which passes it to ParseGuiSettings, and before the settings
  // and tool paths are built from it.
  m_startDirectory = CurrentDirectory();
  ReadSettingsFile();
  // Only the exact value 1 turns the topmost style on.
  if (m_alwaysOnTop == 1) SetAlwaysOnTop(true);

  // m_cdLimitIndex comes from the settings just read and is used directly as an index into
  // kCdLimitMinutes.
  m_cdLimitMinutes = cdlayout::kCdLimitMinutes[static_cast<std::size_t>(m_cdLimitIndex)];
  m_overLimit = false;

  m_isoLevel.AddString("ASCII");
  m_isoLevel.AddString("ISO Level 1");
  m_isoLevel.AddString("ISO Level 2");
  m_isoLevel.SelectString("ASCII");
  m_imageFormat.AddString("BIN/CUE");
  m_imageFormat.AddString("CloneCD");
  // CloneCD is shown only when the saved index is 1; any other saved value shows BIN/CUE.
  m_imageFormat.SelectString(m_imageFormatIndex == 1 ? "CloneCD" : "BIN/CUE");

  m_settingsPath = m_startDirectory + "\\" + cdlayout::kSettingsFileName;
  m_toolPath = m_startDirectory + "\\cindrel.exe";
  // Without the tool the dialog closes before it is shown, and m_toolMissing makes OnDestroy skip
  // writing the settings file.
  if (!FileExists(m_toolPath)) {
    mfc::ShowMessageBox("Cannot find cindrel.exe\n\nPlease put it in the same folder of GUI.");
    m_toolMissing = true;
    EndDialog(0);  // the program ends before the dialog is shown
    return TRUE;
  }

  m_volumeNameEdit.SetWindowText("CINDREL");
  m_form2ExtEdit.SetWindowText("dat");
  m_tree.RedrawWindow();
  // The first recompute fills the estimate texts and the drawn face for the empty tree.
  UpdateSizeDisplay();
  RedrawWindow();
  return TRUE;
}

// The five inserted entries put Always On Top at position 0, which SetAlwaysOnTop relies on when
// it updates the check mark.
void CCdLayoutDlg::SetUpSystemMenu() {
  m_systemMenu = ::GetSystemMenu(m_hWnd, FALSE);
  if (m_systemMenu == nullptr) return;
  char about[256] = {};
  // If the About string cannot be loaded, none of the menu changes are made.
  if (::LoadStringA(::GetModuleHandleA(nullptr), IDS_ABOUTBOX, about, sizeof about) <= 0) return;
  // The dialog cannot be sized or maximised.
  ::DeleteMenu(m_systemMenu, SC_SIZE, MF_BYCOMMAND);
  ::DeleteMenu(m_systemMenu, SC_MAXIMIZE, MF_BYCOMMAND);
  ::InsertMenuA(m_systemMenu, 0, MF_BYPOSITION | MF_STRING, IDM_ALWAYS_ON_TOP, "Always On Top");
  ::InsertMenuA(m_systemMenu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  ::InsertMenuA(m_systemMenu, 2, MF_BYPOSITION | MF_STRING, IDM_LOAD_STRUCTURE, "Load Structure");
  ::InsertMenuA(m_systemMenu, 3, MF_BYPOSITION | MF_STRING, IDM_SAVE_STRUCTURE, "Save Structure");
  ::InsertMenuA(m_systemMenu, 4, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(m_systemMenu, MF_STRING, IDM_ABOUTBOX, about);
}

// Reads at most kSettingsReadLimit bytes; when the file is absent, ParseGuiSettings receives an
// empty text.
void CCdLayoutDlg::ReadSettingsFile() {
  std::string text;
  if (File file{std::fopen(cdlayout::kSettingsFileName, "r")}) {
    text.resize(kSettingsReadLimit);
    // The second resize trims the buffer to the number of bytes fread actually read.
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  }
  const cdlayout::GuiSettings settings = cdlayout::ParseGuiSettings(text, m_startDirectory);
  m_imageNameEdit.SetWindowText(settings.imageName);
  // The saved name, not the edit's later text, is what WriteSettingsFile stores.
  m_savedImageName = settings.imageName;
  m_viewPrompt.SetCheck(settings.viewPrompt ? BST_CHECKED : BST_UNCHECKED);
  m_keepExtension.SetCheck(settings.keepExtension ? BST_CHECKED : BST_UNCHECKED);
  m_singleTrack.SetCheck(settings.singleTrack ? BST_CHECKED : BST_UNCHECKED);
  m_cdLimitIndex = settings.cdLimitIndex;
  m_imageFormatIndex = settings.imageFormatIndex;
  m_alwaysOnTop = settings.alwaysOnTop;
}

// Stores the last saved image name, the three check boxes, the CD limit, the format selection
// folded to 0 or 1, and the topmost state.
void CCdLayoutDlg::WriteSettingsFile() const {
  cdlayout::GuiSettings settings;
  settings.imageName = m_savedImageName;
  settings.viewPrompt = m_viewPrompt.GetCheck() == BST_CHECKED;
  settings.keepExtension = m_keepExtension.GetCheck() == BST_CHECKED;
  settings.singleTrack = m_singleTrack.GetCheck() == BST_CHECKED;
  settings.cdLimitIndex = m_cdLimitIndex;
  // Any selection other than CloneCD, including no selection (-1), is saved as 0.
  settings.imageFormatIndex = m_imageFormat.GetCurSel() == 1 ? 1 : 0;
  settings.alwaysOnTop = m_alwaysOnTop;
  // A settings file that cannot be written is left as it is, without a message.
  File file(std::fopen(m_settingsPath.c_str(), "w"));
  if (!file) return;
  const std::string text = cdlayout::FormatGuiSettings(settings);
  std::fwrite(text.data(), 1, text.size(), file.get());
}

// Reads the controls at the moment of the call, so a build sees what is on screen; a combo index
// is -1 when nothing is selected.
cdlayout::LayoutSettings CCdLayoutDlg::ReadSettings() const {
  cdlayout::LayoutSettings settings;
  settings.imageName = m_imageNameEdit.GetWindowText();
  settings.volumeName = m_volumeNameEdit.GetWindowText();
  settings.form2Extension = m_form2ExtEdit.GetWindowText();
  settings.keepExtension = m_keepExtension.GetCheck() == BST_CHECKED;
  settings.singleTrack = m_singleTrack.GetCheck() == BST_CHECKED;
  settings.imageFormatIndex = m_imageFormat.GetCurSel();
  settings.isoLevelIndex = m_isoLevel.GetCurSel();
  return settings;
}

// Returns a snapshot by value, because OnPaint lets the drawing change its barWidth.
FaceState CCdLayoutDlg::Face() const { return {m_statusText, m_barWidth, m_overLimit, m_cdLimitIndex}; }

void CCdLayoutDlg::UpdateSizeDisplay() {
  // A message box of the build runs a message loop that may deliver queued notifications; the
  // build reads the tree as it is now, so they need no recompute of their own.
  const cdlayout::ReentryGuard::Scope scope(m_recompute);
  // A nested call made while a build is running returns at once.
  if (!scope.entered()) return;
  // File sizes come through m_fileSize, which SetFileSizeLookup can replace.
  const cdlayout::BuildResult built = BuildLayout(m_tree, *this, m_fileSize);
  // A refusal (a value, or a layout too large for the option string) is told once, when it
  // comes: recomputes follow every key press in the tree. The actions that need the string
  // refuse with it each time. A missing file is told on every recompute.
  const bool newRefusal = !built.refusal.empty() && built.refusal != m_toldRefusal;
  m_toldRefusal = built.refusal;
  if (newRefusal) mfc::ShowMessageBox(built.refusal);
  if (!built.missingPath.empty()) mfc::ShowMessageBox("Cannot find " + built.missingPath);
  m_counters = built.counters;
  const cdlayout::Estimate estimate =
      cdlayout::ComputeEstimate(m_counters, m_singleTrack.GetCheck() == BST_CHECKED, m_cdLimitMinutes);
  m_barWidth = estimate.barWidth;
  m_statusText = cdlayout::StatusText(estimate, m_statusMode);
  m_infoSize.SetWindowText(cdlayout::EstimatedSizeText(estimate));
  m_infoTime.SetWindowText(cdlayout::TimeAndLimitText(estimate, m_cdLimitMinutes));
  m_infoData.SetWindowText(cdlayout::DataWrittenText(estimate));
  m_overLimit = estimate.overLimit;
  // Repaints the dialog so that OnPaint draws the new bar and status text.
  RedrawWindow();
}

// The counters are cleared before the load, and the recompute then reads the loaded tree.
void CCdLayoutDlg::LoadStructureAndRecompute() {
  m_counters = {};
  LoadStructure(m_tree, *this);
  UpdateSizeDisplay();
}

// A real key release decodes to nothing and is ignored here; OnMessage still returns false for it.
void CCdLayoutDlg::OnKeyUp(WPARAM wParam, LPARAM lParam) {
  const auto notification = cdlayout::DecodeTreeNotification(wParam, lParam);
  if (!notification) return;
  switch (*notification) {
    case cdlayout::TREE_NOTIFY_CHANGED:
      UpdateSizeDisplay();
      break;
    case cdlayout::TREE_NOTIFY_SAVE:
      SaveStructure(m_tree, *this, m_fileSize);
      break;
    case cdlayout::TREE_NOTIFY_LOAD:
      LoadStructureAndRecompute();
      break;
  }
}

// While the window is minimised, the icon is centred in the client area: a 32-pixel icon in a
// 36-pixel-wide client sits at x = (36 - 32 + 1) / 2 = 2.
void CCdLayoutDlg::OnPaint() {
  const mfc::CPaintDC paint(m_hWnd);
  if (::IsIconic(m_hWnd)) {
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.Get()), 0);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int x = (client.right - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(paint.Get(), x, y, m_hIcon);
    return;
  }
  // The face is drawn in design coordinates, which FaceScale maps onto the window's actual size.
  FaceState face = Face();
  FaceScale::Of(m_hWnd).Apply(paint.Get());
  DrawDialogFace(paint.Get(), face);
  m_barWidth = face.barWidth;  // past the limit the bar stays cut to 480
}

// Clicks are mapped back to design coordinates so that the hit tests match the drawn face at any
// scale. The status box cycles the status mode, and the CD bar cycles the CD limit.
void CCdLayoutDlg::OnLButtonUp(POINT pixels) {
  const POINT point = FaceScale::Of(m_hWnd).ToDesign(pixels);
  if (cdlayout::HitsStatusBox(point.x, point.y)) {
    m_statusMode = cdlayout::NextStatusMode(m_statusMode);
    UpdateSizeDisplay();
  }
  if (cdlayout::HitsCdBar(point.x, point.y)) {
    m_cdLimitIndex = cdlayout::NextCdLimitIndex(m_cdLimitIndex);
    m_cdLimitMinutes = cdlayout::kCdLimitMinutes[static_cast<std::size_t>(m_cdLimitIndex)];
    UpdateSizeDisplay();
  }
}

// Updates the z-order, the saved state and the menu check mark together.
void CCdLayoutDlg::SetAlwaysOnTop(bool onTop) {
  ::SetWindowPos(m_hWnd, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_alwaysOnTop = onTop ? 1 : 0;
  if (m_systemMenu != nullptr) {
    ::ModifyMenuA(m_systemMenu, 0, MF_BYPOSITION | MF_STRING | (onTop ? MF_CHECKED : MF_UNCHECKED), IDM_ALWAYS_ON_TOP,
                  "Always On Top");
  }
}

bool CCdLayoutDlg::OnSysCommand(UINT id) {
  // Windows reserves the low four bits of system command ids, so they are masked off before
  // comparing with the About id.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
    return true;
  }
  switch (id) {
    case IDM_LOAD_STRUCTURE:
      LoadStructureAndRecompute();
      return true;
    case IDM_SAVE_STRUCTURE:
      SaveStructure(m_tree, *this, m_fileSize);
      return true;
    case IDM_ALWAYS_ON_TOP:
      // A value of 0 turns the style on; any other value turns it off.
      SetAlwaysOnTop(m_alwaysOnTop == 0);
      return true;
    default:
      // Returning false leaves the standard system commands, such as move, minimise and close, to
      // default handling.
      return false;
  }
}

void CCdLayoutDlg::OnDestroy() {
  // Saves the state of the controls as the dialog closes.
  if (!m_toolMissing) WriteSettingsFile();
}

// A message answered here returns true with *result set; every other message returns false.
bool CCdLayoutDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_KEYUP:
      OnKeyUp(wParam, lParam);
      return false;
    case WM_PAINT:
      OnPaint();
      *result = 0;
      return true;
    // Supplies the icon shown while a minimised window is dragged.
    case WM_QUERYDRAGICON:
      *result = reinterpret_cast<LRESULT>(m_hIcon);
      return true;
    case WM_LBUTTONUP:
      OnLButtonUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return false;
    case WM_SYSCOMMAND:
      *result = 0;
      return OnSysCommand(static_cast<UINT>(wParam));
    case WM_DESTROY:
      OnDestroy();
      return false;
    default:
      return false;
  }
}

// Adds the chosen paths at the root in one quiet scope, so the tree redraws once, and marks each
// as Form2 when asked. Paths with no exact ANSI form are refused in one message. The recompute and
// the hint clearing run even when the dialog is cancelled.
void CCdLayoutDlg::AddChosenFiles(const char* title, const char* filter, bool form2) {
  CMFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, filter,
                      nullptr);
  dialog.SetTitle(title);
  dialog.AllocFileBuffer(10000);
  if (dialog.DoModal() == IDOK) {
    const std::vector<std::string> paths = AnsiNamesTellingTheOthers(dialog.GetPathNames());
    m_tree.BeginOperation();
    // Redraw stays off for the whole batch and comes back when quiet goes out of scope.
    const CDropTreeCtrl::QuietScope quiet(m_tree);
    for (const std::string& path : paths) {
      const HTREEITEM item = m_tree.AddItem(path, nullptr, true);
      if (item == nullptr) continue;  // not found or no room: nothing was added
      if (form2) m_tree.SetForm2(item, true);
      m_tree.SelectItem(item);
    }
  }
  m_tree.SetHint(false);
  UpdateSizeDisplay();
  m_tree.RedrawWindow();
}

// This browse style is the one that needs the COM set-up done in InitInstance.
void CCdLayoutDlg::OnBnClickedAddFolder() {
  m_tree.SetHint(false);
  m_tree.RedrawWindow();
  BROWSEINFOW browse{};
  browse.ulFlags = BIF_NEWDIALOGSTYLE;
  // A drive root (a letter, a colon and a backslash) adds nothing.
  if (const std::optional<std::wstring> chosen = mfc::BrowseForFolder(browse); chosen && chosen->size() > 3) {
    // Holds at most one path: the chosen folder, or nothing when its name has no exact ANSI form.
    for (const std::string& path : AnsiNamesTellingTheOthers({*chosen})) {
      m_tree.BeginOperation();
      // AddItem lists the folder recursively. On failure it returns the null parent, and selecting
      // null clears the selection.
      m_tree.SelectItem(m_tree.AddItem(path, nullptr, true));
    }
  }
  m_tree.SetHint(false);
  UpdateSizeDisplay();
}

// A named folder that does not come from disk is added at the end of the root; when the layout is
// full, nothing is added.
void CCdLayoutDlg::OnBnClickedMakeFolder() {
  m_tree.SetHint(false);
  m_tree.RedrawWindow();
  CFolderName prompt;
  if (prompt.DoModal() == IDOK) {
    m_tree.BeginOperation();
    m_tree.AddItem(prompt.Name(), nullptr, false);
  }
  m_tree.SetHint(false);
  UpdateSizeDisplay();
  m_tree.RedrawWindow();
}

void CCdLayoutDlg::OnBnClickedRemove() {
  // With nothing selected nothing is removed.
  m_tree.RemoveItem(m_tree.GetSelectedItem());
  m_tree.SetFocus();
  UpdateSizeDisplay();
}

void CCdLayoutDlg::OnBnClickedSetForm2() {
  if (const HTREEITEM selected = m_tree.GetSelectedItem()) {
    // A file is flipped on its own; a folder asks first and then sets every file beneath it.
    m_tree.ToggleForm2(selected);
    m_tree.SetFocus();
    m_tree.SelectItem(selected);
  }
  UpdateSizeDisplay();
}

// The edit shows the full chosen path, but the saved copy is cut to one less than
// kSettingsNameLimit characters.
void CCdLayoutDlg::OnBnClickedImageName() {
  CMFileDialog dialog(false, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      "Write a name WITHOUT EXTENSION|*.*||", nullptr);
  if (dialog.DoModal() != IDOK) return;
  const std::vector<std::string> chosen = AnsiNamesTellingTheOthers({dialog.GetPathName()});
  if (chosen.empty()) return;
  m_imageNameEdit.SetWindowText(chosen.front());
  m_savedImageName = m_imageNameEdit.GetWindowText().substr(0, cdlayout::kSettingsNameLimit - 1);
}

void CCdLayoutDlg::OnBnClickedWriteIso() {
  // The layout is checked first, so that an existing image is never touched for a build that
  // cannot start.
  const cdlayout::LayoutSettings settings = ReadSettings();
  // The command line is built from the tree as it is now, not from the last recompute.
  const cdlayout::BuildResult built = BuildCommandLine(m_tree, *this, m_fileSize);
  m_counters = built.counters;
  // A failed build stops here, before the existing image is touched.
  if (!built.ok()) return;
  if (const auto refusal = cdlayout::CommandLineRefusal(built.options)) {
    mfc::ShowMessageBox(*refusal);
    return;
  }
  // Checked again because the tool may have gone since the dialog started.
  if (!FileExists(m_toolPath)) {
    mfc::ShowMessageBox(cdlayout::kToolMissingMessage);
    return;
  }

  const std::string imagePath = cdlayout::ImageFileName(settings.imageName, settings.imageFormatIndex);
  // The image exists and can be read, so the user is asked before it is replaced.
  if (OpensForReading(imagePath)) {
    if (mfc::ShowMessageBox("This image already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) !=
        IDYES) {
      return;
    }
    // Writable without emptying it yet: the tool writes it afresh once started.
    const HANDLE image = ::CreateFileA(imagePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (image == INVALID_HANDLE_VALUE) {
      mfc::ShowMessageBox("Cannot write image");
      return;
    }
    ::CloseHandle(image);
  }
  ::DeleteFileA(imagePath.c_str());

  // Start returns 0 on success and a system error code otherwise.
  if (const DWORD error = m_toolProcess.Start(m_toolPath, built.options, m_viewPrompt.GetCheck() == BST_CHECKED)) {
    // The message can tell a tool that is gone apart from one that failed to start.
    mfc::ShowMessageBox(cdlayout::ToolNotStartedMessage(FileExists(m_toolPath), error, SystemErrorText(error)));
    return;
  }
  // The progress dialog follows the process and the image file, and takes its expected size from
  // the data total.
  m_progress.Follow(m_toolProcess.Handle(), m_toolProcess.ProcessId(),
                    cdlayout::ExpectedMegabytes(m_counters.dataSizeKB), imagePath);
  // Modal: the main dialog waits until the progress dialog closes.
  m_progress.DoModal();
}

// Only button clicks are handled here; other notifications and unknown ids go to the base dialog.
bool CCdLayoutDlg::OnCommand(UINT id, UINT code, HWND control) {
  if (code != BN_CLICKED) return mfc::CDialog::OnCommand(id, code, control);
  switch (id) {
    case IDC_ADD_FILES:
      AddChosenFiles("Open Files (Form1)", nullptr, false);
      return true;
    case IDC_ADD_MEDIA_FILES:
      AddChosenFiles("Open Video/Audio Files (Form2)",
                     "Video (ogm; avi; mpg; mpeg; rm; rmvb)|*.ogm;*.avi;*.mpg;*.mpeg;*.rm;*.rmvb|"
                     "Audio (ogg; mp3; wav; ac3)|*.ogg;*.mp3;*.wav;*.ac3;|All Files (*.*)|*.*||",
                     true);
      return true;
    case IDC_ADD_FOLDER:
      OnBnClickedAddFolder();
      return true;
    case IDC_MAKE_FOLDER:
      OnBnClickedMakeFolder();
      return true;
    case IDC_REMOVE:
      OnBnClickedRemove();
      return true;
    case IDC_SET_FORM2:
      OnBnClickedSetForm2();
      return true;
    // The single-track setting changes the estimate, so a click recomputes.
    case IDC_SINGLE_TRACK:
      UpdateSizeDisplay();
      return true;
    case IDC_IMAGE_NAME_BROWSE:
      OnBnClickedImageName();
      return true;
    case IDC_VIEW_CMD_LINE:
      ViewCommandLine(m_tree, *this, m_fileSize);
      return true;
    case IDC_GENERATE_BATCH:
      GenerateBatch(m_tree, *this, m_fileSize);
      return true;
    default:
      return mfc::CDialog::OnCommand(id, code, control);
  }
}

/*
 * Hosts the layout tree alone in a modeless dialog for the tests. The tree is wired to the path
 * edit and the Remove button, and the dialog records every key release it receives.
 */
#include "TreeTestHost.h"

#include "TreeTestHostIds.h"
#include "mfc/WinApp.h"
#include "ui/resource.h"

TreeTestHost::TreeTestHost() : mfc::CDialog(IDD_TREE_TEST_HOST) {}

bool TreeTestHost::Open() {
  mfc::InitCommonControlsForDialogs();
  if (!Create(nullptr)) return false;
  ::ShowWindow(m_hWnd, SW_SHOW);
  PumpMessages();
  return true;
}

BOOL TreeTestHost::OnInitDialog() {
  pathEdit.Attach(GetDlgItem(IDC_REAL_PATH));
  removeButton.Attach(GetDlgItem(IDC_REMOVE));
  tree.SetOwnerWindow(m_hWnd);
  if (tree.SubclassDlgItem(IDC_LAYOUT_TREE, m_hWnd)) {
    tree.InitTree();
    tree.SetPathEdit(&pathEdit);
    tree.SetRemoveButton(&removeButton);
    tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  }
  tree.SetHint(true);
  return TRUE;
}

bool TreeTestHost::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
  // Returning false leaves every message, WM_KEYUP included, to the default handling. The pair is
  // only recorded.
  if (msg == WM_KEYUP) keyUps.emplace_back(wParam, lParam);
  return false;
}

// Dispatches only what is already queued and returns once the queue is empty. It never waits for
// new messages.
void PumpMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

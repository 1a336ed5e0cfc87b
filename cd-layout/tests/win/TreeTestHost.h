#pragma once
// A modeless dialog that owns a layout tree the way the main dialog does, and records the tree's
// notifications.

#include <utility>
#include <vector>

#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "ui/DropTreeCtrl.h"

class TreeTestHost : public mfc::CDialog {
 public:
  TreeTestHost();
  bool Open();  // creates and shows the dialog, sets the tree up

  CDropTreeCtrl tree;
  mfc::CEdit pathEdit;
  mfc::CButton removeButton;
  std::vector<std::pair<WPARAM, LPARAM>> keyUps;  // every WM_KEYUP received

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Delivers every message waiting for this thread.
void PumpMessages();

// TPropForm: the track properties dialog, created at start-up after the main window.
#pragma once

#include "vcl/Vcl.h"

namespace tovex {

class TPropForm : public vcl::Form {
 public:
  explicit TPropForm(vcl::Form& mainForm);
  void FormCreate();
};

}  // namespace tovex

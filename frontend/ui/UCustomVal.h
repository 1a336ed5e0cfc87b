// TCustomVal: the custom split value dialog of the creation page, created at start-up.
#pragma once

#include "vcl/Vcl.h"

namespace tovex {

class TMainForm;

class TCustomVal : public vcl::Form {
 public:
  explicit TCustomVal(TMainForm& mainForm);
  void FormCreate();
  void edCustomValKeyPress(wchar_t& key);
  void btCustomValClick();

  vcl::GroupBox gbCustomVal;
  vcl::Edit edCustomVal;
  vcl::Button btCustomVal;

 private:
  TMainForm& mainForm_;
};

}  // namespace tovex

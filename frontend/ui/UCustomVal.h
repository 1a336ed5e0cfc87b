// TCustomVal: the custom split value dialog of the creation page, created at start-up.
#pragma once

#include "vcl/Vcl.h"

namespace tovex {

class TCustomVal : public vcl::Form {
 public:
  explicit TCustomVal(vcl::Form& mainForm);
  void FormCreate();

  vcl::GroupBox gbCustomVal;
  vcl::Edit edCustomVal;
  vcl::Button btCustomVal;
};

}  // namespace tovex

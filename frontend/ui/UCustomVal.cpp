#include "ui/UCustomVal.h"

#include "ui/SystemInfo.h"

namespace tovex {

TCustomVal::TCustomVal(vcl::Form& mainForm) {
  CreateFormForClient(L"CustomVal", L"", 241, 72, &mainForm, true);
  gbCustomVal.Create(this, L"gbCustomVal", {6, 4, 229, 62}, L"Enter your Custom Value Here");
  edCustomVal.Create(&gbCustomVal, L"edCustomVal", {12, 24, 120, 22});
  btCustomVal.Create(&gbCustomVal, L"btCustomVal", {142, 22, 75, 25}, L"&OK");
  FormCreate();
}

void TCustomVal::FormCreate() {
  if (IsVistaOrLater()) ApplyVistaFont(*this);
}

}  // namespace tovex

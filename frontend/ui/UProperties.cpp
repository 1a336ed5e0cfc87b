#include "ui/UProperties.h"

#include "ui/SystemInfo.h"

namespace tovex {

TPropForm::TPropForm(vcl::Form& mainForm) {
  CreateFormForClient(L"PropForm", L"Properties", 567, 390, &mainForm, false);
  FormCreate();
}

void TPropForm::FormCreate() {
  if (IsVistaOrLater()) ApplyVistaFont(*this);
}

}  // namespace tovex

// The one window of LarkinGUI: a DAT file and a destination file, handed to the Larkin tool.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Kol.h"

class TConvertForm {
 public:
  kol::Form* Form = nullptr;
  kol::Control* LabelDatFile = nullptr;
  kol::Control* EditDatFile = nullptr;
  kol::Button* ButtonBrowseDatFile = nullptr;
  kol::Control* LabelDestination = nullptr;
  kol::Control* EditDestination = nullptr;
  kol::Button* ButtonBrowseDestination = nullptr;
  kol::Button* ButtonConvert = nullptr;
  kol::Button* ButtonExit = nullptr;
  std::unique_ptr<kol::FileDialog> OpenDialog;
  std::unique_ptr<kol::FileDialog> SaveDialog;

  // How a failure reaches the user; a message box unless replaced (tests replace it).
  std::function<void(const std::wstring&)> ShowError;

  void BrowseDatFileClick();
  void BrowseDestinationClick();
  void ConvertClick();
  void ExitClick();

 private:
  friend std::unique_ptr<TConvertForm> NewConvertForm(kol::Applet& applet);
  std::unique_ptr<kol::Form> ownedForm_;
};

// Builds the form and its controls; the form is hidden until shown.
std::unique_ptr<TConvertForm> NewConvertForm(kol::Applet& applet);

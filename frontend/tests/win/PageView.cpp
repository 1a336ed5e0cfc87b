// Shows the main window on one page, for screenshots. Environment: TOVEX_PAGE names the page
// (Page1 when unset), TOVEX_WELCOME_ITEM picks an item of the welcome page's main list, and
// TOVEX_LANG the language (0 English, 1 French). TOVEX_STREAMS=1 enters the creation page with a
// few stream rows; TOVEX_PROPERTIES=n then shows the properties dialog of row n (TOVEX_PROPERTIES_TAB
// names another tab to show). TOVEX_PREVIEW=file opens the file on the split page and plays it in the
// preview, with MediaInfo.dll loaded from the folder TOVEX_MEDIAINFO names.
#include <cstdlib>
#include <memory>

#include "ui/UCustomVal.h"
#include "ui/UMain.h"
#include "ui/UProperties.h"

namespace {

// Rows as the analysis makes them for an MP4 file and a subtitle file.
void AddSampleRows(tovex::TMainForm& form) {
  const wchar_t* folder = L"C:\\Videos\\";
  const std::vector<std::vector<std::wstring>> rows = {
      {folder, L"holiday.mp4", L"1", L"AVC - 1mn 32s - 1 200 Kbps - 720 x 576", L"", L"", L"25.000", L"video"},
      {folder, L"holiday.mp4", L"2", L"AAC LC - 1mn 32s - 128 Kbps - 2 Ch - 48.0 KHz", L"", L"French", L"", L"audio"},
      {folder, L"holiday.mp4", L"3", L"AC3 - 1mn 32s - 448 Kbps - 6 Ch - 48.0 KHz", L"", L"English", L"", L"audio"},
      {folder, L"holiday.srt", L"", L"SRT - SubRip Subtitle Format.", L"", L"", L"", L"sub"},
      {folder, L"chapters.txt", L"", L"Chapters File.", L"", L"", L"", L"chap"},
  };
  for (const auto& columns : rows) {
    vcl::ListItemData item;
    item.subItems = columns;
    item.subItems.resize(15);
    item.checked = columns[1] != L"holiday.mp4" || columns[2] != L"3";
    form.MP4ListView.AddItem(item);
  }
  form.edMP4Output.SetText(L"C:\\Videos\\holiday.mp4");
  for (vcl::Button* b : {&form.btDelete, &form.btMoveUp, &form.btMoveDown, &form.btProperties}) b->SetVisible(true);
  form.MuxPage.SetButtonEnabled(vcl::WizardButtonKind::Next, true);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vcl::Application& app = vcl::Application::Instance();
  app.Initialize();
  app.SetTitle(L"Tovex");
  tovex::MainFormEnvironment environment;
  if (const wchar_t* folder = _wgetenv(L"TOVEX_MEDIAINFO")) environment.mediaInfoFolder = folder;
  tovex::TMainForm form(environment);
  app.SetMainForm(&form);
  tovex::TPropForm propForm(form);
  tovex::TCustomVal customVal(form);
  form.Show();
  const wchar_t* page = _wgetenv(L"TOVEX_PAGE");
  for (int i = 0; page && i < form.Wizard.PageCount(); ++i) {
    if (form.Wizard.Page(i).Name() == page) form.Wizard.SetActivePage(form.Wizard.Page(i));
  }
  if (const wchar_t* item = _wgetenv(L"TOVEX_WELCOME_ITEM")) {
    form.MainList.SetSelected(_wtoi(item));
    form.MainListClick();
  }
  if (const wchar_t* lang = _wgetenv(L"TOVEX_LANG")) {
    form.cbLang.SetItemIndex(_wtoi(lang));
    form.cbLangChange();
  }
  if (_wgetenv(L"TOVEX_STREAMS")) {
    form.CreationList.SetItemIndex(0);
    form.CreationListDblClick();
    AddSampleRows(form);
    form.MP4ListView.SetSelected(1);
  }
  if (const wchar_t* row = _wgetenv(L"TOVEX_PROPERTIES")) {
    form.MP4ListView.SetSelected(_wtoi(row));
    form.LoadTrackProperties();
    propForm.Show();
    // TOVEX_PROPERTIES_TAB=Tab2 or TabPic: the tag tabs, enabled as with a tagger set.
    if (const wchar_t* tab = _wgetenv(L"TOVEX_PROPERTIES_TAB")) {
      propForm.chTagSupport.SetEnabled(true);
      propForm.chTagSupport.SetChecked(true);
      propForm.PageControl1.SetActivePage(std::wstring(tab) == L"TabPic" ? *propForm.TabPic : *propForm.Tab2);
    }
  }
  if (const wchar_t* file = _wgetenv(L"TOVEX_PREVIEW")) {
    form.Wizard.SetActivePage(form.SplitPage);
    vcl::SetFileDialogHandler([file](vcl::FileDialog& dialog) {
      dialog.FileName = file;
      dialog.Files = {file};
      return true;
    });
    form.TntImage18.Click();
    vcl::SetFileDialogHandler(nullptr);
    form.chVIdeoPreview.SetChecked(true);
  }
  app.Run();
  return 0;
}

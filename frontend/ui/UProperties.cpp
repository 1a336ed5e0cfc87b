/*
 * Builds the properties dialog's three tabs in code, wires their events, and moves values between
 * the controls and the main form. The constructor creates the pages, their controls and the
 * handlers in that order. It then registers the dialog with the main form and gives it a callback
 * that reads the tag tabs as CreationTags. ShowTrackProperties fills the track tab from a row view
 * and TrackFields reads it back. OK closes the dialog only when the main form accepts the values.
 * The number edits filter each keystroke through NumberKeyAccepted using the locale's decimal
 * separator.
 */
#include "ui/UProperties.h"

#include "core/LanguageNames.h"
#include "ui/AnsiText.h"
#include "ui/SystemInfo.h"
#include "ui/UMain.h"

namespace tovex {

namespace {

using vcl::ComboStyle;

// Item i is text(i) for i from 0 to count-1, in order. A count of 0 gives an empty list.
std::vector<std::wstring> EntryTexts(std::u16string_view (*text)(int), int count) {
  std::vector<std::wstring> items;
  for (int i = 0; i < count; ++i) items.push_back(ToWide(text(i)));
  return items;
}

// The edit's current text goes to the check so it can judge the key against what is already typed.
// A rejected key is zeroed through the reference, which the key-press handlers hand back to the
// edit.
void FilterNumberKey(const vcl::Edit& edit, wchar_t& key, bool signedNumber) {
  if (!NumberKeyAccepted(static_cast<char16_t>(key), ToU16(edit.Text()), LocaleDecimalSeparator(), signedNumber))
    key = 0;
}

}  // namespace

// GetLocaleInfoW counts the terminating null, so a result below 2 means either failure (0) or an
// empty separator, and both fall back to '.'. Only the first character is kept, so a longer
// separator is cut to its first character.
char16_t LocaleDecimalSeparator() {
  wchar_t separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2) return u'.';
  return static_cast<char16_t>(separator[0]);
}

// Each control is created on a parent that already exists, so the tabs come before their contents.
// The ReadCreationTags callback captures this, so the main form may call it only while the dialog
// lives.
TPropForm::TPropForm(TMainForm& mainForm) : mainForm_(mainForm) {
  CreateFormForClient(L"PropForm", L"Properties", 567, 390, &mainForm, false);
  PageControl1.Create(this, L"PageControl1", {6, 6, 555, 338});
  Tab1 = &PageControl1.AddPage(L"Tab1", L"Track Properties");
  Tab2 = &PageControl1.AddPage(L"Tab2", L"Tagger");
  TabPic = &PageControl1.AddPage(L"TabPic", L"Artwork");
  CreateTrackTab();
  CreateTaggerTab();
  CreateArtworkTab();
  chTagSupport.Create(this, L"chTagSupport", {10, 358, 200, 20}, L"Enable Tags Support");
  btOk.Create(this, L"btOk", {392, 355, 80, 27}, L"&Ok");
  btCancel.Create(this, L"btCancel", {480, 355, 80, 27}, L"&Cancel");
  BindEvents();
  chTagSupportClick();  // the tag tabs stay hidden until tags are enabled
  mainForm.PropForm = this;
  mainForm.ReadCreationTags = [this] { return CreationTagsOfControls(); };
  FormCreate();
}

void TPropForm::CreateTrackTab() {
  gbSource.Create(Tab1, L"gbSource", {8, 6, 530, 80}, L"Source Information");
  lbFile1.Create(&gbSource, L"lbFile1", {12, 20, 506, 16}, L"File :");
  lbType1.Create(&gbSource, L"lbType1", {12, 38, 506, 16}, L"Type :");
  lbInfo1.Create(&gbSource, L"lbInfo1", {12, 56, 506, 16}, L"Info : ");
  // These captions show file names and stream details, so an '&' in them must appear as itself
  // instead of underlining the next character.
  for (vcl::Label* label : {&lbFile1, &lbType1, &lbInfo1}) label->SetShowAccelChar(false);

  gbProperties.Create(Tab1, L"gbProperties", {8, 94, 530, 190}, L"Properties");
  // Y offsets of the five rows, 32 apart. Labels sit 3 px lower to line up with the 22-px combos;
  // for example, row 2 puts the combo at y 88 and its label at y 91.
  const int rows[] = {24, 56, 88, 120, 152};
  const auto left = [&](vcl::Label& label, const wchar_t* name, const wchar_t* caption, int row) {
    label.Create(&gbProperties, name, {12, rows[row] + 3, 120, 16}, caption);
  };
  const auto right = [&](vcl::Label& label, const wchar_t* name, const wchar_t* caption, int row) {
    label.Create(&gbProperties, name, {280, rows[row] + 3, 90, 16}, caption);
  };

  left(lbLanguage, L"lbLanguage", L"Language :", 0);
  cbLang.Create(&gbProperties, L"cbLang", {136, rows[0], 130, 22}, ComboStyle::DropDownList);
  for (int i = 0; i < kLanguageListCount; ++i) cbLang.AddItem(ToWide(LanguageListItem(i)));
  cbLang.SetItemIndex(0);

  left(lbBrand, L"lbBrand", L"Brand Name :", 1);
  // DropDown lets the user type a brand that is not in the list. The typed text is limited to four
  // characters.
  cbBrand.Create(&gbProperties, L"cbBrand", {136, rows[1], 130, 22}, ComboStyle::DropDown);
  cbBrand.SetItems(EntryTexts(BrandEntryText, kBrandEntryCount));
  cbBrand.SetMaxLength(4);
  cbBrand.SetItemIndex(0);

  left(lbTrack, L"lbTrack", L"Track Name :", 2);
  cbTrack.Create(&gbProperties, L"cbTrack", {136, rows[2], 130, 22}, ComboStyle::DropDown);
  // The track combo starts with a single entry; ShowTrackProperties later overwrites its text with
  // the row's value.
  cbTrack.AddItem(ToWide(kUnspecified));
  cbTrack.SetItemIndex(0);

  left(lbPAR, L"lbPAR", L"Pixels Aspect Ratio :", 3);
  cbPAR.Create(&gbProperties, L"cbPAR", {136, rows[3], 130, 22}, ComboStyle::DropDown);
  cbPAR.SetItems(EntryTexts(ParEntryText, kParEntryCount));
  cbPAR.SetMaxLength(5);
  cbPAR.SetItemIndex(0);

  left(lbSBR, L"lbSBR", L"HE AAC Signalling :", 4);
  cbSBR.Create(&gbProperties, L"cbSBR", {136, rows[4], 130, 22}, ComboStyle::DropDownList);
  cbSBR.SetItems(EntryTexts(SbrEntryText, kSbrEntryCount));
  cbSBR.SetItemIndex(0);

  right(lbCopyright, L"lbCopyright", L"Copyright :", 0);
  edCopyright.Create(&gbProperties, L"edCopyright", {374, rows[0], 144, 21});
  right(lbFrameRate, L"lbFrameRate", L"Frame-Rate :", 1);
  edFrameRate.Create(&gbProperties, L"edFrameRate", {374, rows[1], 144, 21});
  edFrameRate.SetMaxLength(6);
  right(lbDelay, L"lbDelay", L"Media Delay :", 2);
  edDelay.Create(&gbProperties, L"edDelay", {374, rows[2], 144, 21});
  edDelay.SetMaxLength(8);
  right(lbInterleave, L"lbInterleave", L"Interleaving :", 3);
  edInterleave.Create(&gbProperties, L"edInterleave", {374, rows[3], 144, 21});
  edInterleave.SetMaxLength(8);
  // Offset by 1 px to centre the 20-px check box against the 21-px edits above it.
  chKeepNVop.Create(&gbProperties, L"chKeepNVop", {280, rows[4] + 1, 200, 20}, L"Keep N-Vops.");
}

void TPropForm::CreateTaggerTab() {
  vcl::Container* tab = Tab2;
  const int rows[] = {16, 48, 80, 112, 144, 176};
  // Column 0 puts the label at x 16 and a 160-wide edit; column 1 puts it at x 290 and a 150-wide
  // edit. The edit always starts 94 px right of its label; for example, column 1 row 3 gives the
  // label at (290, 115) and the edit at (384, 112).
  const auto field = [&](vcl::Label& label, const wchar_t* labelName, const wchar_t* caption, vcl::Edit& edit,
                         const wchar_t* editName, int column, int row) {
    const int x = column == 0 ? 16 : 290;
    label.Create(tab, labelName, {x, rows[row] + 3, 90, 16}, caption);
    edit.Create(tab, editName, {x + 94, rows[row], column == 0 ? 160 : 150, 21});
  };
  // "n of m" pairs: two short edits around a small label.
  const auto pair = [&](vcl::Label& label, const wchar_t* labelName, const wchar_t* caption, vcl::Edit& first,
                        const wchar_t* firstName, vcl::Label& of, const wchar_t* ofName, vcl::Edit& second,
                        const wchar_t* secondName, int column, int row) {
    // For column 0 row 4, the first edit lands at x 110, "of" at x 166 and the second edit at x
    // 188, all on row y 144.
    const int x = column == 0 ? 16 : 290;
    label.Create(tab, labelName, {x, rows[row] + 3, 90, 16}, caption);
    first.Create(tab, firstName, {x + 94, rows[row], 50, 21});
    of.Create(tab, ofName, {x + 150, rows[row] + 3, 20, 16}, L"of");
    second.Create(tab, secondName, {x + 172, rows[row], 50, 21});
  };

  field(lbName, L"lbName", L"Name", edName, L"edName", 0, 0);
  field(lbArtist, L"lbArtist", L"Artist", edArtist, L"edArtist", 0, 1);
  field(lbYear, L"lbYear", L"Year", edYear, L"edYear", 0, 2);
  field(lbWriter, L"lbWriter", L"Writer", edWriter, L"edWriter", 0, 3);
  pair(lbTrackNumber, L"lbTrackNumber", L"Track Number", edTrackN1, L"edTrackN1", lbTrackOf, L"lbTrackOf", edTrackNum2,
       L"edTrackNum2", 0, 4);
  field(lbComposer, L"lbComposer", L"Composer", edComposer, L"edComposer", 0, 5);
  field(lbAlbum, L"lbAlbum", L"Album", edAlbum, L"edAlbum", 1, 0);
  pair(lbDiskNumber, L"lbDiskNumber", L"Disk Number", edDiskNum1, L"edDiskNum1", lbDiskOf, L"lbDiskOf", edDiskNum2,
       L"edDiskNum2", 1, 1);
  field(lbGroup, L"lbGroup", L"Grouping", edGroup, L"edGroup", 1, 2);
  field(lbTempo, L"lbTempo", L"BPM", edTempo, L"edTempo", 1, 3);
  // Genre is a combo, not an edit, so it is placed by hand; x 384 is the same 290 + 94 that field
  // uses in column 1.
  lbGenre.Create(tab, L"lbGenre", {290, rows[4] + 3, 90, 16}, L"Genre");
  cbGenre.Create(tab, L"cbGenre", {384, rows[4], 150, 22}, ComboStyle::DropDownList);
  chCompile.Create(tab, L"chCompile", {290, rows[5] + 1, 240, 20}, L"Part of a Compilation");
}

void TPropForm::CreateArtworkTab() {
  gbArtwork.Create(TabPic, L"gbArtwork", {8, 6, 530, 166}, L"Artwork");
  ThumbView.Create(&gbArtwork, L"ThumbView", {12, 20, 420, 136});
  btAdd.Create(&gbArtwork, L"btAdd", {444, 20, 75, 25}, L"&Add...");
  btDelete.Create(&gbArtwork, L"btDelete", {444, 52, 75, 25}, L"&Delete");
  btDelete.SetEnabled(false);
  gbComments.Create(TabPic, L"gbComments", {8, 178, 530, 124}, L"Comments");
  MemoComments.Create(&gbComments, L"MemoComments", {12, 20, 506, 94});
  OpenPictureDialog.Filter = PictureDialogFilter();
}

void TPropForm::BindEvents() {
  btOk.OnClick = [this] { btOkClick(); };
  btCancel.OnClick = [this] { btCancelClick(); };
  chTagSupport.OnClick = [this] { chTagSupportClick(); };
  btAdd.OnClick = [this] { btAddClick(); };
  btDelete.OnClick = [this] { btDeleteClick(); };
  ThumbView.OnMouseMove = [this] { ThumbViewMouseMove(); };
  edDelay.OnKeyPress = [this](wchar_t& key) { edDelayKeyPress(key); };
  edFrameRate.OnKeyPress = [this](wchar_t& key) { edFrameRateKeyPress(key); };
  edInterleave.OnKeyPress = [this](wchar_t& key) { edInterleaveKeyPress(key); };
  // The disk-number edits reuse the track-number handlers but pass their own edit, so each filter
  // checks the text of the edit being typed in.
  edTrackN1.OnKeyPress = [this](wchar_t& key) { edTrackN1KeyPress(edTrackN1, key); };
  edDiskNum1.OnKeyPress = [this](wchar_t& key) { edTrackN1KeyPress(edDiskNum1, key); };
  edTrackNum2.OnKeyPress = [this](wchar_t& key) { edTrackNum2KeyPress(edTrackNum2, key); };
  edDiskNum2.OnKeyPress = [this](wchar_t& key) { edTrackNum2KeyPress(edDiskNum2, key); };
}

void TPropForm::FormCreate() {
  if (IsVistaOrLater()) ApplyVistaFont(*this);
}

void TPropForm::FormShow() {
  // The dialog always opens on the track tab, even when the tag tabs are visible. The tag check
  // box can be changed only while the main form's tagger text is non-empty, and its checked state
  // is kept.
  PageControl1.SetActivePage(*Tab1);
  chTagSupport.SetEnabled(!mainForm_.edTagger.Text().empty());
}

void TPropForm::btOkClick() {
  // When StoreTrackProperties returns false, no modal result is set and the dialog stays open.
  if (mainForm_.StoreTrackProperties()) SetModalResult(IDOK);
}

void TPropForm::btCancelClick() { SetModalResult(IDCANCEL); }

void TPropForm::chTagSupportClick() {
  const bool tags = chTagSupport.Checked();
  PageControl1.SetTabVisible(*Tab2, tags);
  PageControl1.SetTabVisible(*TabPic, tags);
  // Turning tags on jumps to the Tagger tab; turning them off returns to the track tab, which also
  // keeps a hidden tab from staying active.
  PageControl1.SetActivePage(tags ? *Tab2 : *Tab1);
}

void TPropForm::btAddClick() {
  OpenPictureDialog.AllowMultiSelect = false;
  // The error appears only when a file was chosen and AddPicture fails; cancelling the open dialog
  // does nothing.
  if (OpenPictureDialog.Execute(Handle()) && !ThumbView.AddPicture(OpenPictureDialog.FileName)) {
    vcl::ShowMessageBox(Handle(), L"The picture \"" + OpenPictureDialog.FileName + L"\" cannot be read. It was not added.",
                        vcl::Application::Instance().Title(), MB_OK | MB_ICONERROR);
  }
  // Delete becomes enabled whenever any picture exists, even after a cancelled or failed add; only
  // btDeleteClick disables it.
  if (ThumbView.PictureCount() > 0) btDelete.SetEnabled(true);
}

void TPropForm::btDeleteClick() {
  const int answer = vcl::ShowMessageBox(Handle(), L"Do you really want to delete this picture ?",
                                         vcl::Application::Instance().Title(), MB_YESNO | MB_ICONINFORMATION);
  if (answer == IDYES) ThumbView.DeletePicture(ThumbView.Selected());
  // Checked even after a "No" answer; Delete is disabled once the last picture is gone.
  if (ThumbView.PictureCount() == 0) btDelete.SetEnabled(false);
}

void TPropForm::ThumbViewMouseMove() {
  if (ThumbView.PictureCount() == 0) return;
  const std::wstring path = ThumbView.SelectedPicture();
  // For example, "C:\art\cover.jpg" gives the hint "cover.jpg".
  const std::wstring hint = path.substr(path.find_last_of(L"\\/") + 1);  // npos + 1 is 0: the whole text
  // The hint is set only when it changes, not on every mouse move.
  if (hint != ThumbView.Hint()) ThumbView.SetHint(hint);
}

// Only the delay accepts a sign; every other number edit takes unsigned values.
void TPropForm::edDelayKeyPress(wchar_t& key) { FilterNumberKey(edDelay, key, true); }
void TPropForm::edFrameRateKeyPress(wchar_t& key) { FilterNumberKey(edFrameRate, key, false); }
void TPropForm::edInterleaveKeyPress(wchar_t& key) { FilterNumberKey(edInterleave, key, false); }
void TPropForm::edTrackN1KeyPress(vcl::Edit& sender, wchar_t& key) { FilterNumberKey(sender, key, false); }
void TPropForm::edTrackNum2KeyPress(vcl::Edit& sender, wchar_t& key) { FilterNumberKey(sender, key, false); }

void TPropForm::ShowTrackProperties(const TrackPropertiesView& view) {
  const TrackPropertiesFields& f = view.fields;
  cbTrack.SetText(ToWide(f.trackText));
  cbLang.SetItemIndex(f.languageIndex);
  edFrameRate.SetText(ToWide(f.frameRate));
  lbFile1.SetCaption(ToWide(view.fileLabel));
  lbType1.SetCaption(ToWide(view.typeLabel));
  lbInfo1.SetCaption(ToWide(view.infoLabel));

  const TrackPropertiesEnabling& on = view.enabled;
  // Each control is enabled together with its label, following the view's per-field flags.
  for (vcl::Control* c : std::initializer_list<vcl::Control*>{&cbSBR, &lbSBR}) c->SetEnabled(on.sbr);
  chKeepNVop.SetEnabled(on.keepNVop);
  for (vcl::Control* c : std::initializer_list<vcl::Control*>{&cbBrand, &lbBrand}) c->SetEnabled(on.brand);
  for (vcl::Control* c : std::initializer_list<vcl::Control*>{&edFrameRate, &lbFrameRate}) c->SetEnabled(on.frameRate);
  for (vcl::Control* c : std::initializer_list<vcl::Control*>{&cbPAR, &lbPAR}) c->SetEnabled(on.par);

  // An "Other" entry shows the row's own value as the combo's text.
  cbBrand.SetItemIndex(f.brandIndex);
  if (f.brandIndex == kBrandOtherEntry) cbBrand.SetText(ToWide(f.brandText));
  cbSBR.SetItemIndex(f.sbrIndex);
  cbPAR.SetItemIndex(f.parIndex);
  // The custom text has to come after SetItemIndex, because selecting an item replaces the combo's
  // text with that item.
  if (f.parIndex == kParOtherEntry) cbPAR.SetText(ToWide(f.parText));
  edDelay.SetText(ToWide(f.delay));
  edInterleave.SetText(ToWide(f.interleave));
  edCopyright.SetText(ToWide(f.copyright));
  chKeepNVop.SetChecked(f.keepNVop);
}

// Brand and PAR are read both as an index and as text, so a value typed under the "Other" entry
// comes back along with its index. No value is checked here.
TrackPropertiesFields TPropForm::TrackFields() const {
  TrackPropertiesFields f;
  f.trackText = ToU16(cbTrack.Text());
  f.languageIndex = cbLang.ItemIndex();
  f.brandIndex = cbBrand.ItemIndex();
  f.brandText = ToU16(cbBrand.Text());
  f.parIndex = cbPAR.ItemIndex();
  f.parText = ToU16(cbPAR.Text());
  f.sbrIndex = cbSBR.ItemIndex();
  f.copyright = ToU16(edCopyright.Text());
  f.frameRate = ToU16(edFrameRate.Text());
  f.delay = ToU16(edDelay.Text());
  f.interleave = ToU16(edInterleave.Text());
  f.keepNVop = chKeepNVop.Checked();
  return f;
}

// Every field is read even when tag support is off; enabled carries that state. The cover is the
// path of the selected thumbnail only.
CreationTags TPropForm::CreationTagsOfControls() const {
  CreationTags t;
  t.enabled = chTagSupport.Checked();
  t.name = ToU16(edName.Text());
  t.artist = ToU16(edArtist.Text());
  t.year = ToU16(edYear.Text());
  t.writer = ToU16(edWriter.Text());
  t.trackNumber = ToU16(edTrackN1.Text());
  t.trackCount = ToU16(edTrackNum2.Text());
  t.album = ToU16(edAlbum.Text());
  t.group = ToU16(edGroup.Text());
  t.tempo = ToU16(edTempo.Text());
  t.composer = ToU16(edComposer.Text());
  t.compilation = chCompile.Checked();
  t.genre = ToU16(cbGenre.Text());
  t.comment = ToU16(MemoComments.Text());
  t.cover = ToU16(ThumbView.SelectedPicture());
  return t;
}

}  // namespace tovex

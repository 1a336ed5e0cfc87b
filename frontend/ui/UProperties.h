// TPropForm: the track properties dialog, created at start-up after the main window. Its first tab
// edits the selected stream row (loaded and stored by the main window); the tag and artwork tabs
// hold the output file's tags and cover pictures and keep them between showings.
#pragma once

#include "core/TrackProperties.h"
#include "core/MuxerCmd.h"
#include "ui/ThumbnailView.h"
#include "vcl/Vcl.h"

namespace tovex {

class TMainForm;

class TPropForm : public vcl::Form {
 public:
  explicit TPropForm(TMainForm& mainForm);

  // Handlers.
  void FormCreate();
  void FormShow() override;
  void btOkClick();
  void btCancelClick();
  void chTagSupportClick();
  void btAddClick();
  void btDeleteClick();
  void ThumbViewMouseMove();
  void edDelayKeyPress(wchar_t& key);
  void edFrameRateKeyPress(wchar_t& key);
  void edInterleaveKeyPress(wchar_t& key);
  void edTrackN1KeyPress(vcl::Edit& sender, wchar_t& key);    // also edDiskNum1
  void edTrackNum2KeyPress(vcl::Edit& sender, wchar_t& key);  // also edDiskNum2

  // The "Track Properties" tab to and from the values of a row.
  void ShowTrackProperties(const TrackPropertiesView& view);
  TrackPropertiesFields TrackFields() const;

  vcl::PageControl PageControl1;
  vcl::Container* Tab1 = nullptr;
  vcl::Container* Tab2 = nullptr;
  vcl::Container* TabPic = nullptr;
  vcl::CheckBox chTagSupport;
  vcl::Button btOk, btCancel;

  // Tab1
  vcl::GroupBox gbSource, gbProperties;
  vcl::Label lbFile1, lbType1, lbInfo1;
  vcl::Label lbLanguage, lbBrand, lbTrack, lbPAR, lbSBR, lbCopyright, lbFrameRate, lbDelay, lbInterleave;
  vcl::ComboBox cbLang, cbBrand, cbTrack, cbPAR, cbSBR;
  vcl::Edit edCopyright, edFrameRate, edDelay, edInterleave;
  vcl::CheckBox chKeepNVop;

  // Tab2
  vcl::Label lbName, lbArtist, lbYear, lbWriter, lbTrackNumber, lbTrackOf, lbAlbum, lbDiskNumber, lbDiskOf, lbGroup,
      lbTempo, lbComposer, lbGenre;
  vcl::Edit edName, edArtist, edYear, edWriter, edTrackN1, edTrackNum2, edAlbum, edDiskNum1, edDiskNum2, edGroup,
      edTempo, edComposer;
  vcl::ComboBox cbGenre;
  vcl::CheckBox chCompile;

  // TabPic
  vcl::GroupBox gbArtwork, gbComments;
  ThumbnailView ThumbView;
  vcl::Button btAdd, btDelete;
  vcl::Memo MemoComments;
  vcl::OpenDialog OpenPictureDialog;

  // The tags and cover the creation command writes, as the Tagger and Artwork tabs hold them.
  CreationTags CreationTagsOfControls() const;

 private:
  void CreateTrackTab();
  void CreateTaggerTab();
  void CreateArtworkTab();
  void BindEvents();

  TMainForm& mainForm_;
};

// The decimal separator of the user's locale, which the number edits admit besides ".".
char16_t LocaleDecimalSeparator();

}  // namespace tovex

/*
 * Turns the layout tree and the dialog's settings into the option string, then shows it as the
 * command line, writes it as a batch file or a project file, or plays a project file back onto the
 * tree and the fields. Each user command builds through BuildCommandLine, which shows any
 * failure's message, and stops when the result is not ok. Batch text is re-encoded from the ANSI
 * to the OEM code page exactly or not at all. Loading goes through TreeProjectTarget, which uses
 * tree item handles as the loader's Folder values.
 */
#include "ui/LayoutFiles.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "codepage/CodePage.h"
#include "core/BatchFile.h"
#include "core/ProjectFile.h"
#include "mfc/MessageBox.h"
#include "ui/AnsiNames.h"
#include "ui/DropTreeCtrl.h"
#include "ui/MFileDialog.h"

namespace {

// True when the path cannot be opened for reading, so a new name is never asked about; otherwise
// only a Yes answer lets the write go on.
bool ReplaceConfirmed(const std::string& path) {
  return !OpensForReading(path) ||
         mfc::ShowMessageBox("This file already exists.\nDo you want to replace it?",
                             MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// Loading plays the project's options onto the tree and the dialog's fields.
class TreeProjectTarget : public cdlayout::ProjectTarget {
 public:
  TreeProjectTarget(CDropTreeCtrl& tree, LayoutDialogFields& fields) : tree_(tree), fields_(fields) {}

  void SetImageName(const std::string& name) override { fields_.SetImageNameText(name); }
  void SetVolumeName(const std::string& name) override { fields_.SetVolumeNameText(name); }
  void SetForm2Extension(const std::string& e) override { fields_.SetForm2ExtensionText(e); }
  void CheckKeepExtension() override { fields_.SetKeepExtension(true); }
  void CheckSingleTrack() override { fields_.CheckSingleTrack(); }

  // Form 2 is marked only on an item the tree really added: when AddItem returns null or the
  // parent itself, nothing is marked.
  void AddFile(const std::string& path, Folder folder, bool form2) override {
    const HTREEITEM parent = Item(folder);
    const HTREEITEM item = tree_.AddItem(path, parent, true);
    if (form2 && item != nullptr && item != parent) tree_.SetForm2(item, true);
  }
  // Searches the children of parent, starting from its first child, for a folder of that name.
  Folder FindFolderChild(const std::string& name, Folder parent) override {
    return tree_.Layout().FindFolder(name, tree_.Layout().FirstChild(parent));
  }
  Folder AddNamedFolder(const std::string& name, Folder parent) override {
    // The new item's handle itself serves as the Folder value, and Item casts it back, so the two
    // types must stay interchangeable through reinterpret_cast.
    return reinterpret_cast<Folder>(tree_.AddItem(name, Item(parent), false));
  }

 private:
  static HTREEITEM Item(Folder folder) { return reinterpret_cast<HTREEITEM>(folder); }
  CDropTreeCtrl& tree_;
  LayoutDialogFields& fields_;
};

}  // namespace

// Only the ANSI lead bytes are set; the other two members are value-initialized.
cdlayout::ValueRules AnsiValueRules() { return {AnsiLeadBytes(), {}, {}}; }

cdlayout::ValueRules BatchValueRules() {
  cdlayout::ValueRules rules = AnsiValueRules();
  // A value passes only when it converts from the ANSI to the OEM code page without loss; Reencode
  // gives no value otherwise.
  rules.heldByTarget = [](std::string_view value) { return codepage::Reencode(value, CP_ACP, CP_OEMCP).has_value(); };
  rules.targetName = "the batch file (OEM code page)";
  return rules;
}

cdlayout::BuildResult BuildLayout(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                                  const cdlayout::FileSizeLookup& fileSize, const cdlayout::ValueRules& rules) {
  return cdlayout::BuildOptionString(fields.ReadSettings(), tree.Layout(), fileSize, rules);
}

cdlayout::BuildResult BuildCommandLine(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                                       const cdlayout::FileSizeLookup& fileSize, const cdlayout::ValueRules& rules) {
  cdlayout::BuildResult result = BuildLayout(tree, fields, fileSize, rules);
  // The message is shown whenever it is non-empty, whatever ok() says, and the result goes back
  // unchanged.
  if (const std::string message = result.message(); !message.empty()) mfc::ShowMessageBox(message);
  return result;
}

void ViewCommandLine(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                     const cdlayout::FileSizeLookup& fileSize) {
  const cdlayout::BuildResult built = BuildCommandLine(tree, fields, fileSize);
  if (!built.ok()) return;
  // The shift divides by 1024 and drops the fraction, so 700,000 KB shows as 683 MB.
  mfc::ShowMessageBox(built.options + "\n\n" + std::to_string(built.counters.dataSizeKB >> 10) + " MB");
}

bool WriteBatchFile(const std::string& imageName, const std::string& optionString) {
  const std::string path = cdlayout::BatchFileName(imageName);
  // Character for character, never a best-fit guess: a guess can make a quote, a redirection or
  // another letter of a name. What comes through whole means what the option string means.
  const std::optional<std::string> text =
      codepage::Reencode(cdlayout::BatchFileText(optionString), CP_ACP, CP_OEMCP);
  if (!text) {
    mfc::ShowMessageBox("Cannot write batch file.\nThe OEM code page has no exact form for some of its characters.");
    return false;
  }
  // No replace question is asked here, unlike SaveStructureTo.
  if (!WriteText(path, *text)) {
    mfc::ShowMessageBox("Cannot write batch file.");
    return false;
  }
  mfc::ShowMessageBox("Batch file saved in \"" + path + "\"");
  return true;
}

void GenerateBatch(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                   const cdlayout::FileSizeLookup& fileSize) {
  // With BatchValueRules a value the OEM code page cannot hold is refused during the build, before
  // WriteBatchFile re-encodes the whole text.
  const cdlayout::BuildResult built = BuildCommandLine(tree, fields, fileSize, BatchValueRules());
  if (!built.ok()) return;
  // The batch name comes from the image name read afresh from the fields.
  WriteBatchFile(fields.ReadSettings().imageName, built.options);
}

bool SaveStructureTo(const std::string& path, const std::string& optionString) {
  if (!ReplaceConfirmed(path)) return false;
  if (!WriteText(path, std::string(cdlayout::ProjectText(optionString)))) {
    mfc::ShowMessageBox("Cannot save structure");
    return false;
  }
  return true;
}

void SaveStructure(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                   const cdlayout::FileSizeLookup& fileSize) {
  // Builds with the ANSI rules; a failing build shows its own message first, then this one.
  const cdlayout::BuildResult built = BuildCommandLine(tree, fields, fileSize);
  if (!built.ok()) {
    mfc::ShowMessageBox("I've nothing to save!");
    return;
  }
  CMFileDialog dialog(false, "lyt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      "lyt structure|*.lyt||", nullptr);
  if (dialog.DoModal() != IDOK) return;
  // Each path AnsiNamesTellingTheOthers returns for the chosen name gets the same option string,
  // each with its own replace question.
  for (const std::string& path : AnsiNamesTellingTheOthers({dialog.GetPathName()})) SaveStructureTo(path, built.options);
}

bool LoadStructureFrom(const std::string& path, CDropTreeCtrl& tree, LayoutDialogFields& fields) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    mfc::ShowMessageBox("Cannot open file");
    return false;
  }
  // At most kProjectReadLimit bytes are read; a longer file is cut there, and only the count
  // actually read is passed on.
  std::vector<char> text(cdlayout::kProjectReadLimit);
  const size_t read = std::fread(text.data(), 1, text.size(), file.get());
  // The file is closed before the tree is touched.
  file.reset();

  // The quiet scope lasts until the function returns, covering the clearing of the tree and the
  // whole load.
  const CDropTreeCtrl::QuietScope quiet(tree);
  tree.InitTree();
  tree.BeginOperation();
  // The loader can only check Keep extension, never clear it, so it is cleared first and stays off
  // for a project that does not set it.
  fields.SetKeepExtension(false);
  TreeProjectTarget target(tree, fields);
  // The loader's result is not looked at: once the file has opened, this returns true.
  cdlayout::LoadProject(std::string_view(text.data(), read), target, AnsiLeadBytes());
  return true;
}

void LoadStructure(CDropTreeCtrl& tree, LayoutDialogFields& fields) {
  // The hint is turned off and the tree repainted before the modal dialog opens over it.
  tree.SetHint(false);
  tree.RedrawWindow();
  CMFileDialog dialog(true, "lyt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      "lyt structure|*.lyt||", nullptr);
  if (dialog.DoModal() != IDOK) return;
  // As in SaveStructure, every path returned for the chosen name is loaded in turn.
  for (const std::string& path : AnsiNamesTellingTheOthers({dialog.GetPathName()})) LoadStructureFrom(path, tree, fields);
}

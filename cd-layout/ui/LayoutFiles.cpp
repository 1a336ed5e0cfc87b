#include "ui/LayoutFiles.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/BatchFile.h"
#include "core/ProjectFile.h"
#include "mfc/MessageBox.h"
#include "ui/DropTreeCtrl.h"
#include "ui/MFileDialog.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool FileExists(const std::string& path) { return File(std::fopen(path.c_str(), "rb")) != nullptr; }

bool ReplaceConfirmed(const std::string& path) {
  return !FileExists(path) ||
         mfc::ShowMessageBox("This file already exists.\nDo you want to replace it?",
                             MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// Writes the whole text; true when every byte reached the file.
bool WriteText(const std::string& path, const std::string& text) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  return std::fclose(file.release()) == 0 && written;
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

  void AddFile(const std::string& path, Folder folder, bool form2) override {
    const HTREEITEM parent = Item(folder);
    const HTREEITEM item = tree_.AddItem(path, parent, true);
    if (form2 && item != nullptr && item != parent) tree_.SetForm2(item, true);
  }
  Folder FindFolderChild(const std::string& name, Folder parent) override {
    return tree_.Layout().FindFolder(name, tree_.Layout().FirstChild(parent));
  }
  Folder AddNamedFolder(const std::string& name, Folder parent) override {
    return reinterpret_cast<Folder>(tree_.AddItem(name, Item(parent), false));
  }

 private:
  static HTREEITEM Item(Folder folder) { return reinterpret_cast<HTREEITEM>(folder); }
  CDropTreeCtrl& tree_;
  LayoutDialogFields& fields_;
};

}  // namespace

std::optional<std::uint64_t> DiskFileSize(const std::string& path) {
  // The attributes are one question to the file system; a search would be three.
  WIN32_FILE_ATTRIBUTE_DATA found{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &found)) return std::nullopt;
  return (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

cdlayout::BuildResult BuildLayout(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                                  const cdlayout::FileSizeLookup& fileSize) {
  return cdlayout::BuildOptionString(fields.ReadSettings(), tree.Layout(), fileSize);
}

cdlayout::BuildResult BuildCommandLine(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                                       const cdlayout::FileSizeLookup& fileSize) {
  cdlayout::BuildResult result = BuildLayout(tree, fields, fileSize);
  if (const std::string message = result.message(); !message.empty()) mfc::ShowMessageBox(message);
  return result;
}

void ViewCommandLine(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                     const cdlayout::FileSizeLookup& fileSize) {
  const cdlayout::BuildResult built = BuildCommandLine(tree, fields, fileSize);
  if (!built.ok()) return;
  mfc::ShowMessageBox(built.options + "\n\n" + std::to_string(built.counters.dataSizeKB >> 10) + " MB");
}

bool WriteBatchFile(const std::string& imageName, const std::string& optionString) {
  const std::string path = cdlayout::BatchFileName(imageName);
  std::string text = cdlayout::BatchFileText(optionString);
  if (!text.empty()) ::CharToOemBuffA(text.data(), text.data(), static_cast<DWORD>(text.size()));
  if (!WriteText(path, text)) {
    mfc::ShowMessageBox("Cannot write batch file.");
    return false;
  }
  mfc::ShowMessageBox("Batch file saved in \"" + path + "\"");
  return true;
}

void GenerateBatch(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                   const cdlayout::FileSizeLookup& fileSize) {
  const cdlayout::BuildResult built = BuildCommandLine(tree, fields, fileSize);
  if (!built.ok()) return;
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
  const cdlayout::BuildResult built = BuildCommandLine(tree, fields, fileSize);
  if (!built.ok()) {
    mfc::ShowMessageBox("I've nothing to save!");
    return;
  }
  CMFileDialog dialog(false, "lyt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      "lyt structure|*.lyt||", nullptr);
  if (dialog.DoModal() != IDOK) return;
  SaveStructureTo(dialog.GetPathName(), built.options);
}

bool LoadStructureFrom(const std::string& path, CDropTreeCtrl& tree, LayoutDialogFields& fields) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    mfc::ShowMessageBox("Cannot open file");
    return false;
  }
  std::vector<char> text(cdlayout::kProjectReadLimit);
  const size_t read = std::fread(text.data(), 1, text.size(), file.get());
  file.reset();

  const CDropTreeCtrl::QuietScope quiet(tree);
  tree.InitTree();
  tree.BeginOperation();
  fields.SetKeepExtension(false);
  TreeProjectTarget target(tree, fields);
  cdlayout::LoadProject(std::string_view(text.data(), read), target);
  return true;
}

void LoadStructure(CDropTreeCtrl& tree, LayoutDialogFields& fields) {
  tree.SetHint(false);
  tree.RedrawWindow();
  CMFileDialog dialog(true, "lyt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      "lyt structure|*.lyt||", nullptr);
  if (dialog.DoModal() != IDOK) return;
  LoadStructureFrom(dialog.GetPathName(), tree, fields);
}

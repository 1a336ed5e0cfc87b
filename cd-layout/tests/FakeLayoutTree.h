#pragma once
// An in-memory layout for the loader and the option string builder: the core layout tree with
// handles and slots of its own, as the tree control would give them.

#include <string>
#include <vector>

#include "core/LayoutModel.h"
#include "core/LayoutTree.h"
#include "core/ProjectFile.h"

namespace cdlayout::testing {

class FakeLayoutTree : public ProjectTarget {
 public:
  LayoutSettings settings;
  LayoutTree layout;
  std::vector<std::string> missingPaths;  // AddFile refuses these, as the tree does

  void SetImageName(const std::string& name) override { settings.imageName = name; }
  void SetVolumeName(const std::string& name) override { settings.volumeName = name; }
  void SetForm2Extension(const std::string& e) override { settings.form2Extension = e; }
  void CheckKeepExtension() override { settings.keepExtension = true; }
  void CheckSingleTrack() override { settings.singleTrack = true; }

  void AddFile(const std::string& path, Folder folder, bool form2) override {
    for (const std::string& missing : missingPaths) {
      if (missing == path) return;
    }
    layout.SetForm2Slot(layout.SlotOf(Add(path, false, folder)), form2);
  }
  Folder FindFolderChild(const std::string& name, Folder parent) override {
    return layout.FindFolder(name, layout.FirstChild(parent));
  }
  Folder AddNamedFolder(const std::string& name, Folder parent) override { return Add(name, true, parent); }

  // The layout in one line: a file as its path (with "*" when Form 2), a folder as its name with
  // its children in braces, siblings separated by blanks.
  std::string Describe(Folder parent = 0) const {
    std::string text;
    for (Folder item = layout.FirstChild(parent); item != 0; item = layout.NextSibling(item)) {
      if (!text.empty()) text += ' ';
      text += layout.TextOf(item);
      if (layout.IsFolder(item)) {
        text += '{' + Describe(item) + '}';
      } else if (layout.IsForm2(item)) {
        text += '*';
      }
    }
    return text;
  }

 private:
  Folder Add(const std::string& text, bool folder, Folder parent) {
    const Folder item = nextItem_++;
    const int slot = nextSlot_++;
    layout.SetSlot(slot, text, folder);
    layout.Insert(item, slot, parent, layout.LastChild(parent));
    return item;
  }

  Folder nextItem_ = 0x1000;  // any handles will do; these are not slots
  int nextSlot_ = 1;
};

// A layout written as nested calls: Folder("Video", {File("C:\\v.avi", true)}).
struct LayoutEntry {
  std::string text;  // a file's path or a folder's name
  bool folder = false;
  bool form2 = false;
  std::vector<LayoutEntry> children;
};

inline LayoutEntry File(std::string path, bool form2 = false) { return {std::move(path), false, form2, {}}; }
inline LayoutEntry Folder(std::string name, std::vector<LayoutEntry> children) {
  return {std::move(name), true, false, std::move(children)};
}

inline void AddEntries(FakeLayoutTree& tree, const std::vector<LayoutEntry>& entries, ProjectTarget::Folder parent) {
  for (const LayoutEntry& entry : entries) {
    if (entry.folder) {
      AddEntries(tree, entry.children, tree.AddNamedFolder(entry.text, parent));
    } else {
      tree.AddFile(entry.text, parent, entry.form2);
    }
  }
}

inline FakeLayoutTree MakeLayout(const std::vector<LayoutEntry>& roots) {
  FakeLayoutTree tree;
  AddEntries(tree, roots, 0);
  return tree;
}

}  // namespace cdlayout::testing

#pragma once
// An in-memory stand-in of the layout tree for the loader and the option string builder.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/LayoutModel.h"
#include "core/ProjectFile.h"

namespace cdlayout::testing {

class FakeLayoutTree : public ProjectTarget {
 public:
  LayoutSettings settings;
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
    LayoutNode node;
    node.slotText = path;
    node.text = path.substr(path.find_last_of('\\') + 1);
    node.form2 = form2;
    ChildrenOf(folder).push_back(std::move(node));
  }

  Folder FindFolderChild(const std::string& name, Folder parent) override {
    for (LayoutNode& node : ChildrenOf(parent)) {
      if (node.isFolder && node.slotText == name) return Handle(node);
    }
    return 0;
  }

  Folder AddNamedFolder(const std::string& name, Folder parent) override {
    LayoutNode node;
    node.text = node.slotText = name;
    node.isFolder = true;
    auto& children = ChildrenOf(parent);
    children.push_back(std::move(node));
    return Handle(children.back());
  }

  std::vector<LayoutNode> roots;

 private:
  // Handles stay valid because nodes are only appended to the vector of the last folder made;
  // a folder's vector is reserved generously so that addition never moves its elements.
  std::vector<LayoutNode>& ChildrenOf(Folder folder) {
    auto& children = folder == 0 ? roots : reinterpret_cast<LayoutNode*>(folder)->children;
    if (children.capacity() < 64) children.reserve(64);
    return children;
  }
  static Folder Handle(LayoutNode& node) { return reinterpret_cast<Folder>(&node); }
};

}  // namespace cdlayout::testing

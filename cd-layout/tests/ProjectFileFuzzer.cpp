// Feeds arbitrary project texts to the loader; the target checks that every handle it gets back
// is one it handed out and that nothing is read past the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ProjectFile.h"

namespace {

class CountingTarget : public cdlayout::ProjectTarget {
 public:
  void SetImageName(const std::string&) override {}
  void SetVolumeName(const std::string&) override {}
  void SetForm2Extension(const std::string&) override {}
  void CheckKeepExtension() override {}
  void CheckSingleTrack() override {}
  void AddFile(const std::string&, Folder folder, bool) override { Check(folder); }
  Folder FindFolderChild(const std::string& name, Folder parent) override {
    Check(parent);
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return i + 1;
    }
    return 0;
  }
  Folder AddNamedFolder(const std::string& name, Folder parent) override {
    Check(parent);
    names_.push_back(name);
    return names_.size();
  }

 private:
  void Check(Folder folder) const {
    if (folder > names_.size()) std::abort();
  }
  std::vector<std::string> names_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CountingTarget target;
  cdlayout::LoadProject(std::string_view(reinterpret_cast<const char*>(data), size), target);
  return 0;
}

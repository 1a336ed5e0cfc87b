// Speed of cindrelgui with large layouts, through the main dialog's own handlers (not a test; run
// it under Wine, see cd-layout/README.md):
//   1. a message to the layout tree against the same message to a plain tree control, alternating;
//   2. adding files: one drop of many files onto the tree, with the recompute that follows;
//   3. a recompute of a large layout without the size look-ups (sizes from memory);
//   4. the same recompute with the look-ups on disk, against the look-ups alone, alternating.
// Usage: cdlayout_bench [layout items, at most 49999] [files to drop]
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mfc/FolderBrowser.h"
#include "mfc/MessageBox.h"
#include "mfc/WinApp.h"
#include "ui/CdLayoutDlg.h"
#include "ui/LayoutFiles.h"
#include "tests/win/TestSupport.h"
#include "ui/resource.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PumpMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

class BenchDialog : public CCdLayoutDlg {
 public:
  bool Open() { return Create(nullptr) && ::IsWindow(m_hWnd); }
  CDropTreeCtrl& Tree() const {
    return *static_cast<CDropTreeCtrl*>(mfc::CWnd::FromHandlePermanent(GetDlgItem(IDC_LAYOUT_TREE)));
  }
  // The tree's change notification, handled as the dialog handles the posted one.
  void Recompute() { SendMessage(WM_KEYUP, cdlayout::TREE_NOTIFY_CHANGED, cdlayout::kTreeNotifyMarker); }
  std::string Text(int id) const {
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
  }
};

// Files of about 60 characters a path, each of a few kilobytes (not written: the sizes are what
// counts), in folders of a given number of files.
std::vector<std::string> MakeFiles(const std::string& root, int count, int perFolder) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "\\D%03d\\media-file-%06d.dat", i / perFolder, i);
    const std::string path = root + name;
    if (i % perFolder == 0) std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER size{};
    size.QuadPart = 1000 + 37 * (i % 100);
    ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    ::SetEndOfFile(file);
    ::CloseHandle(file);
    paths.push_back(path);
  }
  return paths;
}

void MeasureMessages(BenchDialog& dialog) {
  const HWND layoutTree = dialog.Tree();
  const HWND plainTree = ::CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD, 0, 0, 10, 10, dialog, nullptr,
                                           ::GetModuleHandleA(nullptr), nullptr);
  TVINSERTSTRUCTA insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<char*>("item");
  ::SendMessageA(plainTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
  ::SendMessageA(layoutTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
  constexpr int kMessages = 10000;
  const auto round = [](HWND tree) {
    const auto start = Clock::now();
    for (int i = 0; i < kMessages; ++i) {
      const auto root = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
      TVITEMA item{};
      item.mask = TVIF_PARAM;
      item.hItem = root;
      ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    return MillisecondsSince(start) * 1000.0 / (2 * kMessages);
  };
  std::vector<double> layout, plain;
  for (int i = 0; i < 5; ++i) {
    layout.push_back(round(layoutTree));
    plain.push_back(round(plainTree));
  }
  ::DestroyWindow(plainTree);
  dialog.Tree().InitTree();  // the measuring item went in behind the tree's back
  std::printf("message to the layout tree: %.2f us, to a plain tree: %.2f us (ratio %.1f)\n", Median(layout),
              Median(plain), Median(layout) / Median(plain));
}

void MeasureDrop(BenchDialog& dialog, const std::vector<std::string>& files) {
  CDropTreeCtrl& tree = dialog.Tree();
  tree.InitTree();
  const auto start = Clock::now();
  tree.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(cdlayout_test::MakeDrop(files)));
  PumpMessages();  // the posted notification: the recompute
  const double ms = MillisecondsSince(start);
  std::printf("drop of %zu files with its recompute: %.0f ms (%.2f ms a file); %s\n", files.size(), ms,
              ms / static_cast<double>(files.size()), dialog.Text(IDC_INFO_TIME).c_str());
}

// "Add Folder" of one folder holding every file, each put at its alphabetical place.
void MeasureAddFolder(BenchDialog& dialog, const std::string& folder, size_t files) {
  dialog.Tree().InitTree();
  const mfc::FolderBrowserHandler previous =
      mfc::SetFolderBrowserHandler([&folder](const BROWSEINFOW&) { return cdlayout_test::DialogPath(folder).wide; });
  const auto start = Clock::now();
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADD_FOLDER, BN_CLICKED), 0);
  const double ms = MillisecondsSince(start);
  mfc::SetFolderBrowserHandler(previous);
  std::printf("Add Folder of a folder of %zu files with its recompute: %.0f ms (%.2f ms a file); %s\n", files, ms,
              ms / static_cast<double>(files), dialog.Text(IDC_INFO_TIME).c_str());
}

// Builds a layout of named folders of 500 files each, the folders nested two deep; returns the
// files it holds.
std::vector<std::string> BuildLayout(BenchDialog& dialog, const std::vector<std::string>& files, int items) {
  CDropTreeCtrl& tree = dialog.Tree();
  tree.InitTree();
  const auto start = Clock::now();
  HTREEITEM outer = nullptr;
  HTREEITEM folder = nullptr;
  int added = 0;
  size_t i = 0;
  for (; i < files.size() && added < items; ++i) {
    if (i % 5000 == 0 && added + 2 < items) {
      outer = tree.AddItem("Disc part " + std::to_string(i / 5000), nullptr, false);
      ++added;
    }
    if (i % 500 == 0 && added + 1 < items) {
      folder = tree.AddItem("Folder " + std::to_string(i / 500), outer, false);
      ++added;
    }
    tree.AddItem(files[i], folder, true);
    ++added;
  }
  std::printf("layout of %u items built in %.0f ms\n", tree.GetCount(), MillisecondsSince(start));
  return std::vector<std::string>(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(i));
}

void MeasureRecompute(BenchDialog& dialog, const std::vector<std::string>& files) {
  dialog.SetFileSizeLookup([](const std::string&) { return std::optional<std::uint64_t>(3000); });
  dialog.Recompute();  // the first one tells that the layout is too large
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    const auto start = Clock::now();
    dialog.Recompute();
    times.push_back(MillisecondsSince(start));
  }
  std::printf("recompute of %u items without the size look-ups: %.1f ms (median of 7); %s\n", dialog.Tree().GetCount(),
              Median(times), dialog.Text(IDC_INFO_TIME).c_str());

  dialog.SetFileSizeLookup(&DiskFileSize);
  std::vector<double> recompute, lookups;
  for (int i = 0; i < 3; ++i) {
    auto start = Clock::now();
    dialog.Recompute();
    recompute.push_back(MillisecondsSince(start));
    start = Clock::now();
    std::uint64_t total = 0;
    for (const std::string& path : files) total += DiskFileSize(path).value_or(0);
    lookups.push_back(MillisecondsSince(start));
    if (total == 0) std::printf("(no sizes)\n");
  }
  std::printf("recompute with the look-ups: %.0f ms; the %zu look-ups alone: %.0f ms (ratio %.2f); %s\n",
              Median(recompute), files.size(), Median(lookups), Median(recompute) / Median(lookups),
              dialog.Text(IDC_INFO_DATA).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int items = std::min(argc > 1 ? std::atoi(argv[1]) : 49999, 49999);
  const int dropped = argc > 2 ? std::atoi(argv[2]) : 10000;

  char temp[MAX_PATH + 1] = {};
  ::GetTempPathA(sizeof temp, temp);
  const std::string root = std::string(temp) + "cdl-bench-" + std::to_string(::GetCurrentProcessId());
  std::filesystem::create_directories(root);
  // The dialog starts only beside the tool; it is never started here.
  ::CloseHandle(::CreateFileA((root + "\\cindrel.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ::SetCurrentDirectoryA(root.c_str());

  int boxes = 0;
  mfc::SetMessageBoxHandler([&boxes](const std::wstring&, UINT) {
    ++boxes;
    return IDOK;
  });
  mfc::InitCommonControlsForDialogs();
  BenchDialog dialog;
  if (!dialog.Open()) {
    std::fprintf(stderr, "the dialog did not open\n");
    return 1;
  }

  auto start = Clock::now();
  const std::vector<std::string> flat = MakeFiles(root + "\\flat", dropped, dropped);
  const std::vector<std::string> files = MakeFiles(root + "\\layout", items, 500);
  std::printf("%zu files of about %zu characters a path made in %.0f ms\n", flat.size() + files.size(),
              files.back().size(), MillisecondsSince(start));

  MeasureMessages(dialog);
  MeasureDrop(dialog, flat);
  MeasureAddFolder(dialog, root + "\\flat\\D000", flat.size());
  MeasureRecompute(dialog, BuildLayout(dialog, files, items));
  std::printf("message boxes shown: %d\n", boxes);

  dialog.DestroyWindow();
  ::SetCurrentDirectoryA(temp);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}

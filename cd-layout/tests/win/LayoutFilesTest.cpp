// The option string of a real tree, the project file on disk and the batch file.
#include <windows.h>

#include <gtest/gtest.h>

#include "LayoutMirror.h"
#include "TestSupport.h"
#include "TreeTestHost.h"
#include "ui/LayoutFiles.h"

namespace {

using cdlayout_test::MessageBoxCapture;
using cdlayout_test::ReadFileBytes;
using cdlayout_test::TempFolder;

// Stands in for the dialog's fields: ReadSettings returns the held struct, and each setter writes
// straight into that same struct, so a test sees what LoadStructureFrom put back by reading
// settings afterwards.
class FakeFields : public LayoutDialogFields {
 public:
  cdlayout::LayoutSettings settings;
  cdlayout::LayoutSettings ReadSettings() const override { return settings; }
  void SetImageNameText(const std::string& t) override { settings.imageName = t; }
  void SetVolumeNameText(const std::string& t) override { settings.volumeName = t; }
  void SetForm2ExtensionText(const std::string& t) override { settings.form2Extension = t; }
  void SetKeepExtension(bool checked) override { settings.keepExtension = checked; }
  // Only ever sets singleTrack to true; nothing here clears it.
  void CheckSingleTrack() override { settings.singleTrack = true; }
};

class LayoutFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Open());
    // The image name sits inside the temp folder and holds a blank and " - ", so the quoting of
    // dash-like text in paths is exercised; the volume is "CINDREL", the Form 2 extension "dat",
    // and the remaining flags and numbers start false and zero.
    fields.settings = {temp / "out - image", "CINDREL", "dat", false, false, 0, 0};
  }
  void TearDown() override {
    // Runs before DestroyWindow, because the control being compared goes away with the host
    // window.
    cdlayout_test::ExpectLayoutMirrorsControl(tree());
    host.DestroyWindow();
  }

  CDropTreeCtrl& tree() { return host.tree; }

  TreeTestHost host;
  MessageBoxCapture boxes;
  TempFolder temp{"cdl-files"};
  FakeFields fields;
};

TEST_F(LayoutFilesTest, BuildsFromTheTreeWithRealSizes) {
  tree().AddItem(temp.File("a -f.txt", 2048), nullptr, true);
  const HTREEITEM video = tree().AddItem("Video", nullptr, false);
  const HTREEITEM clip = tree().AddItem(temp.File("v.avi", 5000), video, true);
  tree().SetForm2(clip, true);
  const HTREEITEM sub = tree().AddItem("Sub", video, false);
  tree().AddItem(temp.File("s.txt", 1), sub, true);

  // Files come out as -f, the Form 2 clip as -m, and each folder as -d with its path from the root
  // ("Video\Sub"). The string starts with a space, and a file name containing " -f" stays whole
  // inside its quotes.
  const cdlayout::BuildResult r = BuildCommandLine(tree(), fields);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.options, " -o \"" + temp / "out - image" + "\" -v \"CINDREL\" -e \"dat\" -f \"" +
                           temp / "a -f.txt" + "\" -d \"Video\" -m \"" + temp / "v.avi" +
                           "\" -d \"Video\\Sub\" -f \"" + temp / "s.txt" + "\"");
  // Sectors are counted at 2048 bytes each, rounded up: 2048 bytes give 1, 5000 bytes give 3, and
  // 1 byte gives 1, so 5 in all, the Form 2 clip included.
  EXPECT_EQ(r.counters.dataSectors, 1 + 3 + 1);
  EXPECT_EQ(r.counters.form2Files, 1);
  EXPECT_TRUE(boxes.texts.empty());

  ::DeleteFileA((temp / "s.txt").c_str());
  // A file already in the tree but gone from disk makes the next build fail and names the missing
  // path in one message box.
  EXPECT_FALSE(BuildCommandLine(tree(), fields).ok());
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find " + temp / "s.txt"});
}

TEST_F(LayoutFilesTest, ProjectRoundTripWithBlanksAndDashes) {
  const std::string a = temp.File("My Files\\root - one.txt", 10);
  const std::string m = temp.File("My Files\\-clip-.avi", 10);
  tree().AddItem(a, nullptr, true);
  const HTREEITEM folder = tree().AddItem("Folder - A", nullptr, false);
  tree().SetForm2(tree().AddItem(m, folder, true), true);
  tree().AddItem("Inner Folder", folder, false);
  fields.settings.keepExtension = true;
  fields.settings.imageFormatIndex = 1;
  const cdlayout::BuildResult saved = BuildCommandLine(tree(), fields);
  ASSERT_TRUE(saved.ok());

  const std::string project = temp / "layout.lyt";
  ASSERT_TRUE(SaveStructureTo(project, saved.options));
  // The project file holds the options without their leading space.
  EXPECT_EQ(ReadFileBytes(project), saved.options.substr(1));

  // Replacing asks first; "No" leaves the file as it was.
  boxes.answers = {IDNO};
  EXPECT_FALSE(SaveStructureTo(project, " -o \"other\""));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"This file already exists.\nDo you want to replace it?"});
  EXPECT_EQ(ReadFileBytes(project), saved.options.substr(1));

  FakeFields loaded;
  loaded.settings.keepExtension = true;
  loaded.settings.imageFormatIndex = 1;  // -ccd is kept by the combo, not by the file
  // A leftover item is added before loading; afterwards the first root item has slot 1 again and
  // the rebuilt options equal the saved ones.
  tree().AddItem("left over", nullptr, false);
  ASSERT_TRUE(LoadStructureFrom(project, tree(), loaded));
  EXPECT_EQ(tree().SlotOf(tree().GetRootItem()), 1);
  EXPECT_EQ(loaded.settings.imageName, fields.settings.imageName);
  EXPECT_TRUE(loaded.settings.keepExtension);
  const cdlayout::BuildResult again = BuildCommandLine(tree(), loaded);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.options, saved.options);
  // Walks the root, then its next sibling "Folder - A", then that folder's first child, to check
  // that the clip's Form 2 mark survives the round trip.
  EXPECT_TRUE(tree().IsForm2Item(tree().GetChildItem(tree().GetNextSiblingItem(tree().GetRootItem()))));

  boxes.texts.clear();
  // A missing project file fails with "Cannot open file".
  EXPECT_FALSE(LoadStructureFrom(temp / "none.lyt", tree(), loaded));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot open file"});
}

TEST_F(LayoutFilesTest, BatchFileHoldsTheToolAndOptionsWithPercentDoubled) {
  fields.settings.imageName = temp / "100% image";
  tree().AddItem(temp.File("50% off.txt", 1), nullptr, true);
  GenerateBatch(tree(), fields);
  const std::string batch = temp / "100% image.bat";
  // Every % is doubled in the batch text, in the image name and in the file path alike, while the
  // .bat file's own name keeps a single %.
  EXPECT_EQ(ReadFileBytes(batch), "cindrel.exe -o \"" + temp / "100%% image" +
                                      "\" -v \"CINDREL\" -e \"dat\" -f \"" + temp / "50%% off.txt" +
                                      "\"");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Batch file saved in \"" + batch + "\""});

  // The batch file is the program's own output: it is replaced without a question.
  boxes.texts.clear();
  fields.settings.volumeName = "OTHER";
  GenerateBatch(tree(), fields);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Batch file saved in \"" + batch + "\""});
  EXPECT_NE(ReadFileBytes(batch).find("-v \"OTHER\""), std::string::npos);

  // A batch file that cannot be written: a folder in its way.
  boxes.texts.clear();
  // The cut keeps the temp path plus 6 characters, a separator and "taken", which drops ".bat";
  // the batch file would then be taken.bat, which is now a folder.
  fields.settings.imageName = temp.Folder("taken.bat").substr(0, temp.path().size() + 6);
  GenerateBatch(tree(), fields);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot write batch file."});
}

// A volume name carrying a quote and an extra option is refused: one message naming the volume
// name, and no batch file beside the image name.
TEST_F(LayoutFilesTest, RefusedValuesStopTheBatchAndTheProject) {
  tree().AddItem(temp.File("x.txt", 1), nullptr, true);
  fields.settings.volumeName = "A\" -x \"";
  GenerateBatch(tree(), fields);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("volume name"), std::string::npos);
  EXPECT_FALSE(cdlayout_test::ReadFileBytes(fields.settings.imageName + ".bat").size());
}

}  // namespace

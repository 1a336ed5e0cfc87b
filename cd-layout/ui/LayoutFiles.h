#pragma once
// The option string of the layout tree and the main dialog's settings, and the files made of it:
// the project file (save and load), the batch file, and the "View Cmd Line" text.

#include <cstdint>
#include <optional>
#include <string>

#include "core/LayoutModel.h"
#include "core/OptionString.h"
#include "ui/DiskFiles.h"

class CDropTreeCtrl;

// The main dialog's fields that the option string reads and a loaded project writes.
class LayoutDialogFields {
 public:
  virtual ~LayoutDialogFields() = default;
  virtual cdlayout::LayoutSettings ReadSettings() const = 0;
  virtual void SetImageNameText(const std::string& text) = 0;
  virtual void SetVolumeNameText(const std::string& text) = 0;
  virtual void SetForm2ExtensionText(const std::string& text) = 0;
  virtual void SetKeepExtension(bool checked) = 0;
  virtual void CheckSingleTrack() = 0;
};

// How the values are read in the ANSI code page, where the option string, the project file and the
// tool's command line are.
cdlayout::ValueRules AnsiValueRules();
// The same, for a string that goes on into the batch file, which is in the OEM code page.
cdlayout::ValueRules BatchValueRules();

// Builds the option string and shows nothing.
cdlayout::BuildResult BuildLayout(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                                  const cdlayout::FileSizeLookup& fileSize = DiskFileSize,
                                  const cdlayout::ValueRules& rules = AnsiValueRules());
// Builds the option string; a failure's message (a missing file, a refused value, a string too
// long) is shown.
cdlayout::BuildResult BuildCommandLine(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                                       const cdlayout::FileSizeLookup& fileSize = DiskFileSize,
                                       const cdlayout::ValueRules& rules = AnsiValueRules());

// "View Cmd Line": the option string and the data size in a message box.
void ViewCommandLine(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                     const cdlayout::FileSizeLookup& fileSize = DiskFileSize);

// "Generate Batch": "<image name>.bat" holding "cindrel.exe" and the options, in the OEM code page.
// A value that code page cannot hold exactly is refused by name: the batch names exactly what the
// layout names, or is not written.
void GenerateBatch(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                   const cdlayout::FileSizeLookup& fileSize = DiskFileSize);
// Writes the batch file, replacing one that exists (it is the program's own output); true when
// written. Refused, with a message, when the text does not come through the OEM code page whole.
bool WriteBatchFile(const std::string& imageName, const std::string& optionString);

// "Save Structure": build, ask for the file, write the project.
void SaveStructure(const CDropTreeCtrl& tree, const LayoutDialogFields& fields,
                   const cdlayout::FileSizeLookup& fileSize = DiskFileSize);
// Writes the project text of an option string after the replace question; true when written.
bool SaveStructureTo(const std::string& path, const std::string& optionString);

// "Load Structure": ask for the file and load it into the tree and the fields.
void LoadStructure(CDropTreeCtrl& tree, LayoutDialogFields& fields);
// Loads a project file; false (after "Cannot open file") when it cannot be read.
bool LoadStructureFrom(const std::string& path, CDropTreeCtrl& tree, LayoutDialogFields& fields);

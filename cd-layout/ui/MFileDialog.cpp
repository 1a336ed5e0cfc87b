/*
 * Builds the framework's file dialog, then sets the structure size to the older form that ends at
 * the template name, 76 bytes on 32-bit builds.
 */
#include "ui/MFileDialog.h"

#ifndef _WIN64
static_assert(CMFileDialog::kStructSize == 76, "the older file-dialog structure is 76 bytes");
#endif

CMFileDialog::CMFileDialog(bool open, const char* defaultExtension, const char* fileName,
                           DWORD flags, const char* filter, mfc::CWnd* parent)
    : mfc::CFileDialog(open, defaultExtension, fileName, flags, filter, parent) {
  m_ofn.lStructSize = kStructSize;
}

// The media type helpers of msdmo (MoInitMediaType, MoCopyMediaType, MoFreeMediaType...). The
// mingw-w64 header declares them without C linkage; include it through this file.
#pragma once

#include <windows.h>
#include <mediaerr.h>
#include <mediaobj.h>

extern "C" {
#include <dmort.h>
}

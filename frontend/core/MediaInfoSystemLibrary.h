// The MediaInfo library linked into a native build (libmediainfo of the system).
#pragma once

#include "MediaInfoApi.h"

namespace tovex {

const MediaInfoFunctions& SystemMediaInfo();

}  // namespace tovex

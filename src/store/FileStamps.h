// Packed file time stamps, as the vessels' program compares and sorts package files: the
// last-modification date and time in local time with two-second resolution, the date in the upper
// 16 bits and the time in the lower (numeric order is time order).
#pragma once
#include <QString>
#include <cstdint>

#include "store/DateTime.h"

namespace orv {

// 0 when the file does not exist or its time lies outside 1980..2107.
uint32_t fileTimeStamp(const QString& path);
TDateTime fileStampToDateTime(uint32_t stamp);  // 0 for 0
// The file's packed time stamp as a date-time (even seconds); 0 when missing.
TDateTime fileStampDateTime(const QString& path);

}  // namespace orv

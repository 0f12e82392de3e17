// Typed errors of the saved-report reader and the report exports. Every message names the file
// and says what is wrong, so that the user can act on it (fetch the report again, free the disk).
#pragma once
#include "store/EngineError.h"

namespace orv::reports {

class ReportError : public OrvError {
public:
    using OrvError::OrvError;
};
// The file is not a saved report, or its structure is broken (truncated, chain damaged).
class DamagedReportError : public ReportError {
public:
    using ReportError::ReportError;
};
// The file cannot be opened, read or written.
class ReportFileError : public ReportError {
public:
    using ReportError::ReportError;
};

}  // namespace orv::reports

#pragma once

#include "table/core/field_list.h"

#include <sys/types.h>

#include <optional>
#include <string>

namespace calvane::testing {

// A small summary as the engine gives it, and the bytes a save must write for it.
extern const FieldList summaryLines;
extern const std::string summaryBytes;
// What a file held before the save: it must be found again, byte for byte, after any failure.
extern const std::string earlierResults;

// The message of a failed save of summaryLines to path, or nothing when it succeeded.
std::optional<std::string> save(const std::string& path);

std::string cannotCreate(const std::string& path, int error);
// A failed write of the file at path, with the system's reason.
std::string writeError(const std::string& path, int error);

mode_t modeOf(const std::string& path);

} // namespace calvane::testing

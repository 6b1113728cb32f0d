#pragma once

#include "code_page.h"
#include "field_list.h"

#include <string>

namespace calvane {

// The bytes of the summary file: every line in the code page followed by CR LF, after
// EF BB BF when the code page is UTF-8.
std::string summaryFileBytes(const FieldList& lines, CodePage codePage);

// Writes the summary file at path. The file is written in full beside the target and then
// renamed over it, with the old file's owner, mode, access control list and extended
// attributes, so on any failure an existing file is left exactly as it was and no partial file
// remains. A path that names an open descriptor (/dev/stdout, /dev/fd/3) is written through
// it; a device, a pipe, a file with several names (hard links) and a file whose folder takes no
// new file are written in place. Throws TableError with the user's message.
void SaveToFile(const FieldList& lines, const std::string& path, CodePage codePage);

} // namespace calvane

#pragma once

#include "table/core/field_list.h"
#include "table/save/file_identity.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <optional>
#include <string>

namespace calvane {

// What a save must respect besides its target.
struct SaveRules {
    // The table the summary was made from: a save that would replace it is refused, whatever
    // name leads to it.
    std::optional<FileIdentity> input;
    // A named pipe that nobody reads yet is waited for, as the shell's ">" does; a program that
    // must stay responsive (the window) has it refused at once instead.
    bool waitForPipeReader = true;
};

// Writes the summary file at path, its bytes made as they are written (see SummaryFileBytes). The
// file is written in full beside the target and then renamed over it, with the old file's owner,
// mode, access control list and extended attributes, so on any failure an existing file is left
// exactly as it was and no partial file remains. A path that names an open descriptor (/dev/stdout,
// /dev/fd/3), or a link to one, is written through it; a device and a pipe are written as they
// stand; a file with several names (hard links) and a file whose folder takes no new file or no
// rename over it are overwritten in place, old or new and never a mix. Throws TableError with the
// user's message.
void SaveToFile(const SummaryFileBytes& bytes, const std::string& path,
                const SaveRules& rules = {});

} // namespace calvane

#pragma once

#include "table/core/field_list.h"
#include "table/save/file_identity.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <atomic>
#include <functional>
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
    // A pipe's reader that stops before the end (head) has taken what it wanted, which is no
    // failure for a command line; a window, whose user chose the file, reports it.
    bool readerMayStopEarly = true;
    // Set from another thread to stop a save that waits (for a lock, for a pipe's reader) or
    // writes: the save then ends by throwing RunCancelled, with the old file as it was.
    const std::atomic<bool>* cancel = nullptr;
    // Called once, with the file's shown path, when the file to overwrite in place is locked by
    // another program (flock) and the save starts waiting for it.
    std::function<void(const std::string& shownPath)> waitingForLock;
};

// Whether the open descriptor is the input table itself, however it was named or inherited
// (/dev/fd/7 after "exec 7<>table.csv", a standard output "1<>table.csv" or ">> table.csv").
bool descriptorIsInput(int fd, const SaveRules& rules);

// Writes the summary file at path. The file is written in full beside the target and then
// renamed over it, with the old file's owner, mode, access control list and extended
// attributes, so on any failure an existing file is left exactly as it was and no partial file
// remains. A path that names an open descriptor (/dev/stdout, /dev/fd/3), or a link to one, is
// written through it; a device and a pipe are written as they stand; a file with several names
// (hard links) and a file whose folder takes no new file or no rename over it are overwritten in
// place, old or new and never a mix. Throws TableError with the user's message.
void SaveToFile(const FieldList& lines, const std::string& path, CodePage codePage,
                const SaveRules& rules = {});
// The same for bytes made as they are written, from lines or a summary's statistics.
void SaveToFile(const SummaryFileBytes& bytes, const std::string& path,
                const SaveRules& rules = {});

} // namespace calvane

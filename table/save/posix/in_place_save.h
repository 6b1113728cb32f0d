#pragma once

#include "table/save/posix/save_file_system.h"
#include "table/save/summary_file.h"
#include "table/summary/summary_file_bytes.h"

#include <filesystem>
#include <string>

namespace calvane {

// Writes the summary over an existing regular file where it stands, so that it keeps its
// identity: its other names (hard links) see the new summary, and a folder that takes no new
// file or a file mounted on its own is no obstacle. Old or new, never a mix:
// - a whole copy of the old content is made first, ".NAME.calvane-ancien-XXXXXXXX" beside the
//   file (in the temporary folder where its own takes no new file), and any failure puts it
//   back, with the file's size and times; the copy is removed once the save has ended;
// - the space for the summary is reserved before the old content is overwritten;
// - an interrupting signal (Ctrl+C, kill, a closed terminal) waits until the file is whole;
// - another run saving to the same file waits for this one, and a file another program locks
//   (flock) is waited for, as long as rules.cancel is not set (see SaveRules);
// - on a copy-on-write file system (btrfs), where rewriting a block takes a new one, the old
//   blocks are given up and the whole summary's are reserved before it is written.
// What cannot be caught (SIGKILL, a power cut) may leave the file half written, with the copy
// of its old content beside it. Throws TableError with the user's message.
void overwriteInPlace(SaveFileSystem& files, const std::filesystem::path& target,
                      const SummaryFileBytes& bytes, const std::string& shownPath,
                      const SaveRules& rules);

// Writes the summary to a device or a named pipe, as the shell's ">" would. A pipe that nobody
// reads yet is waited for, or refused at once when rules.waitForPipeReader is false (for a
// program that must stay responsive).
void writeToDevice(SaveFileSystem& files, const std::filesystem::path& target,
                   const SummaryFileBytes& bytes, const std::string& shownPath, bool isPipe,
                   const SaveRules& rules);

} // namespace calvane

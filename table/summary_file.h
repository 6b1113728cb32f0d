#pragma once

#include "code_page.h"
#include "field_list.h"
#include "file_identity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace calvane {

// The bytes of the summary file: every line in the code page followed by CR LF, after
// EF BB BF when the code page is UTF-8. They are made a block at a time as they are written, so
// that a large summary is not held a second time in full.
class SummaryFileBytes {
  public:
    SummaryFileBytes(const FieldList& lines, CodePage codePage)
        : m_lines(lines), m_codePage(codePage) {}

    // Hands the bytes to write in order, in blocks of some hundreds of kilobytes, and stops at
    // the first block that write refuses (returns false); then returns false too.
    bool writeEach(const std::function<bool(std::string_view block)>& write) const;
    // The number of bytes, found by making them once.
    std::uint64_t size() const;

  private:
    const FieldList& m_lines;
    CodePage m_codePage;
};

// The same bytes, all at once.
std::string summaryFileBytes(const FieldList& lines, CodePage codePage);

// What a save must respect besides its target.
struct SaveRules {
    // The table the summary was made from: a save that would replace it is refused, whatever
    // name leads to it.
    std::optional<FileIdentity> input;
    // A named pipe that nobody reads yet is waited for, as the shell's ">" does; a program that
    // must stay responsive (the window) has it refused at once instead.
    bool waitForPipeReader = true;
};

// Writes the summary file at path. The file is written in full beside the target and then
// renamed over it, with the old file's owner, mode, access control list and extended
// attributes, so on any failure an existing file is left exactly as it was and no partial file
// remains. A path that names an open descriptor (/dev/stdout, /dev/fd/3), or a link to one, is
// written through it; a device and a pipe are written as they stand; a file with several names
// (hard links) and a file whose folder takes no new file or no rename over it are overwritten in
// place, old or new and never a mix. Throws TableError with the user's message.
void SaveToFile(const FieldList& lines, const std::string& path, CodePage codePage,
                const SaveRules& rules = {});

} // namespace calvane

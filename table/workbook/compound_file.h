#pragma once

#include <string>
#include <string_view>

namespace calvane {

// Whether the OLE compound file that fd reads, whose first bytes, firstBytes, have been read
// already, is an Office Open XML workbook encrypted with a password, as Excel writes one: its
// directory holds the streams EncryptionInfo and EncryptedPackage (an .xls holds a Workbook
// stream instead). The header and the directory's sectors are read where the file's allocation
// table says, at most a few megabytes of them; a compound file that is not sound is no encrypted
// workbook. A failing read throws TableError naming path.
bool isEncryptedOfficeFile(int fd, std::string_view firstBytes, const std::string& path);

} // namespace calvane

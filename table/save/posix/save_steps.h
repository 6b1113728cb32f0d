#pragma once

#include "table/save/posix/save_file_system.h"
#include "table/summary/summary_file_bytes.h"

#include <sys/types.h>

#include <cerrno>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

namespace calvane {

// The file system has no room for what was asked (extended attributes, reserved blocks).
bool unsupported(int error);
// The folder refuses a new file, although a file in it may be writable.
bool folderRefuses(int error);

// Creates a file that no other has, named ".NAME.calvane-XXXXXXXX" in folder after the file name
// NAME (shortened where the whole would be too long a name), and gives its path. Returns the
// descriptor, open for reading and writing, or -1 with errno set.
int createTemporaryFile(SaveFileSystem& files, const std::filesystem::path& folder,
                        const std::filesystem::path& name, mode_t mode, std::string& path);

// The name a temporary file from createTemporaryFile takes once it holds a whole copy of a
// file's old content: ".NAME.calvane-ancien-XXXXXXXX".
std::string backupPathOf(const std::string& temporaryPath);

// Writes every byte at the descriptor's position. False with errno set when not all could be.
// A descriptor that takes nothing for now (a non-blocking pipe, EAGAIN) is waited for. When
// cancel is given and set meanwhile, the writing stops with errno set to ECANCELED.
bool writeAll(SaveFileSystem& files, int fd, std::string_view bytes,
              const std::atomic<bool>* cancel = nullptr);
bool writeAll(SaveFileSystem& files, int fd, const SummaryFileBytes& bytes,
              const std::atomic<bool>* cancel = nullptr);

// Writes every byte to a pipe, a terminal or a device. A reader at the other end of a pipe that
// stops early (head, a closed viewer) has taken what it wanted: that is no failure, unless
// readerMayStopEarly is false.
bool writtenToStream(SaveFileSystem& files, int fd, const SummaryFileBytes& bytes,
                     const std::atomic<bool>* cancel = nullptr, bool readerMayStopEarly = true);

// Waits until the descriptor takes bytes again, or until cancel is set (false, errno ECANCELED).
bool waitUntilWritable(int fd, const std::atomic<bool>* cancel);

// The error a save ends with when it was cancelled, and what it throws for it: RunCancelled.
inline constexpr int cancelledError = ECANCELED;
[[noreturn]] void throwCancelled();

} // namespace calvane

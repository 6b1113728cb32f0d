/*
 * Builds the command lines and expected error texts for tests that run the program as a child
 * process, and measures and reports its peak memory.
 */
#include "cli_run.h"

#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

namespace calvane::testing {

std::string cliPath() {
    return CALVANE_CLI;
}

std::vector<std::string> cli(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {cliPath(), "-s", "2", "-m", "4", "-d", ",", "-c", "1252"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The last "sh" fills $0, so argv starts at $1 and "$@" passes it on with its spaces intact. exec
// replaces the shell, so the exit status is the program's; if commands fail, the program never
// starts.
std::vector<std::string> afterShell(const std::string& commands,
                                    const std::vector<std::string>& argv) {
    std::vector<std::string> shell = {"/bin/sh", "-c", commands + " && exec \"$@\"", "sh"};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return shell;
}

std::string errorLine(const std::string& message) {
    return "Erreur : " + message + "\n";
}

std::string cannotOpen(const std::string& path, int error) {
    return errorLine("Impossible d'ouvrir le fichier \"" + path + "\". " + std::strerror(error));
}

long smallTablePeakKiB() {
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", exampleTable);
    return runChild(cli({folder / "table.csv"}), folder.path()).peakKiB;
}

void reportPeakMemory(const ChildResult& result) {
    ::testing::Test::RecordProperty("peak_memory_KiB", std::to_string(result.peakKiB));
    // Adding 512 rounds to the nearest MiB: 1535 KiB gives 1, 1536 KiB gives 2.
    std::cout << "[ memory   ] peak " << (result.peakKiB + 512) / 1024 << " MiB\n";
}

} // namespace calvane::testing

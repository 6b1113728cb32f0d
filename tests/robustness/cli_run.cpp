#include "cli_run.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

namespace calvane::testing {

const std::string exampleTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                 "1;Pinus;A;5,1;2\r\n"
                                 "2;Abies;B;x;3\r\n"
                                 "3;Pinus;C;4,9;\r\n"
                                 "4;Abies;D;;4,5\r\n";

const std::string exampleSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                                   "\"Pinus (Minimum)\";4,9;2\r\n"
                                   "\"Pinus (Maximum)\";5,1;2\r\n"
                                   "\"Pinus (Moyenne)\";5;2\r\n"
                                   "\"Abies (Minimum)\";;3\r\n"
                                   "\"Abies (Maximum)\";;4,5\r\n"
                                   "\"Abies (Moyenne)\";;3,75\r\n";

std::string cliPath() {
    return CALVANE_CLI;
}

std::vector<std::string> cli(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {cliPath(), "-s", "2", "-m", "4", "-d", ",", "-c", "1252"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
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
    std::cout << "[ memory   ] peak " << (result.peakKiB + 512) / 1024 << " MiB\n";
}

} // namespace calvane::testing

// What the node peer scripts share: the command line, the table's header and the result layout.
"use strict";
const fs = require("node:fs");

// node <script> [--stats] INPUT [SPECIES_COLUMN [FIRST_MEASURE_COLUMN]]; column numbers are
// 1-based. --stats asks for every statistic of calvane-cli --stats all, not only the first
// three.
function parseArguments(usage) {
    const stats = process.argv.includes("--stats");
    const args = process.argv.slice(2).filter((a) => a !== "--stats");
    const [input, species = "5", firstMeasure = "22"] = args;
    if (!input) {
        process.stderr.write(`usage: ${usage} [--stats] INPUT [SPECIES_COLUMN [FIRST_MEASURE_COLUMN]]\n`);
        process.exit(2);
    }
    return {
        input,
        speciesColumn: Number(species),
        firstMeasureColumn: Number(firstMeasure),
        statistics: stats ? allStatistics : defaultStatistics,
    };
}

// The statistics of a result, by the names of calvane-cli's rows, in calvane-cli's order.
const defaultStatistics = ["Minimum", "Maximum", "Moyenne"];
const allStatistics = [
    ...defaultStatistics,
    "Effectif",
    "Écart-type",
    "Médiane",
    "1er quartile",
    "3e quartile",
];

// The header's column names; the tables are Windows-1252 unless a UTF-8 copy is being read.
function readHeader(path, encoding = "windows-1252") {
    const fd = fs.openSync(path, "r");
    try {
        const buffer = Buffer.alloc(1 << 16);
        const length = fs.readSync(fd, buffer, 0, buffer.length, 0);
        const end = buffer.subarray(0, length).indexOf(0x0a);
        const line = new TextDecoder(encoding).decode(buffer.subarray(0, end < 0 ? length : end));
        return line.replace(/\r$/, "").split(";").map((name) => name.trim());
    } finally {
        fs.closeSync(fd);
    }
}

// One line per species: name, then each statistic of every measure, statistic by statistic,
// semicolon-separated, full stop as decimal separator, UTF-8; an empty field where the species
// has no value. The header names each field "<measure> (<statistic>)".
function writeResult(measureNames, statistics, rows) {
    const header = statistics.flatMap((label) => measureNames.map((name) => `${name} (${label})`));
    const lines = [["Espece", ...header].join(";")];
    for (const row of rows) {
        lines.push(row.map((v) => (v === null || v === undefined ? "" : String(v))).join(";"));
    }
    process.stdout.write(lines.join("\n") + "\n");
}

module.exports = { parseArguments, readHeader, writeResult };

// What the node peer scripts share: the command line, the table's header and the result layout.
"use strict";
const fs = require("node:fs");

// node <script> INPUT [SPECIES_COLUMN [FIRST_MEASURE_COLUMN]]; column numbers are 1-based.
function parseArguments(usage) {
    const [input, species = "5", firstMeasure = "22"] = process.argv.slice(2);
    if (!input) {
        process.stderr.write(`usage: ${usage} INPUT [SPECIES_COLUMN [FIRST_MEASURE_COLUMN]]\n`);
        process.exit(2);
    }
    return { input, speciesColumn: Number(species), firstMeasureColumn: Number(firstMeasure) };
}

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

// One line per species: name, then the minimum, maximum and mean of every measure, in that
// order, semicolon-separated, full stop as decimal separator, UTF-8; an empty field where the
// species has no number in a measure.
function writeResult(measureNames, rows) {
    const stat = (label) => measureNames.map((name) => `${name} (${label})`);
    const lines = [["Espece", ...stat("Minimum"), ...stat("Maximum"), ...stat("Moyenne")].join(";")];
    for (const row of rows) {
        lines.push(row.map((v) => (v === null || v === undefined ? "" : String(v))).join(";"));
    }
    process.stdout.write(lines.join("\n") + "\n");
}

module.exports = { parseArguments, readHeader, writeResult };

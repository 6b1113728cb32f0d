// Polars doing Calvane's job: per species (letter case ignored) and measure column, the minimum,
// maximum and mean of the cells that read as numbers with a decimal comma, species in order of
// first appearance under their first spelling; with --stats also their count, sample standard
// deviation, median and quartiles (interpolated, as Calvane's).
//
// Polars reads only UTF-8, so the Windows-1252 table is first converted by iconv into a
// temporary UTF-8 copy (part of the measured time); --utf8 reads an input that already is UTF-8.
// The lazy scan parses decimal commas itself and runs on the streaming engine, which keeps memory
// bounded.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const pl = require("nodejs-polars");
const { parseArguments, readHeader, writeResult } = require("./common.cjs");

const utf8 = process.argv.includes("--utf8");
process.argv = process.argv.filter((a) => a !== "--utf8");
const { input, speciesColumn, firstMeasureColumn, statistics } =
    parseArguments("polars.cjs [--utf8]");

const aggregates = {
    Minimum: (c) => c.min(),
    Maximum: (c) => c.max(),
    Moyenne: (c) => c.mean(),
    Effectif: (c) => c.count(),
    "Écart-type": (c) => c.std(),
    Médiane: (c) => c.median(),
    "1er quartile": (c) => c.quantile(0.25, "linear"),
    "3e quartile": (c) => c.quantile(0.75, "linear"),
};

function toUtf8Copy(file) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "calvane-polars-"));
    const copy = path.join(dir, "table.csv");
    const out = fs.openSync(copy, "w");
    try {
        execFileSync("iconv", ["-f", "WINDOWS-1252", "-t", "UTF-8", file], {
            stdio: ["ignore", out, "inherit"],
        });
    } finally {
        fs.closeSync(out);
    }
    return { copy, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

function main() {
    const header = readHeader(input, utf8 ? "utf-8" : "windows-1252");
    const measureNames = header.slice(firstMeasureColumn - 1);
    // Positional column names, so that header texts never matter to the query.
    const names = header.map((_, i) => `c${i + 1}`);
    const measures = names.slice(firstMeasureColumn - 1);
    const species = names[speciesColumn - 1];
    const schema = Object.fromEntries(
        names.map((n, i) => [n, i + 1 >= firstMeasureColumn ? pl.Float64 : pl.String]),
    );
    const source = utf8 ? { copy: input, remove: () => {} } : toUtf8Copy(input);
    try {
        const result = pl
            .scanCSV(source.copy, {
                sep: ";",
                hasHeader: false,
                skipRows: 1,
                schema,
                decimalComma: true,
                nullValues: ["", "NA"],
            })
            .select(pl.col(species).str.strip().alias("name"), ...measures.map((m) => pl.col(m)))
            .withColumns(pl.col("name").str.toLowerCase().alias("key"))
            .groupBy("key", true)
            .agg(
                pl.col("name").first(),
                ...statistics.flatMap((s) =>
                    measures.map((m) => aggregates[s](pl.col(m)).alias(`${m} ${s}`)),
                ),
            )
            .drop("key")
            .collectSync({ engine: "streaming" });
        writeResult(measureNames, statistics, result.rows());
    } finally {
        source.remove();
    }
}

try {
    main();
} catch (error) {
    process.stderr.write(`polars.cjs: ${error.message}\n`);
    process.exit(1);
}

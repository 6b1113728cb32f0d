// DuckDB doing Calvane's job: per species (letter case ignored) and measure column, the minimum,
// maximum and mean of the cells that read as numbers with a decimal comma; with --stats also
// their count, sample standard deviation, median and quartiles (interpolated, as Calvane's).
//
// DuckDB reads the Windows-1252 table as Latin-1 (its built-in single-byte decoder; the two agree
// on every letter the benchmark tables use), parses decimal commas itself and treats empty and
// "NA" cells as missing. With --auto it sniffs the column types instead of being told them; with
// --utf8 it reads an input that already is UTF-8. --threads N runs it on N threads (SET threads):
// by default DuckDB starts one a processor of the machine, however few of them it may use.
"use strict";
const { DuckDBInstance } = require("@duckdb/node-api");
const { parseArguments, readHeader, writeResult } = require("./common.cjs");

const auto = process.argv.includes("--auto");
const utf8 = process.argv.includes("--utf8");
const threadsAt = process.argv.indexOf("--threads");
const threads = threadsAt < 0 ? undefined : process.argv[threadsAt + 1];
if (threadsAt >= 0) {
    process.argv.splice(threadsAt, 2);
}
process.argv = process.argv.filter((a) => a !== "--auto" && a !== "--utf8");
const { input, speciesColumn, firstMeasureColumn, statistics } = parseArguments(
    "duckdb.cjs [--auto] [--utf8] [--threads N]",
);

const quote = (text) => `'${text.replace(/'/g, "''")}'`;
const ident = (text) => `"${text.replace(/"/g, '""')}"`;

async function main() {
    const header = readHeader(input, utf8 ? "utf-8" : "windows-1252");
    const measureNames = header.slice(firstMeasureColumn - 1);
    // Positional column names, so that header texts never need escaping in the query.
    const column = (number) => `c${number}`;
    const measures = measureNames.map((_, k) => column(firstMeasureColumn + k));
    const options = [
        "delim = ';'",
        "header = true",
        "quote = '\"'",
        `encoding = '${utf8 ? "utf-8" : "latin-1"}'`,
        "decimal_separator = ','",
        "nullstr = ['', 'NA']",
    ];
    if (auto) {
        options.push(`names = [${header.map((_, i) => quote(column(i + 1))).join(", ")}]`);
    } else {
        const types = header.map((_, i) => {
            const isMeasure = i + 1 >= firstMeasureColumn;
            return `${quote(column(i + 1))}: ${quote(isMeasure ? "DOUBLE" : "VARCHAR")}`;
        });
        options.push(`columns = {${types.join(", ")}}`);
    }
    // Under auto-detection a column may come out as text; TRY_CAST then keeps what reads as a
    // number, as Calvane does.
    const value = (m) => (auto ? `TRY_CAST(${ident(m)} AS DOUBLE)` : ident(m));
    const functions = {
        Minimum: (v) => `min(${v})`,
        Maximum: (v) => `max(${v})`,
        Moyenne: (v) => `avg(${v})`,
        Effectif: (v) => `count(${v})`,
        "Écart-type": (v) => `stddev_samp(${v})`,
        Médiane: (v) => `quantile_cont(${v}, 0.5)`,
        "1er quartile": (v) => `quantile_cont(${v}, 0.25)`,
        "3e quartile": (v) => `quantile_cont(${v}, 0.75)`,
    };
    const aggregates = statistics.flatMap((s) => measures.map((m) => functions[s](value(m))));
    const species = ident(column(speciesColumn));
    const sql = `SELECT lower(trim(${species})) AS species, ${aggregates.join(", ")}
                 FROM read_csv(${quote(input)}, ${options.join(", ")})
                 GROUP BY 1`;

    const instance = await DuckDBInstance.create(":memory:", threads ? { threads } : {});
    const connection = await instance.connect();
    const reader = await connection.runAndReadAll(sql);
    writeResult(measureNames, statistics, reader.getRowsJS());
}

main().catch((error) => {
    process.stderr.write(`duckdb.cjs: ${error.message}\n`);
    process.exit(1);
});

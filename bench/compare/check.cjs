// Checks that every tool of a benchmark run computed the same summary as the reference (Calvane
// when it ran, else the first tool given): the same species, letter case aside, and for each
// species and measure the same minimum, maximum and mean, or none in both.
//
// usage: node check.cjs TOOL=FORMAT:FILE...   (reference first)
// Prints one line per other tool: TOOL<TAB>ok or TOOL<TAB>what differs.
//
// FORMAT is how the tool writes its result:
//   calvane   the summary file: Windows-1252, decimal comma, "Espece;<measures>" then the rows
//             "<name> (Minimum)", "(Maximum)", "(Moyenne)" per species;
//   wide      UTF-8, decimal point, a header line, then name, all minima, all maxima, all means;
//   datamash  like wide but Latin-1, decimal comma and no header line;
//   miller    UTF-8, decimal point, a header line, then name and min, max, mean per measure.
"use strict";
const fs = require("node:fs");

// Relative tolerance: tools print 14 to 17 significant digits and may sum in another order.
const tolerance = 1e-9;

function splitLine(line) {
    const fields = [];
    let field = "";
    let quoted = false;
    for (let i = 0; i < line.length; ++i) {
        const c = line[i];
        if (c === '"') {
            if (line[i + 1] === '"') {
                field += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c === ";" && !quoted) {
            fields.push(field.trim());
            field = "";
        } else {
            field += c;
        }
    }
    fields.push(field.trim());
    return fields;
}

function readLines(file, encoding) {
    const text = new TextDecoder(encoding).decode(fs.readFileSync(file));
    return text.split(/\r?\n/).filter((line) => line !== "");
}

function number(text, comma) {
    // datamash writes inf, -inf and nan where a species has no number in a measure.
    if (text === undefined || text === "" || /^[-+]?(inf|nan)$/i.test(text)) {
        return null;
    }
    const value = Number(comma ? text.replace(",", ".") : text);
    return Number.isNaN(value) ? text : value;
}

// Map from case-folded species name to { min: [], max: [], mean: [] }, one entry per measure.
function parse(format, file) {
    const result = new Map();
    const put = (name, min, max, mean) => result.set(name.toLowerCase(), { min, max, mean });
    if (format === "calvane") {
        const lines = readLines(file, "windows-1252").map(splitLine);
        for (let i = 1; i + 2 < lines.length; i += 3) {
            const name = lines[i][0].replace(/ \(Minimum\)$/, "");
            const values = (row) => row.slice(1).map((v) => number(v, true));
            put(name, values(lines[i]), values(lines[i + 1]), values(lines[i + 2]));
        }
        return result;
    }
    const comma = format === "datamash";
    let lines = readLines(file, comma ? "windows-1252" : "utf-8").map(splitLine);
    if (format !== "datamash") {
        lines = lines.slice(1);
    }
    for (const row of lines) {
        const values = row.slice(1).map((v) => number(v, comma));
        const m = values.length / 3;
        if (format === "miller") {
            const pick = (k) => values.filter((_, i) => i % 3 === k);
            put(row[0], pick(0), pick(1), pick(2));
        } else {
            put(row[0], values.slice(0, m), values.slice(m, 2 * m), values.slice(2 * m));
        }
    }
    return result;
}

// scale: the size of the numbers the statistic came from. A mean near zero is the difference of
// large sums, whose last bits depend on the order of the additions.
function same(a, b, scale) {
    if (a === null || b === null || typeof a === "string" || typeof b === "string") {
        return a === b;
    }
    return Math.abs(a - b) <= tolerance * Math.max(Math.abs(a), Math.abs(b), scale);
}

function compare(reference, other) {
    const problems = [];
    const missing = [...reference.keys()].filter((k) => !other.has(k));
    const extra = [...other.keys()].filter((k) => !reference.has(k));
    if (missing.length > 0) {
        problems.push(`${missing.length} species missing (e.g. "${missing[0]}")`);
    }
    if (extra.length > 0) {
        problems.push(`${extra.length} species extra (e.g. "${extra[0]}")`);
    }
    let differing = 0;
    let example = "";
    for (const [name, ref] of reference) {
        const got = other.get(name);
        if (!got) {
            continue;
        }
        for (const stat of ["min", "max", "mean"]) {
            const n = Math.max(ref[stat].length, got[stat].length);
            for (let k = 0; k < n; ++k) {
                const a = ref[stat][k] ?? null;
                const b = got[stat][k] ?? null;
                const scale = Math.max(Math.abs(ref.min[k] ?? 0), Math.abs(ref.max[k] ?? 0));
                if (!same(a, b, scale)) {
                    if (differing++ === 0) {
                        example = `${name} ${stat} of measure ${k + 1}: ${a} vs ${b}`;
                    }
                }
            }
        }
    }
    if (differing > 0) {
        problems.push(`${differing} values differ (e.g. ${example})`);
    }
    return problems.length === 0 ? `ok, ${reference.size} species` : problems.join("; ");
}

const specs = process.argv.slice(2).map((arg) => {
    const match = /^([^=]+)=([a-z]+):(.+)$/.exec(arg);
    if (!match) {
        process.stderr.write("usage: node check.cjs TOOL=FORMAT:FILE...\n");
        process.exit(2);
    }
    return { tool: match[1], format: match[2], file: match[3] };
});
const [reference, ...others] = specs;
const referenceResult = parse(reference.format, reference.file);
for (const other of others) {
    let verdict;
    try {
        verdict = compare(referenceResult, parse(other.format, other.file));
    } catch (error) {
        verdict = `unreadable result: ${error.message}`;
    }
    process.stdout.write(`${other.tool}\t${verdict}\n`);
}

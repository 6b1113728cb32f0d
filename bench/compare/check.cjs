// Checks that every tool of a benchmark run computed the same summary as the reference (Calvane
// when it ran, else the first tool given): the same species, letter case aside, and for each
// species and measure the same value of every statistic both give (minimum, maximum and mean,
// and with calvane-cli --stats all the count, standard deviation, median and quartiles), or none
// in both.
//
// usage: node check.cjs TOOL=FORMAT:FILE...   (reference first)
// Prints one line per other tool: TOOL<TAB>ok or TOOL<TAB>what differs.
//
// FORMAT is how the tool writes its result:
//   calvane   the summary file: Windows-1252, decimal comma, "Espece;<measures>" then the rows
//             "<name> (<statistic>)" of each species, "(Minimum)", "(Maximum)", "(Moyenne)"...;
//   wide      UTF-8, decimal point, a header line "Espece;<measure> (<statistic>);...", then
//             name and the values of each statistic for all measures, statistic by statistic;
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

// A row's or a header field's "<name> (<statistic>)".
const labelled = /^(.*) \(([^()]*)\)$/;

// Map from case-folded species name to a Map from statistic ("Minimum", "Moyenne"...) to its
// values, one per measure.
function parse(format, file) {
    const result = new Map();
    const put = (name, statistic, values) => {
        const key = name.toLowerCase();
        if (!result.has(key)) {
            result.set(key, new Map());
        }
        result.get(key).set(statistic, values);
    };
    if (format === "calvane") {
        for (const row of readLines(file, "windows-1252").map(splitLine).slice(1)) {
            const [, name, statistic] = labelled.exec(row[0]);
            put(name, statistic, row.slice(1).map((v) => number(v, true)));
        }
        return result;
    }
    const comma = format === "datamash";
    let lines = readLines(file, comma ? "windows-1252" : "utf-8").map(splitLine);
    // datamash and Miller give the first three statistics; a wide header names its own.
    let statistics = ["Minimum", "Maximum", "Moyenne"];
    if (format === "wide") {
        statistics = [...new Set(lines[0].slice(1).map((field) => labelled.exec(field)[2]))];
    }
    if (format !== "datamash") {
        lines = lines.slice(1);
    }
    const s = statistics.length;
    for (const row of lines) {
        const values = row.slice(1).map((v) => number(v, comma));
        const m = values.length / s;
        statistics.forEach((statistic, k) => {
            const picked =
                format === "miller"
                    ? values.filter((_, i) => i % s === k)
                    : values.slice(k * m, (k + 1) * m);
            put(row[0], statistic, picked);
        });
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
        const statistics = [...got.keys()].filter((statistic) => ref.has(statistic));
        if (statistics.length < got.size) {
            problems.push(`statistics missing from the reference (e.g. "${[...got.keys()][0]}")`);
            break;
        }
        for (const stat of statistics) {
            const n = Math.max(ref.get(stat).length, got.get(stat).length);
            for (let k = 0; k < n; ++k) {
                const a = ref.get(stat)[k] ?? null;
                const b = got.get(stat)[k] ?? null;
                const scale = Math.max(
                    Math.abs(ref.get("Minimum")?.[k] ?? 0),
                    Math.abs(ref.get("Maximum")?.[k] ?? 0),
                );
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

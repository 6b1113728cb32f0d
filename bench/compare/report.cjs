// Prints the comparison table of a compare.sh run and how calvane-cli stands against its targets.
// usage: node report.cjs RESULTS.tsv CHECKS.tsv
//
// RESULTS.tsv: size label, bytes, species, tool, round, wall s, user s, sys s, peak RSS KiB, exit
//              code, cores other processes kept busy during the run, instructions retired (0 when
//              the machine gives no counter), processors given, threads the tool was told to
//              use; a table is one size label with one species count and processors given.
// CHECKS.tsv:  "<size label>-<species>sp-<processors>p", tool, verdict of check.cjs.
"use strict";
const fs = require("node:fs");

const descriptions = {
    calvane: "calvane-cli",
    floor: "scan floor (finds every ; and line break)",
    duckdb: "DuckDB, declared column types",
    "duckdb-auto": "DuckDB, column types auto-detected",
    polars: "Polars, iconv to UTF-8 first",
    datamash: "GNU datamash (sed, sort)",
    miller: "Miller (iconv)",
    "duckdb-utf8": "DuckDB, declared types, UTF-8 copy *",
    "polars-utf8": "Polars, UTF-8 copy *",
};
// Read a UTF-8 copy made beforehand, or only scan the bytes: not Calvane's whole job, so never
// the peer to beat.
const partialJob = new Set(["duckdb-utf8", "polars-utf8", "floor"]);

const readTsv = (file) =>
    fs.existsSync(file)
        ? fs
              .readFileSync(file, "utf8")
              .split("\n")
              .filter((line) => line !== "")
              .map((line) => line.split("\t"))
        : [];

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const [resultsFile, checksFile] = process.argv.slice(2);
const checks = new Map(readTsv(checksFile).map(([table, tool, verdict]) => [`${table}\t${tool}`, verdict]));

// "<size label>-<species>sp-<processors>p" -> { size, bytes, species, processors,
// tools: Map(tool -> runs[]), threads: Map(tool -> what it was told) }, in the order the run met
// them.
const tables = new Map();
for (const [size, bytes, species, tool, , wall, user, sys, rss, exit, others, instructions, processors, threads] of readTsv(resultsFile)) {
    const table = `${size}-${species}sp-${processors}p`;
    if (!tables.has(table)) {
        tables.set(table, { size, bytes: Number(bytes), species: Number(species), processors: Number(processors), tools: new Map(), threads: new Map() });
    }
    tables.get(table).threads.set(tool, threads);
    const tools = tables.get(table).tools;
    if (!tools.has(tool)) {
        tools.set(tool, []);
    }
    tools.get(tool).push({
        wall: Number(wall),
        cpu: Number(user) + Number(sys),
        rss: Number(rss),
        ok: exit === "0",
        others: Number(others ?? 0),
        instructions: Number(instructions ?? 0),
    });
}

const summaries = new Map(); // table -> Map(tool -> summary)
for (const [table, { bytes, tools }] of tables) {
    const perTool = new Map();
    for (const [tool, runs] of tools) {
        const good = runs.filter((r) => r.ok);
        if (good.length === 0) {
            perTool.set(tool, { runs: 0, failed: runs.length });
            continue;
        }
        const wall = median(good.map((r) => r.wall));
        perTool.set(tool, {
            runs: good.length,
            failed: runs.length - good.length,
            wall,
            mbps: bytes / 1e6 / wall,
            rssMiB: Math.max(...good.map((r) => r.rss)) / 1024,
            cores: median(good.map((r) => r.cpu / r.wall)),
            others: median(good.map((r) => r.others)),
            instructions: median(good.map((r) => r.instructions)),
        });
    }
    summaries.set(table, perTool);
}

const pad = (text, width, right = false) => (right ? String(text).padStart(width) : String(text).padEnd(width));
const columns = [
    ["table", 9],
    ["species", 7, true],
    ["procs", 5, true],
    ["tool", 41],
    ["threads told", 42],
    ["runs", 4, true],
    ["median s", 9, true],
    ["MB/s", 7, true],
    ["peak MiB", 9, true],
    ["cores", 5, true],
    ["x calvane", 9, true],
    ["others", 6, true],
    ["same result as the reference", 0],
];
const row = (cells) => columns.map(([, width, right], i) => pad(cells[i], width, right)).join("  ").trimEnd();
console.log(row(columns.map(([name]) => name)));
console.log(row(columns.map(([name, width]) => "-".repeat(Math.max(width, name.length)))));
for (const [table, perTool] of summaries) {
    const { size, species, processors, threads } = tables.get(table);
    const calvane = perTool.get("calvane");
    for (const [tool, s] of perTool) {
        // check.cjs compares against calvane-cli, or without it against the first tool.
        const isReference = tool === "calvane" || (!calvane && tool === [...perTool.keys()][0]);
        const verdict = isReference ? "(reference)" : checks.get(`${table}\t${tool}`) ?? "";
        if (s.runs === 0) {
            console.log(row([size, species, processors, descriptions[tool] ?? tool, threads.get(tool), 0, "failed", "", "", "", "", "", verdict]));
            continue;
        }
        const ratio = calvane && calvane.runs > 0 ? (s.wall / calvane.wall).toFixed(2) : "n/a";
        console.log(
            row([
                size,
                species,
                processors,
                descriptions[tool] ?? tool,
                threads.get(tool),
                s.failed ? `${s.runs}+${s.failed}F` : s.runs,
                s.wall.toFixed(3),
                s.mbps.toFixed(0),
                s.rssMiB.toFixed(1),
                s.cores.toFixed(2),
                ratio,
                s.others.toFixed(2),
                verdict,
            ]),
        );
    }
}
console.log("");
console.log("median s: median wall time; MB/s: table bytes / 10^6 / median s; peak MiB: largest");
console.log("maximum resident set size of any process of the run (time -v); cores: (user + sys) / wall,");
console.log("median; x calvane: median s / calvane-cli's median s on the same table; others: cores that");
console.log("other processes kept busy during the runs, median (near 0 on a quiet machine); procs: the");
console.log("processors each tool was held to (taskset), and threads told: how it was told to use them.");
console.log("* reads a UTF-8 copy made beforehand (conversion not timed): not the whole job.");

// The engine's targets. On the tables of at least 1 GB: throughput, the lead over the fastest
// peer and peak memory, by species count; on smaller ones, that start-up and fixed costs stay
// small. Each is met, or missed by how much.
const lines = [];
const calvaneOf = (table) => summaries.get(table)?.get("calvane");
const manySpecies = (species) => species >= 20000;
const verdict = (ok) => (ok ? "met" : "MISSED");
const percent = (part, whole) => `${((100 * part) / whole).toFixed(0)} %`;
const check = (label, value, unit, target, atLeast) => {
    const ok = atLeast ? value >= target : value < target;
    const gap = Math.abs(value - target);
    const verdict = ok ? "met" : `MISSED by ${gap.toFixed(unit === "ms" ? 0 : 1)} ${unit} (${percent(gap, target)})`;
    return `  ${label} ${value.toFixed(unit === "ms" ? 0 : 1)} ${unit} (target ${atLeast ? ">=" : "<"} ${target} ${unit}): ${verdict}`;
};
const disturbed = (c) => (c.others > 0.1 ? ` (disturbed: other processes kept ${c.others.toFixed(2)} cores busy)` : "");
const instructions = (c, bytes) => (c.instructions > 0 ? `${(c.instructions / bytes).toFixed(2)} instructions per byte` : "instructions per byte not available (no hardware counter here)");
for (const [table, { size, bytes, species, processors }] of tables) {
    const c = calvaneOf(table);
    const heading = `${size}, ${species} species, ${processors} processors:${disturbed(c)} ${c?.cores.toFixed(2)} cores`;
    // Compared only with runs given as many processors.
    const alike = (v) => v.processors === processors;
    if (!c || c.runs === 0) {
        continue;
    }
    if (bytes < 1e9) {
        lines.push(`${heading}, ${instructions(c, bytes)}`);
        // Fixed costs: the time against this table's share of the 1 GB run with as many species,
        // which a small table with many species (a summary as large as a big table's) is
        // allowed more of.
        const big = [...tables].find(([t, v]) => alike(v) && v.species === species && v.bytes >= 1e9 && calvaneOf(t)?.runs > 0);
        if (big) {
            const share = (calvaneOf(big[0]).wall * bytes) / big[1].bytes;
            lines.push(check(`time against its share of the ${big[1].size} run (${(share * 1000).toFixed(0)} ms)`, c.wall / share, "x", manySpecies(species) ? 3 : 2, false));
        }
        continue;
    }
    lines.push(`${heading}, ${instructions(c, bytes)}`);
    if (!manySpecies(species)) {
        lines.push(check("throughput", c.mbps, "MB/s", 1200, true));
    }
    const peers = [...summaries.get(table)].filter(([tool, s]) => tool !== "calvane" && !partialJob.has(tool) && s.runs > 0);
    const fastest = peers.sort((a, b) => a[1].wall - b[1].wall)[0];
    if (fastest) {
        const speedup = fastest[1].wall / c.wall;
        lines.push(`  lead over the fastest peer (${descriptions[fastest[0]]}) ${speedup.toFixed(1)} x`);
    } else {
        lines.push("  lead over the fastest peer: no peer timed");
    }
    const duckdb = summaries.get(table).get("duckdb");
    if ((processors === 2 || processors === 8) && duckdb?.runs > 0) {
        lines.push(check(`lead over ${descriptions.duckdb}`, duckdb.wall / c.wall, "x", manySpecies(species) ? 4 : 5, true));
    }
    const floor = summaries.get(table).get("floor");
    if (processors === 2 && floor?.runs > 0) {
        const ratio = c.wall / floor.wall;
        lines.push(`  time against the scan floor's ${ratio.toFixed(2)} x (target <= 2 x): ${verdict(ratio <= 2)}`);
    }
    lines.push(check("peak memory", c.rssMiB, "MiB", manySpecies(species) ? 64 : 48, false));
    if (processors === 2) {
        lines.push(`  cores ${c.cores.toFixed(2)} (target > 1.6): ${verdict(c.cores > 1.6)}`);
    }
    // Scaling: against the run of the same table on one processor.
    const single = [...tables].find(([t, v]) => v.processors === 1 && v.species === species && v.size === size && calvaneOf(t)?.runs > 0);
    if (single && processors > 1) {
        const one = calvaneOf(single[0]);
        const share = c.wall / one.wall;
        const cpu = (c.cores * c.wall) / (one.cores * one.wall);
        const allowed = processors >= 15 ? 1 / 6 : processors >= 8 ? 1 / 5 : undefined;
        lines.push(`  wall ${share.toFixed(3)} of the 1-processor run's${allowed ? ` (target <= 1/${Math.round(1 / allowed)}): ${verdict(share <= allowed)}` : ""}; CPU ${cpu.toFixed(2)} x its CPU${processors === 8 ? ` (target <= 1.4 x): ${verdict(cpu <= 1.4)}` : ""}`);
    }
    // Linearity: against the largest table under 1 GB with the same species count.
    const smaller = [...tables].filter(([t, v]) => alike(v) && v.species === species && v.bytes < bytes && calvaneOf(t)?.runs > 0).sort((a, b) => b[1].bytes - a[1].bytes)[0];
    if (smaller) {
        const growth = c.wall / calvaneOf(smaller[0]).wall;
        const allowed = (11 / 10) * (bytes / smaller[1].bytes);
        lines.push(`  ${growth.toFixed(2)}x the time of ${smaller[1].size} for ${(bytes / smaller[1].bytes).toFixed(1)}x the bytes (target <= ${allowed.toFixed(1)}x): ${verdict(growth <= allowed)}`);
    }
    // Many species against few, on a table of about the same size.
    const fewer = [...tables].filter(([t, v]) => alike(v) && v.species < species && Math.abs(v.bytes - bytes) < 0.01 * bytes && calvaneOf(t)?.runs > 0)[0];
    if (fewer) {
        const share = calvaneOf(fewer[0]).wall / c.wall;
        lines.push(`  throughput ${c.mbps.toFixed(1)} MB/s, ${(share * 100).toFixed(1)} % of that with ${fewer[1].species} species (target >= 85 %): ${verdict(share >= 0.85)}`);
    }
}
if (lines.length > 0) {
    console.log("");
    console.log("calvane-cli against its targets:");
    lines.forEach((line) => console.log(line));
}

#!/usr/bin/env bash
# Times calvane-cli side by side with the general-purpose tools people use for the same job
# (GNU datamash, Miller, DuckDB, Polars) on generated tables, and prints one table of figures:
# median wall time, MB/s, peak memory, CPU use and the ratio to calvane-cli, plus whether each
# tool's result agrees with calvane-cli's.
#
# usage: bench/compare.sh
# Settings, from the environment:
#   SIZES="100M 1G"      table sizes (k, M, G: powers of 1000)
#   SPECIES="50 20000"   distinct species per table, letter case aside
#   ROUNDS=3             timed runs per tool and table, tools alternating within each round
#   SLOW_ROUNDS=1        rounds for the slow tools (datamash, Miller), at most ROUNDS
#   TOOLS="calvane floor duckdb duckdb-auto polars datamash miller duckdb-utf8 polars-utf8"
#                        floor: the scan floor (bench/scan_floor.cpp), which only reads the
#                        table and finds every ";" and line break
#   STATS=all            every statistic (calvane-cli --stats all: also count, standard
#                        deviation, median and quartiles) against the peers that give them:
#                        DuckDB and Polars, the default tools then (unset: minimum, maximum, mean)
#   SEED=1               seed of the generated tables
#   WORK_DIR=/tmp/calvane-bench   tables, npm packages, builds and results; outside the repository
#   CALVANE_CLI=PATH     a calvane-cli to time instead of building one
#   QUIET_CORES=0.3      on a shared machine: before each run, wait until other processes keep
#                        at most this many cores busy (unset: never wait)
#   QUIET_WAIT=300       ... but no longer than this many seconds per run
#   CORES=8-14           the processors the runs may use (taskset -c syntax; unset: every one
#                        this script may run on)
#   PROCESSORS="1 2 4 8 all"  how many of them each run is given: the first N of CORES (all:
#                        every one), the tool held to them with taskset and told to use that
#                        many threads (DuckDB SET threads, Polars POLARS_MAX_THREADS, Miller
#                        GOMAXPROCS, the scan floor's count; calvane-cli starts one a processor
#                        it may use); datamash has one thread. Default: 2
# Quick smoke run: SIZES=10M SPECIES=50 ROUNDS=1 bench/compare.sh
# Scaling with the processors: PROCESSORS="1 2 4 8 all" SIZES=1G TOOLS="calvane floor duckdb polars" bench/compare.sh
# and with every statistic: STATS=all SIZES=10M SPECIES=50 ROUNDS=1 bench/compare.sh
#
# Installs what it needs: Debian packages with apt-get, DuckDB and Polars for node with npm
# (into WORK_DIR). Run it on an otherwise idle machine: the figures are only as quiet as the
# machine is.
set -euo pipefail
# Decimal points in the shell's own arithmetic and tools' output, whatever the user's locale.
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench="$repo/bench"
SIZES=${SIZES:-100M 1G}
SPECIES=${SPECIES:-50 20000}
ROUNDS=${ROUNDS:-3}
SLOW_ROUNDS=${SLOW_ROUNDS:-1}
STATS=${STATS:-}
case $STATS in
"") TOOLS=${TOOLS:-calvane floor duckdb duckdb-auto polars datamash miller duckdb-utf8 polars-utf8} ;;
all) TOOLS=${TOOLS:-calvane floor duckdb duckdb-auto polars duckdb-utf8 polars-utf8} ;;
*) printf 'compare.sh: STATS=%s: use all, or leave it unset\n' "$STATS" >&2 && exit 1 ;;
esac
SEED=${SEED:-1}
PROCESSORS=${PROCESSORS:-2}
WORK_DIR=${WORK_DIR:-/tmp/calvane-bench}
slow_tools=" datamash miller "

duckdb_version=1.5.6-r.1
polars_version=0.25.2

say() { printf '%s\n' "$*" >&2; }
die() {
    say "compare.sh: $*"
    exit 1
}

case "$WORK_DIR/" in
"$repo"/*) die "WORK_DIR must lie outside the repository: the tables are gigabytes" ;;
esac
mkdir -p "$WORK_DIR"
WORK_DIR=$(cd "$WORK_DIR" && pwd)

# --- Dependencies --------------------------------------------------------------------------------

apt_updated=
apt_install() {
    ((${#@})) || return 0
    local sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    if [[ -z $apt_updated ]]; then
        "${sudo_cmd[@]}" apt-get update -qq
        apt_updated=1
    fi
    say "Installing $*"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@" >&2
}

install_system_tools() {
    local missing=()
    command -v datamash >/dev/null || missing+=(datamash)
    command -v mlr >/dev/null || missing+=(miller)
    [[ -x /usr/bin/time ]] || missing+=(time)
    # localedef's French locale source, for datamash's decimal comma.
    [[ -f /usr/share/i18n/locales/fr_FR ]] || missing+=(locales)
    command -v iconv >/dev/null || missing+=(libc-bin)
    # Some node installs bring npm along; Debian's ships it apart.
    command -v node >/dev/null || missing+=(nodejs)
    command -v npm >/dev/null || missing+=(npm)
    command -v cmake >/dev/null || missing+=(cmake)
    command -v ninja >/dev/null || missing+=(ninja-build)
    command -v c++ >/dev/null || missing+=(g++)
    apt_install "${missing[@]}"
}

node_dir="$WORK_DIR/node"
install_node_packages() {
    local arch
    case $(uname -m) in
    x86_64) arch=x64 ;;
    aarch64) arch=arm64 ;;
    *) die "no Polars build for $(uname -m)" ;;
    esac
    # The platform build of Polars is named explicitly: npm leaves optional packages out when
    # their declared node version is newer than the one here, though they run on it.
    local wanted=("@duckdb/node-api@$duckdb_version" "nodejs-polars@$polars_version"
        "nodejs-polars-linux-$arch-gnu@$polars_version")
    local have="$node_dir/installed"
    if [[ -f $have && $(cat "$have") == "${wanted[*]}" ]]; then
        return
    fi
    say "Installing ${wanted[*]} into $node_dir"
    mkdir -p "$node_dir"
    [[ -f $node_dir/package.json ]] || echo '{"private": true}' >"$node_dir/package.json"
    npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error "${wanted[@]}" >&2
    echo "${wanted[*]}" >"$have"
}

# datamash reads decimal commas and folds accented capitals only under a French 8-bit locale;
# it is compiled into WORK_DIR so that the system's locales stay as they are.
locale_dir="$WORK_DIR/locale"
make_locale() {
    [[ -d $locale_dir/fr_FR.ISO-8859-1 ]] && return
    mkdir -p "$locale_dir"
    localedef -i fr_FR -f ISO-8859-1 "$locale_dir/fr_FR.ISO-8859-1" ||
        [[ -d $locale_dir/fr_FR.ISO-8859-1 ]] || die "localedef failed"
}

# --- Builds --------------------------------------------------------------------------------------

generator="$WORK_DIR/build-generator/calvane-generate-table"
scan_floor="$WORK_DIR/build-generator/calvane-scan-floor"
build_generator() {
    say "Building the table generator and the scan floor"
    cmake -S "$bench" -B "$WORK_DIR/build-generator" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$WORK_DIR/build-generator" >/dev/null
}

# calvane-cli is built with the release preset's settings in a build folder of its own, with the
# desktop program and the tests left out: they are not timed and need Qt and GoogleTest.
calvane_build="$repo/build/compare"
build_calvane() {
    local configure=(cmake --preset release -B "$calvane_build" -DCALVANE_BUILD_WINDOW=OFF
        -DCALVANE_BUILD_TESTS=OFF)
    say "Building calvane-cli (release) in $calvane_build"
    if ! "${configure[@]}" >"$WORK_DIR/calvane-configure.log" 2>&1; then
        # Probably a missing library: the project's own script installs what it builds with.
        "$repo/scripts/install-deps.sh" window >&2 && "${configure[@]}" >"$WORK_DIR/calvane-configure.log" 2>&1 ||
            return 1
    fi
    cmake --build "$calvane_build" --target calvane-cli >"$WORK_DIR/calvane-build.log" 2>&1
}

# --- Tables --------------------------------------------------------------------------------------

bytes_of() {
    local size=$1 number unit
    number=${size%%[!0-9]*}
    unit=${size#"$number"}
    case $unit in
    "") echo "$number" ;;
    k) echo $((number * 1000)) ;;
    M) echo $((number * 1000000)) ;;
    G) echo $((number * 1000000000)) ;;
    *) die "size $size: use a number with k, M or G" ;;
    esac
}

# Makes the table (and its UTF-8 copy when a tool reads one) unless an up-to-date one is there.
prepare_table() {
    local size=$1 species=$2 file=$3
    if [[ ! -s $file || $generator -nt $file ]]; then
        say "Generating $file"
        "$generator" --seed "$SEED" --size "$(bytes_of "$size")" --species "$species" -o "$file"
    fi
    if [[ " $TOOLS " == *-utf8* && (! -s $file.utf8 || $file -nt $file.utf8) ]]; then
        iconv -f WINDOWS-1252 -t UTF-8 "$file" >"$file.utf8"
    fi
}

# --- Runs ----------------------------------------------------------------------------------------

# The processors a run may use, one a line: those of CORES, or all this script may run on.
processor_pool() {
    local list=${CORES:-$(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status)} part
    for part in ${list//,/ }; do
        if [[ $part == *-* ]]; then
            seq "${part%-*}" "${part#*-}"
        else
            echo "$part"
        fi
    done
}
mapfile -t pool < <(processor_pool)

# The first n processors of the pool, for taskset -c; n is a count or "all".
processors_of() {
    local n=$1
    [[ $n == all ]] && n=${#pool[@]}
    ((n >= 1 && n <= ${#pool[@]})) || die "PROCESSORS: $1 is not between 1 and the ${#pool[@]} processors given"
    local IFS=,
    echo "${pool[*]:0:n}"
}
count_of() { [[ $1 == all ]] && echo "${#pool[@]}" || echo "$1"; }

# What each tool is told of its threads, for the table of figures.
threads_told() {
    local tool=$1 n=$2
    case $tool in
    calvane) echo "$((n < 8 ? n : 8)) (one a processor it may use, at most 8)" ;;
    floor) echo "$n (its thread count)" ;;
    duckdb*) echo "$n (SET threads)" ;;
    polars*) echo "$n (POLARS_MAX_THREADS)" ;;
    miller) echo "$n (GOMAXPROCS)" ;;
    datamash) echo "1 (single-threaded)" ;;
    esac
}

# Sets cmd to the command line that runs one tool on one table with n processors, held to them
# and told to use that many threads.
set_command() {
    local tool=$1 file=$2 n=$3 stats=()
    if [[ -n $STATS ]]; then
        [[ $slow_tools != *" $tool "* ]] || die "$tool gives no standard deviation or quartiles to compare"
        stats=(--stats)
    fi
    case $tool in
    calvane) cmd=("$calvane_cli" -s 5 -m 22 -d , -c 1252 ${STATS:+--stats "$STATS"} "$file") ;;
    floor) cmd=("$scan_floor" "$n" "$file") ;;
    duckdb) cmd=(node "$bench/peers/duckdb.cjs" "${stats[@]}" --threads "$n" "$file") ;;
    duckdb-auto) cmd=(node "$bench/peers/duckdb.cjs" "${stats[@]}" --threads "$n" --auto "$file") ;;
    duckdb-utf8) cmd=(node "$bench/peers/duckdb.cjs" "${stats[@]}" --threads "$n" --utf8 "$file.utf8") ;;
    polars) cmd=(env POLARS_MAX_THREADS="$n" node "$bench/peers/polars.cjs" "${stats[@]}" "$file") ;;
    polars-utf8) cmd=(env POLARS_MAX_THREADS="$n" node "$bench/peers/polars.cjs" "${stats[@]}" --utf8 "$file.utf8") ;;
    datamash) cmd=("$bench/peers/datamash.sh" "$file") ;;
    miller) cmd=(env GOMAXPROCS="$n" "$bench/peers/miller.sh" "$file") ;;
    *) die "unknown tool $tool" ;;
    esac
    # Holding a tool to n processors is not enough: DuckDB and Polars size their thread pools
    # from the machine's processors, not from those they may use, and are told n above.
    cmd=(taskset -c "$(processors_of "$n")" "${cmd[@]}")
}

format_of() {
    case $1 in
    calvane) echo calvane ;;
    datamash | miller) echo "$1" ;;
    *) echo wide ;;
    esac
}

micros() { local t=$1; echo $((10#${t%.*} * 1000000 + 10#${t#*.})); }

# CPU time the whole machine has spent busy since boot, in clock ticks. Its growth during a run,
# less the tool's own CPU time, is what other processes took: the figures are only as good as
# that is small.
busy_ticks() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8 + $9; exit }' /proc/stat; }
ticks_per_second=$(getconf CLK_TCK)

# Waits, when QUIET_CORES asks for it, until other processes leave the machine nearly idle.
wait_quiet() {
    [[ -n ${QUIET_CORES:-} ]] || return 0
    local deadline=$((SECONDS + ${QUIET_WAIT:-300})) before after
    while ((SECONDS < deadline)); do
        before=$(busy_ticks)
        sleep 1
        after=$(busy_ticks)
        if awk -v t=$((after - before)) -v hz="$ticks_per_second" -v q="$QUIET_CORES" \
            'BEGIN { exit !(t / hz <= q) }'; then
            return 0
        fi
    done
    say "  (other processes still busy after ${QUIET_WAIT:-300} s: running anyway)"
}

# Instructions retired by calvane-cli, where perf can count them: the one figure that a busy
# machine does not blur.
perf_counts=
if command -v perf >/dev/null && perf stat -x, -e instructions true 2>&1 >/dev/null |
    grep -q '^[0-9]*,,instructions'; then
    perf_counts=1
fi

# One timed run: wall time from the shell's microsecond clock, CPU and peak memory from time -v,
# and for calvane-cli the instructions perf stat counts when the machine has the counter.
# Appends a line to results.tsv.
run_once() {
    local label=$1 bytes=$2 species=$3 tool=$4 round=$5 file=$6 n
    n=$(count_of "$7")
    local out="$results_dir/$label-${species}sp-${n}p/$tool"
    mkdir -p "$(dirname "$out")"
    local cmd
    set_command "$tool" "$file" "$n"
    local start end busy_start busy_end rc=0
    wait_quiet
    busy_start=$(busy_ticks)
    start=$EPOCHREALTIME
    /usr/bin/time -v -o "$out.time" "${cmd[@]}" >"$out.out" 2>"$out.err" || rc=$?
    end=$EPOCHREALTIME
    busy_end=$(busy_ticks)
    local wall user sys rss others
    wall=$(awk -v us=$(($(micros "$end") - $(micros "$start"))) 'BEGIN { printf "%.6f", us / 1e6 }')
    user=$(awk -F': ' '/User time/ { print $2 }' "$out.time")
    sys=$(awk -F': ' '/System time/ { print $2 }' "$out.time")
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out.time")
    others=$(awk -v b=$((busy_end - busy_start)) -v hz="$ticks_per_second" -v u="${user:-0}" \
        -v s="${sys:-0}" -v w="$wall" 'BEGIN { o = (b / hz - u - s) / w; printf "%.2f", o < 0 ? 0 : o }')
    # Counted in a run of its own, untimed: perf's memory would otherwise count as the tool's.
    local instructions=0
    if [[ -n $perf_counts && $tool == calvane && $rc -eq 0 ]]; then
        perf stat -x, -e instructions -o "$out.perf" -- "${cmd[@]}" >/dev/null 2>&1 || true
        instructions=$(awk -F, '$3 ~ /^instructions/ && $1 ~ /^[0-9]+$/ { print $1 }' "$out.perf")
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "$bytes" "$species" "$tool" \
        "$round" "$wall" "${user:-0}" "${sys:-0}" "${rss:-0}" "$rc" "$others" "${instructions:-0}" \
        "$n" "$(threads_told "$tool" "$n")" >>"$results"
    if ((rc == 0)); then
        say "  round $round  $(printf '%-12s' "$tool") $(printf '%3s' "$n") processors $(printf '%9.3f' "$wall") s   (other processes: $others cores)"
    else
        say "  round $round  $(printf '%-12s' "$tool") FAILED (exit $rc): $(tail -n 3 "$out.err" | tr '\n' ' ')"
    fi
}

# All rounds on one table, tools alternating, the starting tool moving on each round.
run_table() {
    local size=$1 species=$2
    local file="$WORK_DIR/tables/table-$size-${species}sp-seed$SEED.csv"
    local bytes label=$size
    prepare_table "$size" "$species" "$file"
    bytes=$(stat -c %s "$file")
    say ""
    say "Table $label ($bytes bytes, $species species): $file"
    # Warm page cache: every tool reads the table from memory, none from disk.
    cat "$file" "$file.utf8" >/dev/null 2>&1 || true
    local tools n
    read -r -a tools <<<"$TOOLS"
    n=${#tools[@]}
    local processors
    for processors in $PROCESSORS; do
        for ((round = 1; round <= ROUNDS; round++)); do
            for ((i = 0; i < n; i++)); do
                local tool=${tools[$(((i + round - 1) % n))]}
                if [[ $slow_tools == *" $tool "* ]] && ((round > SLOW_ROUNDS)); then
                    continue
                fi
                run_once "$label" "$bytes" "$species" "$tool" "$round" "$file" "$processors"
            done
        done
        check_table "$label" "$species" "$(count_of "$processors")"
    done
}

# Does every tool's last result agree with calvane-cli's (or, without it, DuckDB's)?
check_table() {
    local label=$1 species=$2 dir="$results_dir/$1-${2}sp-${3}p" specs=() reference=
    for tool in $TOOLS; do
        [[ $tool != floor && -s $dir/$tool.out ]] || continue
        if [[ $tool == calvane ]]; then
            specs=("$tool=$(format_of "$tool"):$dir/$tool.out" "${specs[@]}")
            reference=calvane
        else
            specs+=("$tool=$(format_of "$tool"):$dir/$tool.out")
        fi
    done
    ((${#specs[@]} > 1)) || return 0
    node "$bench/compare/check.cjs" "${specs[@]}" | sed "s/^/$label-${species}sp-${3}p\t/" >>"$checks" || true
}

# --- Main ----------------------------------------------------------------------------------------

install_system_tools
install_node_packages
make_locale
build_generator

calvane_cli=${CALVANE_CLI:-}
if [[ " $TOOLS " == *" calvane "* && -z $calvane_cli ]]; then
    if build_calvane && [[ -x $calvane_build/cli/calvane-cli ]]; then
        calvane_cli="$calvane_build/cli/calvane-cli"
    fi
fi
if [[ " $TOOLS " == *" calvane "* && ! -x $calvane_cli ]]; then
    say ""
    say "######################################################################################"
    say "# calvane-cli is NOT AVAILABLE (build failed: see $WORK_DIR/calvane-*.log)."
    say "# Timing the peers only; there are no ratios to calvane-cli in this run."
    say "######################################################################################"
    TOOLS=$(echo " $TOOLS " | sed 's/ calvane / /; s/^ *//; s/ *$//')
    calvane_missing=1
fi

export NODE_PATH="$node_dir/node_modules"
export LOCPATH="$locale_dir"
# Polars' UTF-8 copy goes next to the tables rather than to a possibly small /tmp.
export TMPDIR="$WORK_DIR/tmp"
mkdir -p "$TMPDIR" "$WORK_DIR/tables"
# Node's native modules from the page cache from the first run on, as the tables are.
find "$node_dir/node_modules" -name '*.node' -exec cat {} + >/dev/null

results_dir="$WORK_DIR/results"
results="$WORK_DIR/results.tsv"
checks="$WORK_DIR/checks.tsv"
rm -rf "$results_dir"
: >"$results"
: >"$checks"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

for size in $SIZES; do
    for species in $SPECIES; do
        run_table "$size" "$species"
    done
done

report="$WORK_DIR/report.txt"
{
    echo "Calvane benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), checkout at $(git -C "$repo" describe --always --dirty 2>/dev/null || echo '?')"
    echo "Machine: $(grep -c '^processor' /proc/cpuinfo) processors, runs given the first N of ${CORES:-every one} ($(IFS=,; echo "${pool[*]}")) for N in: $PROCESSORS; $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
        "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo);" \
        "load average before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "Rounds: $ROUNDS ($SLOW_ROUNDS for datamash and Miller); warm page cache; seed $SEED"
    if [[ -n $STATS ]]; then
        echo "Statistics: calvane-cli --stats $STATS, and the same from each peer"
    else
        echo "Statistics: minimum, maximum, mean"
    fi
    echo "Tools: calvane-cli $([[ -n ${calvane_missing:-} ]] && echo 'NOT AVAILABLE' || echo "${calvane_cli:-not timed}"), $(datamash --version | head -n 1)," \
        "$(mlr --version), DuckDB node $duckdb_version, nodejs-polars $polars_version, node $(node --version)"
    echo ""
    node "$bench/compare/report.cjs" "$results" "$checks"
} | tee "$report"
say ""
say "Report saved to $report; raw figures in $results"

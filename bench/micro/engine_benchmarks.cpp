// Micro-benchmarks of the engine's hot paths: reading pieces of a table (line and field
// splitting with the cells), merging them into the accumulators, reading numbers, the standard
// deviation's exact sums, the quartiles and percentiles, and writing number texts.
#include "table/core/utf.h"
#include "table/parse/chunk_parser.h"
#include "table/parse/chunk_result.h"
#include "table/parse/number_syntax.h"
#include "table/species/species_registry.h"
#include "table/statistics/kept_numbers.h"
#include "table/statistics/quantile_position.h"
#include "table/statistics/quartile.h"
#include "table/statistics/species_statistics.h"
#include "table/statistics/spread_sums.h"
#include "table/statistics/statistic.h"
#include "table/summary/number_text.h"
#include "table/text/byte_buffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace calvane;

// A piece of table like the field exports: 40 columns, species in column 5, 19 measures with
// decimal commas from column 22. One measure cell in 30 is empty, and textPercent of them hold
// "NA", which is skipped. seed: pieces of different seeds hold different lines.
std::string samplePiece(std::size_t lines, std::size_t species, unsigned textPercent = 0,
                        unsigned seed = 7) {
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        text += std::to_string(line) + ";2024-05-12;08:15;S" + std::to_string(random() % 900) +
                ";Species " + std::to_string(random() % species);
        for (int column = 6; column <= 21; ++column)
            text += ";txt" + std::to_string(random() % 100);
        for (int column = 22; column <= 40; ++column) {
            text += ';';
            if (random() % 30 == 0)
                continue;
            if (random() % 100 < textPercent) {
                text += "NA";
                continue;
            }
            text += std::to_string(random() % 1000) + "," + std::to_string(random() % 100000);
        }
        text += "\r\n";
    }
    return text;
}

DataLayout sampleLayout() {
    DataLayout layout;
    layout.speciesIndex = 4;
    layout.firstMeasureIndex = 21;
    layout.headerFieldCount = 40;
    layout.decimalSeparator = ",";
    return layout;
}

void parsePieces(benchmark::State& state) {
    const std::string piece = samplePiece(5000, static_cast<std::size_t>(state.range(0)),
                                          static_cast<unsigned>(state.range(1)));
    const DataLayout layout = sampleLayout();
    SpeciesRegistry registry;
    ChunkParser parser(layout, registry);
    ChunkResult result;
    for (auto _ : state) {
        parser.parse(piece, false, true, true, result);
        benchmark::DoNotOptimize(result.cellValues.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * piece.size()));
}
// Species, and the percentage of measure cells that are text.
BENCHMARK(parsePieces)->Args({50, 0})->Args({20000, 0})->Args({50, 20});

// Pieces of a large table read in turn by one parser, as a reader thread reads its share: with
// state.range(0) species, some 70,000 of which the 128 pieces hold, the spellings outgrow the
// caches and a line's lookup waits on memory unless it was asked for early enough. Every
// spelling is met once before the timing starts, so only lookups are timed.
void parseManySpeciesPieces(benchmark::State& state) {
    const auto species = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> pieces;
    for (unsigned seed = 0; seed < 128; ++seed)
        pieces.push_back(samplePiece(1000, species, 0, seed));
    const DataLayout layout = sampleLayout();
    SpeciesRegistry registry;
    ChunkParser parser(layout, registry);
    ChunkResult result;
    for (const std::string& piece : pieces)
        parser.parse(piece, false, true, true, result);
    std::size_t next = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        parser.parse(pieces[next], false, true, true, result);
        benchmark::DoNotOptimize(result.lineSpecies.data());
        bytes += static_cast<std::int64_t>(pieces[next].size());
        next = (next + 1) % pieces.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(parseManySpeciesPieces)->Arg(50)->Arg(100000);

// The merge of pieces into the accumulators, as one shard adds its share: with state.range(0)
// species their rows outgrow the caches, and a line's row waits on memory unless it was asked
// for early enough. Every species is named before the timing starts, so only the additions are
// timed.
void mergePieces(benchmark::State& state) {
    const auto species = static_cast<std::size_t>(state.range(0));
    const DataLayout layout = sampleLayout();
    SpeciesRegistry registry;
    ChunkParser parser(layout, registry);
    std::vector<ChunkResult> results(64);
    SpeciesStatistics statistics(layout.headerFieldCount - layout.firstMeasureIndex,
                                 defaultStatistics());
    for (unsigned seed = 0; seed < results.size(); ++seed) {
        parser.parse(samplePiece(1000, species, 0, seed), false, true, true, results[seed]);
        statistics.addSpecies(results[seed]);
    }
    std::size_t next = 0;
    std::int64_t numbers = 0;
    for (auto _ : state) {
        statistics.addNumbers(results[next]);
        numbers += static_cast<std::int64_t>(results[next].cellValues.size());
        next = (next + 1) % results.size();
    }
    benchmark::DoNotOptimize(statistics.row(0).count(0));
    state.SetItemsProcessed(numbers);
}
BENCHMARK(mergePieces)->Arg(50)->Arg(20000);

void readNumbers(benchmark::State& state) {
    const std::vector<std::string> cells{"223,43178", "-12,5", "4",     "0,00123",
                                         "NA",        "",      "1,5E3", "999999,999999"};
    for (auto _ : state) {
        for (const std::string& cell : cells) {
            double value;
            benchmark::DoNotOptimize(readCellNumber(cell, ",", value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells.size()));
}
BENCHMARK(readNumbers);

// Numbers of one measure as cells with 1 to 6 decimals read them, around 180, a few of them
// far smaller.
std::vector<double> measureNumbers() {
    std::mt19937_64 random(5);
    std::vector<double> numbers;
    for (int i = 0; i < 4096; ++i) {
        std::string cell = std::to_string(100 + random() % 160) + ",";
        for (std::uint64_t digit = 0, digits = 1 + random() % 6; digit < digits; ++digit)
            cell += static_cast<char>('0' + random() % 10);
        if (i % 500 == 0)
            cell = "0,000" + std::to_string(random() % 1000);
        double value = 0;
        readCellNumber(cell, ",", value);
        numbers.push_back(value);
    }
    return numbers;
}

void addToSpreadSums(benchmark::State& state) {
    const std::vector<double> numbers = measureNumbers();
    for (auto _ : state) {
        SpreadSums sums;
        for (const double number : numbers)
            sums.add(number);
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}
BENCHMARK(addToSpreadSums);

// The last exact steps, once per species and measure: what a summary of many species ends with.
// The sums of 17 numbers each, the last outside the window in one of them out of state.range(0).
void standardDeviations(benchmark::State& state) {
    const std::vector<double> numbers = measureNumbers();
    std::vector<SpreadSums> sums(256);
    for (std::size_t i = 0; i < sums.size(); ++i) {
        for (std::size_t k = 0; k < 16; ++k)
            sums[i].add(numbers[(i * 16 + k) % numbers.size()]);
        sums[i].add(i % static_cast<std::size_t>(state.range(0)) == 0 ? 1e-9 : 180.0);
    }
    for (auto _ : state)
        for (const SpreadSums& spread : sums)
            benchmark::DoNotOptimize(spread.standardDeviation());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sums.size()));
}
BENCHMARK(standardDeviations)->Arg(1)->Arg(1000);

// The numbers of one species in one measure as a table of field measurements keeps them:
// around 100 ± 30 with three decimals, a few of them below zero.
KeptNumbers measurementList(std::size_t count) {
    std::mt19937_64 random(13);
    std::normal_distribution<double> spread(100, 30);
    KeptNumbers numbers;
    for (std::size_t i = 0; i < count; ++i)
        numbers.add(std::round(spread(random) * 1000) / 1000);
    return numbers;
}

void setNumbersPerSecond(benchmark::State& state, std::size_t count) {
    state.counters["numbers"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(count),
                           benchmark::Counter::kIsRate);
}

// The three quartiles of a list of state.range(0) numbers, found together: a species' list in a
// table of 60 million numbers over 50 species and 19 measures, and a large one.
void quartilesTogether(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const KeptNumbers numbers = measurementList(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(quartiles(numbers));
    setNumbersPerSecond(state, count);
}
BENCHMARK(quartilesTogether)->Arg(60000)->Arg(1000000);

// The same lists' quartiles, interquartile range and four percentiles, found together as a
// summary asks them: they should cost what the quartiles alone cost.
void percentilesTogether(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const KeptNumbers numbers = measurementList(count);
    const QuantileRequest request{
        {{1, 4}, {1, 2}, {3, 4}, {5, 100}, {10, 100}, {90, 100}, {95, 100}},
        true,
        defaultQuantileType};
    for (auto _ : state)
        benchmark::DoNotOptimize(quantileValues(numbers, request));
    setNumbersPerSecond(state, count);
}
BENCHMARK(percentilesTogether)->Arg(60000)->Arg(1000000);

// As a summary writes them: each text straight into the row being joined.
template <typename Number>
void writeNumberTexts(benchmark::State& state, const std::vector<Number>& values) {
    ByteBuffer out;
    for (auto _ : state) {
        out.clear();
        for (const Number value : values) {
            const std::size_t size = out.size();
            char* const room = out.grow(numberTextRoom);
            out.shrink(size + static_cast<std::size_t>(writeNumberText(room, value, ",") - room));
        }
        benchmark::DoNotOptimize(out.view().data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

// The numbers of a large summary: minima and maxima read from cells with up to six decimals,
// doubles, and means of such numbers with a 64-bit significand, whose texts carry all 15 digits.
std::vector<double> summaryExtremes() {
    std::mt19937_64 random(11);
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i) {
        const double cell = static_cast<double>(random() % 100000000) / 1e6;
        values.push_back(cell);
        values.push_back(cell * 1.25);
    }
    return values;
}
std::vector<long double> summaryMeans() {
    std::vector<long double> values;
    for (const double cell : summaryExtremes())
        values.push_back((static_cast<long double>(cell) * 41 + 0.3) / 43);
    return values;
}
// Every form once: fixed with and without decimals, scientific, negative.
BENCHMARK_CAPTURE(writeNumberTexts, everyForm,
                  std::vector<long double>{5.1, 1.0L / 3, 123456789012.345678, 1e-5, 1e20, -2.5});
BENCHMARK_CAPTURE(writeNumberTexts, summaryExtremes, summaryExtremes());
BENCHMARK_CAPTURE(writeNumberTexts, summaryMeans, summaryMeans());

} // namespace

BENCHMARK_MAIN();

/*
 * Turns the words of a command line into an Arguments value and words every refusal in French as a
 * UsageError. parseArguments walks the words once: it handles the input name and the flags itself,
 * and looks up options that take a value in the table valueOptions, whose entries hand the text to
 * one small parser per kind of value. Rules that bind two options wait until the walk is over, so
 * the order of the options does not matter to them. The parsed result also keeps some spellings
 * and lists as typed, from which separatorClash and columnNameUsageError later build their
 * messages.
 */
#include "cli/arguments.h"

#include "table/core/table_error.h"
#include "table/core/utf.h"
#include "table/parse/column_names.h"
#include "table/parse/decimal_separator.h"
#include "table/parse/line_codec.h"
#include "table/statistics/quantile_position.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_layout.h"
#include "table/text/code_page.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ranges>
#include <string_view>
#include <system_error>
#include <vector>

namespace calvane {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to its source file. The defaults told here are plain text: the values
// themselves come from the defaults handed to parseArguments, so a change to one calls for a
// change to the other.
const char* const usage =
    "Usage : calvane-cli [options] ENTREE\n"
    "Résume un tableau de mesures (champs séparés par des points-virgules) : minimum, maximum\n"
    "et moyenne de chaque mesure pour chaque espèce.\n"
    "ENTREE est le chemin du fichier, ou - pour l'entrée standard.\n"
    "\n"
    "Options :\n"
    "  -s COL, --species-column COL      colonne de l'espèce, par son numéro ou par son nom\n"
    "                                    dans l'en-tête (défaut : 5) ; une liste séparée par\n"
    "                                    des virgules (-s Espèce,Site) groupe les lignes par\n"
    "                                    les valeurs de ces colonnes\n"
    "  -m COL, --first-measure-column COL\n"
    "                                    première colonne des mesures, par son numéro ou par\n"
    "                                    son nom dans l'en-tête (défaut : 22)\n"
    "      --measures LISTE              les colonnes des mesures, dans l'ordre de la liste\n"
    "                                    séparée par des virgules : numéros, plages A-B et\n"
    "                                    noms ; ne se combine pas avec -m\n"
    "  -d C, --decimal-separator C       séparateur décimal, un caractère\n"
    "                                    (défaut : celui de la langue de l'utilisateur, ou le\n"
    "                                    point quand la page de code ne l'a pas)\n"
    "      --separator C                 séparateur des champs, un caractère ASCII ou tab\n"
    "                                    (défaut : ;), pour le tableau et pour le résumé\n"
    "      --sheet FEUILLE               feuille d'un classeur (.xlsx, .xlsm, .ods) à lire,\n"
    "                                    par son numéro (à partir de 1) ou par son nom\n"
    "                                    (défaut : la première)\n"
    "  -c CP, --code-page CP             page de code des fichiers sans marque d'ordre des\n"
    "                                    octets et du résumé : 1252 (défaut) ou 65001 (UTF-8)\n"
    "  -o FICHIER, --output FICHIER      fichier du résumé, - pour la sortie standard\n"
    "                                    (défaut : la sortie standard) ; un nom en .xlsx ou\n"
    "                                    .ods écrit ce classeur\n"
    "      --layout FORME                forme du résumé : label (défaut), une étiquette par\n"
    "                                    ligne (« Pinus / A (Minimum) ») ; columns, une\n"
    "                                    colonne par colonne de -s, puis « Statistique »\n"
    "      --stats LISTE                 les lignes de chaque espèce, dans l'ordre de la liste\n"
    "                                    séparée par des virgules : n (effectif), min, max,\n"
    "                                    mean (moyenne), sd (écart-type), median, q1, q3\n"
    "                                    (quartiles) ; all pour les huit (défaut : min,max,mean) "
    ";\n"
    "                                    aussi se (erreur type), cv (coefficient de variation),\n"
    "                                    ci95 (intervalle de confiance à 95 % de la moyenne,\n"
    "                                    deux lignes), iqr (écart interquartile), range\n"
    "                                    (étendue), sum (somme), psd (écart-type de la\n"
    "                                    population) et pNN (centile NN, de p0 à p100).\n"
    "                                    median, q1, q3, iqr et les centiles gardent chaque\n"
    "                                    nombre en mémoire, 8 octets par nombre\n"
    "      --quantiles TYPE              définition de la médiane, des quartiles, des centiles\n"
    "                                    et de iqr, de 1 à 9, numérotée comme dans R\n"
    "                                    (défaut : 7, celle de R et de QUARTILE.INC)\n"
    "      --plot FICHIER.svg            dessine dans ce fichier SVG les boîtes à moustaches\n"
    "                                    de chaque mesure, une boîte par espèce, les valeurs\n"
    "                                    suspectes en points ; - pour la sortie standard, le\n"
    "                                    résumé allant alors dans le fichier de -o\n"
    "      --outliers                    cherche les valeurs suspectes, hors des barrières de\n"
    "                                    Tukey de leur espèce (1,5 écart interquartile au-delà\n"
    "                                    des quartiles ; très éloignées au-delà de 3), et les\n"
    "                                    compte sur la sortie d'erreur ; --report les liste\n"
    "                                    avec leurs lignes. Relit le fichier\n"
    "  -q, --quiet                       n'affiche ni l'avancement ni les avertissements\n"
    "      --report[=json]               décrit sur la sortie d'erreur ce que le traitement a\n"
    "                                    lu et ignoré : un tableau, ou un objet JSON\n"
    "  -h, --help                        affiche cette aide\n"
    "      --version                     affiche la version\n";

namespace {

// The file an option names, which must have a name.
std::string fileName(const std::string& option, const std::string& value) {
    // An empty value does get this far: "--output=" gives one, because parseArguments keeps what
    // follows the equals sign even when nothing does.
    if (value.empty())
        throw UsageError{"valeur incorrecte pour " + option +
                         " : « » (un nom de fichier est attendu)"};
    return value;
}

// A text the user typed, as a message shows it: on one line, between French quotes.
std::string quoted(const std::string& text) {
    return "« " + shownText(text) + " »";
}

// Shared form of the refusals: option "-s", text "0" and an expectation X give "valeur incorrecte
// pour -s : « 0 » (X)". The text goes through quoted, while expected is inserted as it is, so a
// caller that puts user text there must quote it first.
std::string wrongValue(const std::string& option, const std::string& text,
                       const std::string& expected) {
    return "valeur incorrecte pour " + option + " : " + quoted(text) + " (" + expected + ")";
}

// Reads a number of at least 1 that fills the whole text, or gives none. std::from_chars skips no
// blanks and takes no plus sign, so " 3" and "+3" are refused as surely as "3x", "0", "-2" and the
// empty text.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A success that stops early is refused too: for "12a" the parse yields 12 with end on the
    // "a".
    if (error != std::errc() || end != text.data() + text.size() || number < 1)
        return std::nullopt;
    return number;
}

// A number of digits too large for the run, which a negative one is not.
bool tooLargeNumber(std::string_view text) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // On overflow from_chars still moves end past all the digits, so the end test separates
    // 9223372036854775808, one above the largest value, from the same digits followed by a letter,
    // which is a mistyped number and not a large one.
    return error == std::errc::result_out_of_range && end == text.data() + text.size() &&
           !text.starts_with('-');
}

// Throws rather than returning none, since its caller has already decided that the text is meant
// as a number. The text arrives untrimmed, so a number with blanks around it is refused here,
// whereas columnList trims its items first.
std::int64_t columnNumber(const std::string& option, const std::string& text) {
    if (const std::optional<std::int64_t> number = wholeNumber(text))
        return *number;
    // A number too large is told the largest it could be.
    if (tooLargeNumber(text))
        throw UsageError{wrongValue(option, text,
                                    "un nombre entier de 1 à " +
                                        std::to_string(std::numeric_limits<std::int64_t>::max()) +
                                        " est attendu")};
    throw UsageError{wrongValue(option, text, "un nombre entier à partir de 1 est attendu")};
}

// What starts as a number does (a digit or a sign), or holds nothing but blanks, is taken for a
// column's number, so that a mistyped number is told as one; anything else is a column's name.
// A column whose name starts so is given by its number.
bool startsAsNumber(std::string_view trimmed) {
    // The empty test must stay first, as the other tests read trimmed[0].
    return trimmed.empty() || (trimmed[0] >= '0' && trimmed[0] <= '9') || trimmed[0] == '+' ||
           trimmed[0] == '-';
}

// A column by its number or by its name in the header.
void chooseColumn(const std::string& option, const std::string& text, std::int64_t& number,
                  std::string& name) {
    if (startsAsNumber(trimText(text))) {
        number = columnNumber(option, text);
        // Clearing the name drops one left by the defaults or by an earlier use of the option, so
        // "-s Site -s 3" ends with column 3 and no name.
        name.clear();
        return;
    }
    // The number keeps its former value here, so a nonempty name is what tells that the column was
    // chosen by name. The name is stored as typed, blanks included.
    name = text;
}

// Items separated by commas, each a number, a range A-B (when ranges) or a name, as chooseColumn
// tells them apart.
std::vector<ColumnChoice> columnList(const std::string& option, const std::string& text,
                                     bool ranges) {
    std::vector<ColumnChoice> choices;
    for (std::size_t start = 0;;) {
        // For the last item comma is npos, and npos - start is still a count at least as long as
        // the rest of the text, which substr cuts to what is there.
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        // A view into item, so it is valid only within this turn of the loop.
        const std::string_view trimmed = trimText(item);
        // Built on demand by the two refusals below. The message shows the whole list as the wrong
        // value and then the item at fault, so that the user can find it in a long list.
        const auto fault = [&] {
            return UsageError{wrongValue(
                option, text,
                quoted(item) + (ranges ? " n'est ni un numéro à partir de 1, ni une plage A-B où "
                                         "A ne dépasse pas B, ni un nom de colonne"
                                       : " n'est ni un numéro à partir de 1, ni un nom de "
                                         "colonne"))};
        };
        // Refuses "1,,3", a trailing comma as in "1,2,", and an empty list, which is read as one
        // empty item.
        if (trimmed.empty())
            throw fault();
        if (startsAsNumber(trimmed)) {
            // The search starts at 1 so that a leading minus is not taken for the dash of a range:
            // "-3" stays whole and wholeNumber refuses it. "2-5" splits at 1 into 2 and 5. Without
            // ranges no dash is looked for, and "2-5" fails as a single number.
            const std::size_t dash = ranges ? trimmed.find('-', 1) : std::string_view::npos;
            const std::optional<std::int64_t> first = wholeNumber(trimmed.substr(0, dash));
            // A single number becomes a range of one column: "4" gives first 4 and last 4.
            const std::optional<std::int64_t> last =
                dash == std::string_view::npos ? first : wholeNumber(trimmed.substr(dash + 1));
            // "5-2" is refused rather than turned round, and "5-5" is accepted. Testing both
            // optionals first keeps the comparison from reading an empty one.
            if (!first || !last || *first > *last)
                throw fault();
            choices.push_back({*first, *last, {}});
        } else {
            // Columns count from 1, so 0 and 0 cannot be mistaken for a numbered choice. The item
            // is stored untrimmed, as chooseColumn does with a single name.
            choices.push_back({0, 0, item});
        }
        if (comma == std::string::npos)
            return choices;
        start = comma + 1;
    }
}

// A separator the line codec can take in place of the semicolon: one ASCII character that no
// name or number starts with and that is not the quotation mark, or "tab".
char fieldSeparator(const std::string& option, const std::string& text) {
    // The word is needed because a tab character itself lies below the space and fails the range
    // test that follows.
    if (text == "tab")
        return '\t';
    // The size test comes first and guards text[0]; it also refuses an accented letter, which
    // takes two bytes in UTF-8. The range test then leaves only printable ASCII, the space
    // included, and the cast keeps isalnum's argument within the values it is defined for.
    const bool serves = text.size() == 1 && text[0] >= ' ' && text[0] <= '~' &&
                        std::isalnum(static_cast<unsigned char>(text[0])) == 0 && text[0] != '"';
    if (!serves)
        throw UsageError{wrongValue(option, text,
                                    "un seul caractère ASCII, ni lettre, ni chiffre, ni "
                                    "guillemet, ou tab, est attendu")};
    return text[0];
}

std::string codePageName(CodePage codePage) {
    // The enumerator's own value is shown as the page's number, so the enumeration must keep those
    // values equal.
    return std::to_string(static_cast<int>(codePage));
}

// The separator must be written as itself in the code page, and must not be mistaken for a part
// of a number or of a line, or 1,5 would be written or read as another number.
char32_t decimalSeparator(const std::string& option, const std::string& text, CodePage codePage) {
    std::optional<char32_t> character;
    // Validity is checked before decoding, so nextCodePoint is given only nonempty, well-formed
    // UTF-8.
    if (!text.empty() && isValidUtf8(text)) {
        std::size_t pos = 0;
        character = nextCodePoint(text, pos);
        // One code point must use up the whole text: for ",," the position stops at 1 of 2 and the
        // character is dropped.
        if (pos != text.size())
            character.reset();
    }
    // Text that is not exactly one character is given the fault Control merely to reach the
    // general message at the end; it must not be None, or the line below would read an empty
    // optional.
    const DecimalSeparatorFault fault =
        character ? decimalSeparatorFault(*character, codePage) : DecimalSeparatorFault::Control;
    if (fault == DecimalSeparatorFault::None)
        return *character;
    // Told apart from the other faults because the same character may be accepted under another
    // code page, so the message names the page in force.
    if (fault == DecimalSeparatorFault::NotInCodePage)
        throw UsageError{
            wrongValue(option, text,
                       "ce caractère n'existe pas dans la page de code " + codePageName(codePage))};
    throw UsageError{
        wrongValue(option, text, "un seul caractère, ni chiffre, ni signe, ni E, est attendu")};
}

CodePage codePage(const std::string& option, const std::string& text) {
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    std::optional<CodePage> page;
    // The page stays empty both for text that is not wholly a number, such as "1252x", and for a
    // number codePageFromNumber does not know; both get the same message.
    if (error == std::errc() && end == text.data() + text.size())
        page = codePageFromNumber(number);
    if (!page)
        throw UsageError{wrongValue(option, text, "1252 ou 65001 est attendu")};
    return *page;
}

// The statistics --stats accepts, by the names the user writes, besides ci95 and the
// percentiles.
constexpr std::pair<std::string_view, Statistic::Kind> statisticNames[] = {
    {"n", Statistic::Count},
    {"min", Statistic::Minimum},
    {"max", Statistic::Maximum},
    {"mean", Statistic::Mean},
    {"sd", Statistic::StandardDeviation},
    {"median", Statistic::Median},
    {"q1", Statistic::FirstQuartile},
    {"q3", Statistic::ThirdQuartile},
    {"se", Statistic::StandardError},
    {"cv", Statistic::CoefficientOfVariation},
    {"iqr", Statistic::InterquartileRange},
    {"range", Statistic::Range},
    {"sum", Statistic::Sum},
    {"psd", Statistic::PopulationStandardDeviation},
};

constexpr unsigned largestPercent = 100;

// The percentile a name pNN asks for, NN a whole number from 0 to 100; none for a name that is
// not p and digits.
std::optional<unsigned> percentileNamed(const std::string& option, const std::string& text,
                                        std::string_view name) {
    // A lone "p" is too short, and a name with anything but digits after the p is left to the
    // caller, which reports it as an unknown statistic.
    if (name.size() < 2 || name[0] != 'p' ||
        !std::ranges::all_of(name.substr(1), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned percent = 0;
    const std::errc error = std::from_chars(name.data() + 1, name.data() + name.size(), percent).ec;
    // From here on the name is clearly a percentile, so a bad one throws instead of returning
    // none: "p101" passes the limit and "p99999999999" overflows unsigned. Leading zeros are
    // harmless, "p05" giving 5.
    if (error != std::errc() || percent > largestPercent)
        throw UsageError{wrongValue(option, text,
                                    quoted(std::string(name)) +
                                        " : un centile est p suivi d'un nombre entier de 0 à " +
                                        std::to_string(largestPercent))};
    return percent;
}

// Builds the summary's statistics in the order typed, repeats included. Names are compared exactly
// and untrimmed, so "min, max" is refused for the blank before max, and so is an empty item.
std::vector<Statistic> statisticList(const std::string& option, const std::string& text) {
    // "all" counts only as the entire value; within a list, as in "all,se", it matches no name and
    // is refused.
    if (text == "all")
        return allStatistics();
    std::vector<Statistic> statistics;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // A view into text rather than a copy, which is enough because text outlives the loop.
        const std::string_view name = std::string_view(text).substr(start, comma - start);
        const auto known = std::ranges::find(statisticNames, name,
                                             &std::pair<std::string_view, Statistic::Kind>::first);
        // The table is searched before percentileNamed, so a name listed there is never tried as a
        // percentile.
        if (known != std::end(statisticNames)) {
            statistics.emplace_back(known->second);
        } else if (name == "ci95") {
            // One name gives two statistics, the low bound before the high one, so the result can
            // be longer than the list typed.
            statistics.emplace_back(Statistic::ConfidenceLow);
            statistics.emplace_back(Statistic::ConfidenceHigh);
        } else if (const std::optional<unsigned> percent = percentileNamed(option, text, name)) {
            statistics.push_back(Statistic::percentile(*percent));
        } else {
            throw UsageError{wrongValue(option, text,
                                        "une liste de n, min, max, mean, sd, median, q1, q3 "
                                        "séparés par des virgules, ou all, est attendue")};
        }
        if (comma == std::string::npos)
            return statistics;
        start = comma + 1;
    }
}

// One of the nine definitions of quantiles, by its number.
QuantileType quantileType(const std::string& option, const std::string& text) {
    const std::optional<std::int64_t> number = wholeNumber(text);
    // The last enumerator sets both the limit and the number in the message. The cast below needs
    // every number from 1 to it to be an enumerator, so a definition added after it means changing
    // this line.
    constexpr auto last = static_cast<std::int64_t>(QuantileType::NormalUnbiased);
    if (!number || *number > last)
        throw UsageError{wrongValue(
            option, text, "un type de quantiles de 1 à " + std::to_string(last) + " est attendu")};
    return static_cast<QuantileType>(*number);
}

// The options that take a value, and what each does with it; name is the option as the user
// spelled it, for the messages.
struct ValueOption {
    const char* shortName; // null when the option has none
    const char* longName;
    // A plain function pointer: the lambdas in the table capture nothing and convert to it, which
    // lets the table be constexpr. Whatever an entry needs has to come through the three
    // parameters.
    void (*apply)(Arguments& parsed, const std::string& name, const std::string& value);
};

// The summary's layouts, by the names the user writes.
constexpr std::pair<std::string_view, SummaryLayout> layoutNames[] = {
    {"label", SummaryLayout::Label},
    {"columns", SummaryLayout::Columns},
};

// parseArguments searches this table by either spelling, so an option with a value is added here
// and in usage, without touching the loop. Entries replace what they set rather than add to it:
// "--stats n --stats sd" leaves sd alone.
constexpr ValueOption valueOptions[] = {
    {"-s", "--species-column",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.speciesColumnOption = name;
         // Both forms of the list are dropped first, so that "-s 1,2 -s 3" groups by column 3 and
         // not by the earlier list.
         parsed.groupingColumns.clear();
         parsed.options.groupingColumns.clear();
         // A comma alone decides between one column and a list, so a column whose name holds a
         // comma has to be given by its number.
         if (value.find(',') == std::string::npos) {
             chooseColumn(name, value, parsed.options.speciesColumn,
                          parsed.options.speciesColumnName);
             return;
         }
         // Ranges are off for this option, so "-s 1-3,5" is refused instead of grouping by columns
         // 1 to 3.
         parsed.options.groupingColumns = columnList(name, value, false);
         // Left nonempty only for a list, which is how columnNameUsageError knows to quote the
         // whole list.
         parsed.groupingColumns = value;
     }},
    {"-m", "--first-measure-column",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         chooseColumn(name, value, parsed.options.firstMeasureColumn,
                      parsed.options.firstMeasureColumnName);
         // Besides serving messages, a nonempty spelling is the sign that -m was given, which
         // parseArguments tests against --measures.
         parsed.firstMeasureColumnOption = name;
     }},
    {nullptr, "--measures",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.measureColumns = columnList(name, value, true);
         parsed.measures = value;
     }},
    {"-d", "--decimal-separator",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         // Stored without any check, because a later -c can still change the code page the
         // character is judged by. A second -d replaces the pair.
         parsed.decimalSeparator.emplace(name, value);
     }},
    {"-c", "--code-page",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.codePage = codePage(name, value);
     }},
    {"-o", "--output",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.output = fileName(name, value);
     }},
    {nullptr, "--plot",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.plot = fileName(name, value);
     }},
    {nullptr, "--separator",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.fieldSeparator = fieldSeparator(name, value);
         // fieldSeparator throws on an empty value, so once set this text is nonempty, and
         // separatorClash can take an empty one to mean that --separator was not given.
         parsed.separator = value;
     }},
    {nullptr, "--sheet",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         if (value.empty())
             throw UsageError{"valeur incorrecte pour " + name +
                              " : « » (un numéro ou un nom de feuille est attendu)"};
         // Kept as text: whether it is a number or a name is not settled here.
         parsed.options.sheet = value;
     }},
    {nullptr, "--layout",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         const auto known = std::ranges::find(layoutNames, value,
                                              &std::pair<std::string_view, SummaryLayout>::first);
         if (known == std::end(layoutNames))
             throw UsageError{wrongValue(name, value, "columns ou label est attendu")};
         parsed.options.layout = known->second;
     }},
    {nullptr, "--stats",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.statistics = statisticList(name, value);
     }},
    {nullptr, "--quantiles",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.quantileType = quantileType(name, value);
     }},
};

} // namespace

UsageError columnNameUsageError(const Arguments& parsed, const ColumnNameError& error) {
    // --measures has one spelling, so its name is written out, whereas -s and -m are shown as the
    // user spelled them. The message quotes the full list, then the name at fault.
    if (error.role() == ColumnRole::Measures)
        return {wrongValue("--measures", parsed.measures,
                           quoted(error.name()) + " : " + error.explanation())};
    if (error.role() == ColumnRole::Species && !parsed.groupingColumns.empty())
        return {wrongValue(parsed.speciesColumnOption, parsed.groupingColumns,
                           quoted(error.name()) + " : " + error.explanation())};
    const std::string& option = error.role() == ColumnRole::Species
                                    ? parsed.speciesColumnOption
                                    : parsed.firstMeasureColumnOption;
    // For a single column the name is the option's whole value, so it takes the place of the value
    // in the message and needs no second quote.
    return {wrongValue(option, error.name(), error.explanation())};
}

// Compares the final values, so the decimal separator may come from -d or from the defaults: with
// a decimal comma in force, "--separator ," clashes. The cast through unsigned char keeps a
// negative char from widening to a huge code point. The error is returned, not thrown, and
// parseArguments does not call this itself.
std::optional<UsageError> separatorClash(const Arguments& parsed) {
    // Without --separator, a decimal semicolon is written between quotation marks, as ever.
    if (parsed.separator.empty() ||
        static_cast<char32_t>(static_cast<unsigned char>(parsed.options.fieldSeparator)) !=
            parsed.options.decimalSeparator)
        return std::nullopt;
    return UsageError{wrongValue("--separator", parsed.separator,
                                 "c'est aussi le séparateur décimal ; choisissez-en un autre avec "
                                 "-d")};
}

Arguments parseArguments(std::span<const std::string> args, const TableOptions& defaults) {
    Arguments parsed;
    // Copied before any word is read, so an option overrides its default and the rest keep theirs.
    parsed.options = defaults;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an input name, not an option, and after "--" so is every word, which
        // allows a file called "-x". An empty word also lands here and is refused below.
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            if (parsed.input)
                throw UsageError{"un seul fichier d'entrée est attendu : " + quoted(arg)};
            if (arg.empty())
                throw UsageError{"le nom du fichier d'entrée est vide"};
            parsed.input = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The walk goes on after a help or version flag, so a later bad option still throws. These
        // flags match whole words only: "-qh" falls through to the value options and is reported
        // as unknown.
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
            continue;
        }
        if (arg == "--version") {
            parsed.version = true;
            continue;
        }
        if (arg == "--outliers") {
            parsed.outliers = true;
            continue;
        }
        if (arg == "-q" || arg == "--quiet") {
            parsed.quiet = true;
            continue;
        }
        // Its value is optional, so it never takes the next word.
        if (arg == "--report" || arg.starts_with("--report=")) {
            if (arg == "--report")
                parsed.report = Report::Table;
            else if (arg == "--report=json")
                parsed.report = Report::Json;
            else
                throw UsageError{"valeur incorrecte pour --report : « " + arg.substr(9) +
                                 " » (json est attendu)"};
            continue;
        }
        // Options with a value: "-s 3", "-s3", "--species-column 3", "--species-column=3".
        std::string name = arg;
        // Stays empty when the word carries no value, which differs from an empty value:
        // "--output=" is refused by fileName, while "--output" takes the next word.
        std::optional<std::string> value;
        if (arg.starts_with("--")) {
            // Splits at the first equals sign, so "--output=a=b.csv" names the file "a=b.csv".
            if (const auto equals = arg.find('='); equals != std::string::npos) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
            }
        } else if (arg.size() > 2) {
            // The short form has no equals sign: "-s3" gives "3", but "-s=3" gives the value "=3".
            name = arg.substr(0, 2);
            value = arg.substr(2);
        }
        const auto option = std::find_if(
            std::begin(valueOptions), std::end(valueOptions), [&](const ValueOption& known) {
                // shortName is tested before the comparison because comparing a std::string with a
                // null pointer is undefined, and some entries have none.
                return (known.shortName && name == known.shortName) || name == known.longName;
            });
        if (option == std::end(valueOptions))
            throw UsageError{"option inconnue : " + quoted(arg)};
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError{"l'option " + name + " attend une valeur"};
            // The next word is taken whatever it looks like, which is what makes "-o -" work;
            // advancing i keeps it from being read again as an input or an option.
            value = args[++i];
        }
        option->apply(parsed, name, *value);
    }
    // -d may come before -c, whose code page it must fit.
    if (parsed.decimalSeparator)
        parsed.options.decimalSeparator =
            decimalSeparator(parsed.decimalSeparator->first, parsed.decimalSeparator->second,
                             parsed.options.codePage);
    // Checked after the walk, so the two are refused in either order. A -m that merely repeats the
    // default counts as given.
    if (!parsed.options.measureColumns.empty() && !parsed.firstMeasureColumnOption.empty())
        throw UsageError{"--measures et " + parsed.firstMeasureColumnOption +
                         " ne se combinent pas : --measures donne toutes les mesures"};
    // Help and version need no input, but the checks around this one still apply to them.
    if (!parsed.input && !parsed.help && !parsed.version)
        throw UsageError{"aucun fichier d'entrée"};
    // Without -o the summary goes to standard output, so a missing output clashes with a plot on
    // "-" just as "-o -" does. An absent plot never equals "-", so the test is skipped for it.
    if (parsed.plot == "-" && (!parsed.output || *parsed.output == "-"))
        throw UsageError{"--plot - écrit les boîtes à moustaches sur la sortie standard : "
                         "donnez au résumé un fichier avec -o"};
    return parsed;
}

} // namespace calvane

#include "cli/cli.h"

#include "cli/progress_display.h"
#include "cli/run_report.h"
#include "cli/stopped_reader.h"
#include "cli/warning_advice.h"
#include "table/core/table_error.h"
#include "table/core/utf.h"
#include "table/parse/decimal_separator.h"
#include "table/process_csv_file.h"
#include "table/save/summary_file.h"
#ifndef _WIN32
#include "table/save/descriptor_output.h"
#endif
#include "table/summary/summary_file_bytes.h"
#include "table/summary/table_summary.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace calvane {

namespace {

// CALVANE_VERSION comes from the project version in the top CMakeLists.txt.
constexpr const char* version = "calvane-cli " CALVANE_VERSION;

constexpr const char* usage =
    "Usage : calvane-cli [options] ENTREE\n"
    "Résume un tableau de mesures (champs séparés par des points-virgules) : minimum, maximum\n"
    "et moyenne de chaque mesure pour chaque espèce.\n"
    "ENTREE est le chemin du fichier, ou - pour l'entrée standard.\n"
    "\n"
    "Options :\n"
    "  -s N, --species-column N          numéro de la colonne de l'espèce (défaut : 5)\n"
    "  -m N, --first-measure-column N    numéro de la première colonne des mesures (défaut : 22)\n"
    "  -d C, --decimal-separator C       séparateur décimal, un caractère\n"
    "                                    (défaut : celui de la langue de l'utilisateur, ou le\n"
    "                                    point quand la page de code ne l'a pas)\n"
    "  -c CP, --code-page CP             page de code des fichiers sans marque d'ordre des\n"
    "                                    octets et du résumé : 1252 (défaut) ou 65001 (UTF-8)\n"
    "  -o FICHIER, --output FICHIER      fichier du résumé, - pour la sortie standard\n"
    "                                    (défaut : la sortie standard)\n"
    "      --stats LISTE                 les lignes de chaque espèce, dans l'ordre de la liste\n"
    "                                    séparée par des virgules : n (effectif), min, max,\n"
    "                                    mean (moyenne), sd (écart-type), median, q1, q3\n"
    "                                    (quartiles) ; all pour les huit (défaut : min,max,mean).\n"
    "                                    median, q1 et q3 gardent chaque nombre en mémoire,\n"
    "                                    8 octets par nombre\n"
    "  -q, --quiet                       n'affiche ni l'avancement ni les avertissements\n"
    "      --report[=json]               décrit sur la sortie d'erreur ce que le traitement a\n"
    "                                    lu et ignoré : un tableau, ou un objet JSON\n"
    "  -h, --help                        affiche cette aide\n"
    "      --version                     affiche la version\n";

// What --report asks for on standard error after a successful run.
enum class Report { None, Table, Json };

struct Arguments {
    TableOptions options;
    // The -d option as given: it is checked against the code page once every option is read.
    std::optional<std::pair<std::string, std::string>> decimalSeparator;
    std::optional<std::string> input;
    std::optional<std::string> output;
    bool help = false;
    bool version = false;
    bool quiet = false;
    Report report = Report::None;
};

struct UsageError {
    std::string message;
};

// A text the user typed, as a message shows it: on one line, between French quotes.
std::string quoted(const std::string& text) {
    return "« " + shownText(text) + " »";
}

std::int64_t columnNumber(const std::string& option, const std::string& text) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool whole = end == text.data() + text.size();
    // A number of digits too large for the run, which a negative one is not: it is told the
    // largest it could be.
    if (error == std::errc::result_out_of_range && whole && !text.starts_with('-'))
        throw UsageError{"valeur incorrecte pour " + option + " : " + quoted(text) +
                         " (un nombre entier de 1 à " +
                         std::to_string(std::numeric_limits<std::int64_t>::max()) +
                         " est attendu)"};
    if (error != std::errc() || !whole || number < 1)
        throw UsageError{"valeur incorrecte pour " + option + " : " + quoted(text) +
                         " (un nombre entier à partir de 1 est attendu)"};
    return number;
}

std::string codePageName(CodePage codePage) {
    return std::to_string(static_cast<int>(codePage));
}

// The separator must be written as itself in the code page, and must not be mistaken for a part
// of a number or of a line, or 1,5 would be written or read as another number.
char32_t decimalSeparator(const std::string& option, const std::string& text, CodePage codePage) {
    std::optional<char32_t> character;
    if (!text.empty() && isValidUtf8(text)) {
        std::size_t pos = 0;
        character = nextCodePoint(text, pos);
        if (pos != text.size())
            character.reset();
    }
    const DecimalSeparatorFault fault =
        character ? decimalSeparatorFault(*character, codePage) : DecimalSeparatorFault::Control;
    if (fault == DecimalSeparatorFault::None)
        return *character;
    if (fault == DecimalSeparatorFault::NotInCodePage)
        throw UsageError{"valeur incorrecte pour " + option + " : " + quoted(text) +
                         " (ce caractère n'existe pas dans la page de code " +
                         codePageName(codePage) + ")"};
    throw UsageError{"valeur incorrecte pour " + option + " : " + quoted(text) +
                     " (un seul caractère, ni chiffre, ni signe, ni E, est attendu)"};
}

CodePage codePage(const std::string& option, const std::string& text) {
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    std::optional<CodePage> page;
    if (error == std::errc() && end == text.data() + text.size())
        page = codePageFromNumber(number);
    if (!page)
        throw UsageError{"valeur incorrecte pour " + option + " : " + quoted(text) +
                         " (1252 ou 65001 est attendu)"};
    return *page;
}

// The statistics --stats accepts, by the names the user writes.
constexpr std::pair<std::string_view, Statistic> statisticNames[] = {
    {"n", Statistic::Count},
    {"min", Statistic::Minimum},
    {"max", Statistic::Maximum},
    {"mean", Statistic::Mean},
    {"sd", Statistic::StandardDeviation},
    {"median", Statistic::Median},
    {"q1", Statistic::FirstQuartile},
    {"q3", Statistic::ThirdQuartile},
};

std::vector<Statistic> statisticList(const std::string& option, const std::string& text) {
    if (text == "all")
        return allStatistics();
    std::vector<Statistic> statistics;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view name = std::string_view(text).substr(start, comma - start);
        const auto known =
            std::ranges::find(statisticNames, name, &std::pair<std::string_view, Statistic>::first);
        if (known == std::end(statisticNames))
            throw UsageError{"valeur incorrecte pour " + option + " : " + quoted(text) +
                             " (une liste de n, min, max, mean, sd, median, q1, q3 séparés par "
                             "des virgules, ou all, est attendue)"};
        statistics.push_back(known->second);
        if (comma == std::string::npos)
            return statistics;
        start = comma + 1;
    }
}

// The options that take a value, and what each does with it; name is the option as the user
// spelled it, for the messages.
struct ValueOption {
    const char* shortName; // null when the option has none
    const char* longName;
    void (*apply)(Arguments& parsed, const std::string& name, const std::string& value);
};

constexpr ValueOption valueOptions[] = {
    {"-s", "--species-column",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.speciesColumn = columnNumber(name, value);
     }},
    {"-m", "--first-measure-column",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.firstMeasureColumn = columnNumber(name, value);
     }},
    {"-d", "--decimal-separator",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.decimalSeparator.emplace(name, value);
     }},
    {"-c", "--code-page",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.codePage = codePage(name, value);
     }},
    {"-o", "--output",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         if (value.empty())
             throw UsageError{"valeur incorrecte pour " + name +
                              " : « » (un nom de fichier est attendu)"};
         parsed.output = value;
     }},
    {nullptr, "--stats",
     [](Arguments& parsed, const std::string& name, const std::string& value) {
         parsed.options.statistics = statisticList(name, value);
     }},
};

Arguments parseArguments(std::span<const std::string> args, const TableOptions& defaults) {
    Arguments parsed;
    parsed.options = defaults;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
            continue;
        }
        if (arg == "--version") {
            parsed.version = true;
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
        std::optional<std::string> value;
        if (arg.starts_with("--")) {
            if (const auto equals = arg.find('='); equals != std::string::npos) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            value = arg.substr(2);
        }
        const auto option = std::find_if(
            std::begin(valueOptions), std::end(valueOptions), [&](const ValueOption& known) {
                return (known.shortName && name == known.shortName) || name == known.longName;
            });
        if (option == std::end(valueOptions))
            throw UsageError{"option inconnue : " + quoted(arg)};
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError{"l'option " + name + " attend une valeur"};
            value = args[++i];
        }
        option->apply(parsed, name, *value);
    }
    // -d may come before -c, whose code page it must fit.
    if (parsed.decimalSeparator)
        parsed.options.decimalSeparator =
            decimalSeparator(parsed.decimalSeparator->first, parsed.decimalSeparator->second,
                             parsed.options.codePage);
    if (!parsed.input && !parsed.help && !parsed.version)
        throw UsageError{"aucun fichier d'entrée"};
    return parsed;
}

int failure(std::ostream& err, const std::string& message) {
    err << "Erreur : " << message << '\n';
    return 1;
}

// Output that did not reach its reader in full is a failed run, unless the reader stopped early
// (head, a closed pipe): it has taken what it wanted.
int flushOutput(std::ostream& out, std::ostream& err) {
#ifndef _WIN32
    // The standard output of calvane-cli keeps the reason of its failed write, and the file.
    if (const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf())) {
        if (out.flush())
            return 0;
        errno = descriptor->error();
        if (readerStoppedEarly(out))
            return 0;
        return failure(err, descriptor->failureMessage(descriptor->error()));
    }
#endif
    if (out.flush() || readerStoppedEarly(out))
        return 0;
    return failure(err, writeFailureMessage(out));
}

} // namespace

int runCli(std::span<const std::string> args, const TableOptions& defaults, std::ostream& out,
           std::ostream& err, bool errIsTerminal) {
    Arguments arguments;
    try {
        arguments = parseArguments(args, defaults);
    } catch (const UsageError& error) {
        err << "calvane-cli : " << error.message << "\n\n" << usage;
        return 2;
    }
    if (arguments.help) {
        out << usage;
        return flushOutput(out, err);
    }
    if (arguments.version) {
        out << version << '\n';
        return flushOutput(out, err);
    }
    // The user's locale may use a decimal separator that the code page lacks (U+066B under 1252):
    // the full stop takes its place, and a warning tells the user so.
    std::optional<AuditWarning> localeWarning;
    if (!arguments.decimalSeparator) {
        DecimalSeparatorChoice choice =
            localeDecimalSeparator(arguments.options.decimalSeparator, arguments.options.codePage);
        arguments.options.decimalSeparator = choice.separator;
        localeWarning = std::move(choice.fallback);
    }
    // Said before the run, so that it shows also when the run fails; a report holds it instead.
    if (localeWarning && arguments.report == Report::None && !arguments.quiet)
        err << commandLineWarning(*localeWarning) << '\n';
    try {
        std::optional<TableSummary> summary;
        RunAudit audit;
        SaveRules rules;
        rules.input = identityOfInput(*arguments.input);
        const bool toStandardOutput = !arguments.output || *arguments.output == "-";
        // The standard output may be the table itself (« 1<>table.csv », « >> table.csv »):
        // refused before anything is read, as the path of the table would be.
        if (toStandardOutput && descriptorIsInput(STDOUT_FILENO, rules))
            return failure(err, sameFileAsInputMessage("/dev/stdout"));
        // A file that another program holds locked is waited for; the user learns why, once.
        // A report on standard error must stay whole, for a script to read it.
        if (!arguments.quiet && arguments.report != Report::Json)
            rules.waitingForLock = [&err](const std::string& shownPath) {
                err << waitingForLockMessage(shownPath) << '\n' << std::flush;
            };
        {
            std::optional<ProgressDisplay> progress;
            if (errIsTerminal && !arguments.quiet) {
                progress.emplace(err);
                arguments.options.progress = [&progress](std::uint64_t bytesDone) {
                    progress->update(bytesDone);
                };
            }
            summary.emplace(summariseCsvFile(*arguments.input, arguments.options, &audit));
        }
        // The summary's lines are made as they are written, so many species take little memory.
        const SummaryFileBytes bytes(*summary, arguments.options.codePage);
        if (!toStandardOutput) {
            SaveToFile(bytes, *arguments.output, rules);
        } else {
            bytes.writeEach([&out](std::string_view block) {
                return static_cast<bool>(
                    out.write(block.data(), static_cast<std::streamsize>(block.size())));
            });
            if (const int status = flushOutput(out, err); status != 0)
                return status;
        }
        std::vector<AuditWarning> warnings = auditWarnings(audit);
        if (arguments.report == Report::None) {
            if (!arguments.quiet)
                for (const AuditWarning& warning : warnings)
                    err << commandLineWarning(warning) << '\n';
        } else {
            // The report holds every warning, the locale's first; standard error then holds the
            // report alone, so a script can read it whole.
            if (localeWarning)
                warnings.insert(warnings.begin(), *localeWarning);
            if (arguments.report == Report::Table)
                err << reportTable(audit, warnings);
            else
                err << reportJson(audit, warnings) << '\n';
        }
    } catch (const TableError& error) {
        return failure(err, error.what());
    } catch (const std::bad_alloc&) {
        return failure(err, outOfMemoryMessage());
    } catch (const std::system_error& error) {
        // What the engine does not turn into a message of its own (a thread, say) still ends in
        // one line with the system's reason. The generic category holds the C runtime's
        // numbers, the system category the system's.
        const std::error_category& category = error.code().category();
        const int number = error.code().value();
        return failure(err, shownText(category == std::generic_category() ? runtimeErrorText(number)
                                      : category == std::system_category() ? systemErrorText(number)
                                                                           : error.what()));
    }
    return 0;
}

int closeStandardOutput(int status, std::ostream& err) {
    // A file system may report a failed write only when the file is closed (NFS, a quota). A
    // standard output that was closed from the start and never written is no failure.
    if (status == 0 && ::close(STDOUT_FILENO) != 0 && errno != EBADF)
#ifndef _WIN32
        return failure(err, standardOutputWriteErrorMessage(errno));
#else
        return failure(err, writeErrorMessage());
#endif
    return status;
}

} // namespace calvane

#include "cli.h"

#include "progress_display.h"
#include "run_report.h"
#include "table/process_csv_file.h"
#include "table/summary_file.h"
#include "table/table_error.h"
#include "table/utf.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>

namespace calvane {

namespace {

constexpr const char* version = "calvane-cli 1.0.0";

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
    "                                    (défaut : celui de la langue de l'utilisateur)\n"
    "  -c CP, --code-page CP             page de code des fichiers sans marque d'ordre des\n"
    "                                    octets et du résumé : 1252 (défaut) ou 65001 (UTF-8)\n"
    "  -o FICHIER, --output FICHIER      fichier du résumé (défaut : la sortie standard)\n"
    "  -q, --quiet                       n'affiche ni l'avancement ni les avertissements\n"
    "      --report[=json]               décrit sur la sortie d'erreur ce que le traitement a\n"
    "                                    lu et ignoré : un tableau, ou un objet JSON\n"
    "  -h, --help                        affiche cette aide\n"
    "      --version                     affiche la version\n";

// What --report asks for on standard error after a successful run.
enum class Report { none, table, json };

struct Arguments {
    TableOptions options;
    std::optional<std::string> input;
    std::optional<std::string> output;
    bool help = false;
    bool version = false;
    bool quiet = false;
    Report report = Report::none;
};

struct UsageError {
    std::string message;
};

std::int64_t columnNumber(const std::string& option, const std::string& text) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1)
        throw UsageError{"valeur incorrecte pour " + option + " : « " + text +
                         " » (un nombre entier à partir de 1 est attendu)"};
    return number;
}

char32_t decimalSeparator(const std::string& option, const std::string& text) {
    // The separator must not be mistaken for a part of a number or of a line.
    const auto refused = [](char32_t c) {
        return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'E' || c == U'e' ||
               c < U' ';
    };
    if (!text.empty() && isValidUtf8(text)) {
        std::size_t pos = 0;
        const char32_t character = nextCodePoint(text, pos);
        if (pos == text.size() && !refused(character))
            return character;
    }
    throw UsageError{"valeur incorrecte pour " + option + " : « " + text +
                     " » (un seul caractère, ni chiffre, ni signe, ni E, est attendu)"};
}

CodePage codePage(const std::string& option, const std::string& text) {
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    std::optional<CodePage> page;
    if (error == std::errc() && end == text.data() + text.size())
        page = codePageFromNumber(number);
    if (!page)
        throw UsageError{"valeur incorrecte pour " + option + " : « " + text +
                         " » (1252 ou 65001 est attendu)"};
    return *page;
}

Arguments parseArguments(std::span<const std::string> args, const TableOptions& defaults) {
    Arguments parsed;
    parsed.options = defaults;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            if (parsed.input)
                throw UsageError{"un seul fichier d'entrée est attendu : « " + arg + " »"};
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
                parsed.report = Report::table;
            else if (arg == "--report=json")
                parsed.report = Report::json;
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
        const auto takesValue = [&](const char* shortName, const char* longName) {
            return name == shortName || name == longName;
        };
        const bool known = takesValue("-s", "--species-column") ||
                           takesValue("-m", "--first-measure-column") ||
                           takesValue("-d", "--decimal-separator") ||
                           takesValue("-c", "--code-page") || takesValue("-o", "--output");
        if (!known)
            throw UsageError{"option inconnue : « " + arg + " »"};
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError{"l'option " + name + " attend une valeur"};
            value = args[++i];
        }
        if (takesValue("-s", "--species-column"))
            parsed.options.speciesColumn = columnNumber(name, *value);
        else if (takesValue("-m", "--first-measure-column"))
            parsed.options.firstMeasureColumn = columnNumber(name, *value);
        else if (takesValue("-d", "--decimal-separator"))
            parsed.options.decimalSeparator = decimalSeparator(name, *value);
        else if (takesValue("-c", "--code-page"))
            parsed.options.codePage = codePage(name, *value);
        else
            parsed.output = *value;
    }
    if (!parsed.input && !parsed.help && !parsed.version)
        throw UsageError{"aucun fichier d'entrée"};
    return parsed;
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
        return 0;
    }
    if (arguments.version) {
        out << version << '\n';
        return 0;
    }
    try {
        FieldList summary;
        RunAudit audit;
        {
            std::optional<ProgressDisplay> progress;
            if (errIsTerminal && !arguments.quiet) {
                progress.emplace(err);
                arguments.options.progress = [&progress](std::uint64_t bytesDone) {
                    progress->update(bytesDone);
                };
            }
            ProcessCSVFile(*arguments.input, summary, arguments.options, &audit);
        }
        if (arguments.output) {
            SaveToFile(summary, *arguments.output, arguments.options.codePage);
        } else {
            const std::string bytes = summaryFileBytes(summary, arguments.options.codePage);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.flush();
        }
        // The report holds the warnings; standard error then holds the report alone, so a
        // script can read it whole.
        const std::vector<AuditWarning> warnings = auditWarnings(audit, WarningAdvice::commandLine);
        if (arguments.report == Report::table) {
            err << reportTable(audit, warnings);
        } else if (arguments.report == Report::json) {
            err << reportJson(audit, warnings) << '\n';
        } else if (!arguments.quiet) {
            for (const AuditWarning& warning : warnings)
                err << warning.message << '\n';
        }
    } catch (const TableError& error) {
        err << "Erreur : " << error.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace calvane

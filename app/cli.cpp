// Parsing the command line (CLI11) and turning the outcome into the exit status.
#include "app/cli.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>

#include "app/cli_messages.h"
#include "app/command_line_passwords.h"
#include "app/config/configuration.h"
#include "app/config_command.h"
#include "app/definition/closest_name.h"
#include "app/definition/parameter_values.h"
#include "app/definition/report_definition.h"
#include "app/demo/demo_db.h"
#include "app/i18n/messages.h"
#include "app/inspect_command.h"
#include "app/layout/utf8.h"
#include "app/list_command.h"
#include "app/modules/module_loader.h"
#include "app/new_command.h"
#include "app/output/output_file.h"
#include "app/output/output_formats.h"
#include "app/params_command.h"
#include "app/print/print_command.h"
#include "app/print/run_inputs.h"
#include "app/reports/report_names.h"
#include "app/serve/serve_command.h"
#include "host/exception.h"
#include "runtime/database_location.h"
#include "runtime/default_database.h"
#include "runtime/messages.h"

namespace zrw::app {
namespace {

// Declares zrw's subcommands with CLI11, binds their options to argument structs and runs the
// chosen command from its callback while the line is parsed. RunCommandLine owns those structs,
// because options and callbacks only refer to them. It first copies and rewrites the arguments,
// then sets up the message catalogs, declares the commands, and answers an unknown first word
// itself before CLI11 parses. What a command raises comes back through the parse and ends as a
// message on standard error and an exit status, 1 for a failed run or 2 for bad usage.
constexpr int kFailedRun = 1;
constexpr int kBadUsage = 2;

// The database the command line gives, else the configuration's.
std::optional<std::string> ChosenDatabase(const std::string& given, const Configuration& configuration) {
  // An option left out stays an empty string, so empty means not given. Without a value from the
  // configuration either, the result is nullopt and the caller's database option stays unset.
  if (!given.empty()) return given;
  if (configuration.database) return configuration.database->value;
  return std::nullopt;
}

// The seconds of --statement-timeout; raises UsageError beyond its range.
std::chrono::seconds StatementTimeout(int seconds) {
  // The print, check and demo-db commands come through here once their callback runs, so a refusal
  // is a UsageError and ends with status 2, like a fault CLI11 finds itself.
  if (seconds < 0 || seconds > kMaxStatementTimeout) {
    throw UsageError(Say("--statement-timeout {}: give a whole number of seconds from 0 (no limit) to {}.", seconds,
                         kMaxStatementTimeout));
  }
  return std::chrono::seconds(seconds);
}

// The option values of print and check as CLI11 stores them. Options() turns them into
// PrintOptions inside the callback, when the configuration is at hand, and refuses what the option
// types alone let through.
struct PrintArguments {
  std::string definition;
  std::string database;
  // Optional, because 0 is a value of its own here (no limit) and must stay distinct from an
  // option not given, which leaves the PrintOptions default alone.
  std::optional<int> statementTimeout;
  std::vector<std::string> parameters;
  std::string format;
  std::string output;
  std::string trace;
  std::optional<int> stopAt;
  std::vector<std::string> sectionFalse;
  bool quiet = false;
  bool check = false;
  bool checkOnly = false;

  PrintOptions Options(const Configuration& configuration) const {
    PrintOptions options;
    options.definition = DefinitionFile(definition, ReportFolders(configuration));
    if (const auto chosen = ChosenDatabase(database, configuration)) options.database = *chosen;
    if (statementTimeout) options.statementTimeout = StatementTimeout(*statementTimeout);
    for (const std::string& parameter : parameters)
      options.parameters.push_back(ParseParameterOverride(parameter));
    if (!format.empty()) options.format = format;
    if (!output.empty()) options.output = output;
    if (!trace.empty()) options.trace = trace;
    if (stopAt && *stopAt < 1) {
      throw UsageError(Say("--stop-at {}: the rows are counted from 1; give, for example, --stop-at 1.", *stopAt));
    }
    options.stopAt = stopAt;
    for (const std::string& rule : sectionFalse) {
      // The parser reports a bad rule as std::invalid_argument, which ExitStatusOf would count as
      // a failed run (1). Raised again as UsageError it ends as bad usage (2), with the option
      // named in front of the reason.
      try {
        options.sectionFalse.push_back(SectionFalseRule::Parse(rule));
      } catch (const std::invalid_argument& error) {
        throw UsageError(Say("--section-false {}", error.what()));
      }
    }
    options.quiet = quiet;
    // The check command sets only checkOnly, so check is derived from it: a run that only checks
    // is also a run that checks.
    options.check = check || checkOnly;
    options.checkOnly = checkOnly;
    return options;
  }
};

// The options of a run that both `print` and `check` take: the definition, the database, the parameters.
void AddRunOptions(CLI::App& command, PrintArguments& arguments) {
  // CLI11 keeps references to the fields of `arguments` and writes them during the parse, so the
  // struct has to stay in place until the parse has ended.
  command
      .add_option("definition", arguments.definition,
                  Tr("The report definition (TOML), or a report's name ('zrw list' lists them); 'zrw params "
                     "REPORT.toml' lists the parameters it takes."))
      ->required();
  command.add_option("--db", arguments.database,
                     Tr("The SQLite database file or a PostgreSQL URI, postgresql://USER@HOST/NAME (instead of "
                        "the configuration's database or the definition's); the password comes from PGPASSWORD "
                        "or ~/.pgpass."));
  command
      .add_option("--statement-timeout", arguments.statementTimeout,
                  Say("Seconds each of the report's queries may take (default: the definition's statement_timeout, "
                      "else {}; 0: no limit).",
                      runtime::kDefaultStatementTimeout.count()))
      ->type_name(Tr("SECONDS"));
  // One value for each --param, with repeats gathered by TakeAll. Without expected(1) the vector
  // option would go on taking words, and in `--param A=1 REPORT.toml` the definition would be
  // swallowed as a second parameter.
  command
      .add_option("--param", arguments.parameters,
                  Tr("A report parameter, NAME=VALUE (repeatable; overrides the definition's default). "
                     "'zrw params REPORT.toml' lists the names, types and values."))
      ->type_name(Tr("NAME=VALUE"))
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// The formats' names as --format takes them, in the order CLI11 lists them when one is refused.
std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const OutputFormat& format : OutputFormats()) names.emplace_back(format.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Every format of the table with its extensions and what it writes.
std::string FormatHelp() {
  std::string help = Tr("The output format; without it, the output file's extension chooses, and text is the default:");
  for (const OutputFormat& format : OutputFormats()) {
    // Tr is applied to the table's help text here, when the option is declared, so the catalog has
    // to be in use by then. A format without extensions is listed without the parentheses.
    help += format.extensions.empty() ? fmt::format("\n  {}: {}", format.name, Tr(format.help))
                                      : fmt::format("\n  {} ({}): {}", format.name, fmt::join(format.extensions, ", "),
                                                    Tr(format.help));
  }
  return help;
}

void AddPrint(CLI::App& app, PrintArguments& arguments) {
  CLI::App* print = app.add_subcommand("print", Tr("Run a report definition and render what its module prints."));
  AddRunOptions(*print, arguments);
  // The name is checked while the line is parsed, so an unknown format is bad usage before any run
  // starts. Left out, the field stays empty and Options() leaves the format unset.
  print->add_option("--format", arguments.format, FormatHelp())
      ->type_name(Tr("FORMAT"))
      ->check(CLI::IsMember(FormatNames()));
  print->add_option("-o,--output", arguments.output,
                    Tr("The output file (text goes to standard output without it)."))
      ->type_name(Tr("FILE"));
  print->add_option("--trace", arguments.trace,
                    Tr("Write every call of the module on the host to FILE, as JSON lines."))
      ->type_name(Tr("FILE"));
  print->add_flag("--check", arguments.check,
                  Tr("Reconcile the printed figures with the database as 'zrw check' does; a difference fails "
                     "the run and no report is written."));
  print->add_flag("-q,--quiet", arguments.quiet, Tr("No progress bar."));
  // The switches the tests drive a run with, apart from the everyday options.
  print
      ->add_option("--stop-at", arguments.stopAt,
                   Tr("Test: the progress call at row K (from 1) asks the run to stop."))
      ->type_name("K")
      ->group(Tr("Test switches"));
  // Kept as text until Options() parses each rule. For example, 2=3 answers False to the first
  // three calls for section 2, and 2=always to all of them.
  print
      ->add_option(
          "--section-false", arguments.sectionFalse,
          Tr("Test: answer False to the first K calls (from 1) for section N of the definition "
             "(N=always: every call); repeatable."))
      ->type_name("N=K")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->group(Tr("Test switches"));
  // Captured by reference, since the options are still empty when the callback is registered. It
  // runs inside app.parse, so what RunPrint raises reaches the handlers of RunCommandLine.
  print->callback([&arguments] { RunPrint(arguments.Options(CurrentConfiguration())); });
}

void AddCheck(CLI::App& app, PrintArguments& arguments) {
  CLI::App* check = app.add_subcommand(
      "check", Tr("Run a report without rendering it and reconcile every printed figure that its definition "
                  "declares ([[reconcile]]) with the database: exit 0 when all agree, 1 when any differs."));
  AddRunOptions(*check, arguments);
  check->add_flag("-q,--quiet", arguments.quiet, Tr("No progress bar."));
  // Set when the command is declared, not when it is chosen. Hence check needs a PrintArguments of
  // its own: sharing print's would turn every print into a run that only checks.
  arguments.checkOnly = true;
  check->callback([&arguments] { RunPrint(arguments.Options(CurrentConfiguration())); });
}

// What serve takes from the command line. The numeric limits are written straight into `options`,
// while folders, address, database and token file wait as text until Options() merges them with
// the configuration.
struct ServeArguments {
  std::vector<std::string> folders;
  ServeOptions options;
  std::string listen;
  std::string database;
  std::string tokenFile;

  // The configuration's values stand where the command line gives none.
  ServeOptions Options(const Configuration& configuration) {
    // The folders are appended to the stored `options`, so this is for one call per command line;
    // a second call would list them twice.
    for (const std::string& folder : folders) options.folders.emplace_back(folder);
    // The report folders that are there: the command line names no folder that is none.
    if (folders.empty()) {
      for (const std::filesystem::path& folder : ReportFolders(configuration)) {
        std::error_code error;
        // The overload with an error code does not throw, so a folder that is missing or cannot be
        // examined is skipped. Only the configured folders are filtered this way; those named on
        // the command line are passed on as given.
        if (std::filesystem::is_directory(folder, error)) options.folders.push_back(folder);
      }
    }
    if (!listen.empty()) {
      options.listen = listen;
    } else if (configuration.listen) {
      options.listen = configuration.listen->value;
      // Set only when the address comes from the configuration, so it also tells the two sources
      // apart.
      options.listenFile = configuration.listen->file;
    }
    options.database = ChosenDatabase(database, configuration);
    if (!tokenFile.empty()) options.tokenFile = tokenFile;
    return options;
  }
};

void AddServe(CLI::App& app, ServeArguments& arguments) {
  CLI::App* serve = app.add_subcommand(
      "serve", Tr("Offer the report definitions of some folders to a browser: a form per report, its runs, "
                  "pages, search and downloads, and the same as a JSON API."));
  serve->add_option("folders", arguments.folders,
                    Tr("The folders that hold report definitions (default: the report folders, those 'zrw list' "
                       "reads)."));
  serve->add_option("--listen", arguments.listen,
                    Tr("ADDRESS:PORT to listen on (default: the configuration's serve.listen, else 127.0.0.1:8321; "
                       "port 0 takes a free one); off loopback it needs --token-file."))
      ->type_name(Tr("ADDRESS:PORT"));
  serve->add_option("--db", arguments.database,
                    Tr("The SQLite database file or a PostgreSQL URI every report runs on (instead of the "
                       "configuration's database or each definition's)."));
  // This option and the next two write directly into ServeOptions, so leaving one out keeps the
  // default that struct holds.
  serve->add_option("--jobs", arguments.options.jobs, Tr("Runs at once (default: half the cores); the others wait."));
  serve->add_option("--queue", arguments.options.queued, Tr("Runs that may wait beyond those (default 32)."));
  serve->add_option("--keep-runs", arguments.options.keptRuns, Tr("Ended runs kept, the oldest removed first (default 50)."));
  serve->add_option("--token-file", arguments.tokenFile,
                    Tr("A file whose first line is the access token, which then is never printed."));
  serve->callback([&arguments] { RunServe(arguments.Options(CurrentConfiguration())); });
}

void AddParams(CLI::App& app, std::string& definition) {
  CLI::App* params = app.add_subcommand(
      "params", Tr("List the parameters a report definition takes: name, type, default, values and meaning."));
  params->add_option("definition", definition, Tr("The report definition (TOML), or a report's name."))->required();
  // The configuration is asked for inside the callback, as in the other commands, so declaring the
  // commands and answering --help do not need it.
  params->callback([&definition] {
    RunParams(DefinitionFile(definition, ReportFolders(CurrentConfiguration())), std::cout);
  });
}

struct ListArguments {
  bool namesOnly = false;
};

void AddList(CLI::App& app, ListArguments& arguments) {
  CLI::App* list = app.add_subcommand(
      "list", Tr("List the reports that zrw finds by name, in the configured report folders and the installed "
                 "examples: name, title and definition file."));
  list->add_flag("--names", arguments.namesOnly, Tr("Only the names, one a line."));
  list->callback([&arguments] {
    RunList(ReportFolders(CurrentConfiguration()), arguments.namesOnly, std::cout, std::cerr);
  });
}

void AddNew(CLI::App& app, std::filesystem::path& folder) {
  CLI::App* command = app.add_subcommand(
      "new", Tr("Write a new report's folder: its definition, its module's source and the CMake file that builds "
                "the module against the installed SDK, ready to build and run on the example's demo data."));
  command->add_option("folder", folder, Tr("The new folder, whose name names the report (for example, folha-mensal)."))
      ->required();
  command->callback([&folder] {
    const std::filesystem::path zrwFolder = port::ExecutableFolder();
    // "/usr/bin/.." is "/usr/", the trailing '/' dropped.
    const std::filesystem::path prefix = (zrwFolder / ZRW_BIN_TO_PREFIX).lexically_normal().parent_path();
    // An empty executable folder is passed on as empty. The prefix computed from it would be a
    // relative path, which would wrongly look like an answer.
    RunNew(folder, zrwFolder.empty() ? zrwFolder : prefix, std::cout);
  });
}

void AddConfig(CLI::App& app) {
  CLI::App* config = app.add_subcommand(
      "config", Tr("Show zrw's configuration in force (/etc/zrw/zrw.toml, then ~/.config/zrw/zrw.toml) and "
                   "where each value came from."));
  config->callback([] { RunConfig(CurrentConfiguration(), InstalledExamplesFolder(), std::cout); });
}

void AddInspect(CLI::App& app, std::string& module) {
  CLI::App* inspect =
      app.add_subcommand("inspect", Tr("Show a report module's exports, registered class and Versao."));
  inspect->add_option("module", module, Tr("A module name (lib<name>.so beside zrw), a path, or a report definition (.toml), whose module is "
                            "shown."))->required();
  inspect->callback([&module] { RunInspect(module, std::cout); });
}

struct DemoArguments {
  std::string example;
  std::filesystem::path file;
  DemoDataOptions options;
  // Read as a signed number, so that "-1" is refused rather than taken modulo 2^64.
  long long seed = static_cast<long long>(DemoDataOptions{}.seed);
  // A plain number that starts at the runtime's default, unlike print's optional: there is no
  // report definition here whose own timeout could take its place.
  int statementTimeout = static_cast<int>(runtime::kDefaultStatementTimeout.count());
  bool quiet = false;
};

// The span is copied into the callback but not the sets it views, so these must live until the
// parse has ended. Their names serve both as the accepted values and as what the callback searches
// for.
void AddDemoDatabase(CLI::App& app, std::span<const DemoDataSet> sets, DemoArguments& arguments) {
  CLI::App* demo = app.add_subcommand("demo-db", Tr("Write the deterministic demo database of an example report."));
  std::vector<std::string> names;
  std::string described = Tr("The example report whose demo data to write:");
  for (const DemoDataSet& set : sets) {
    names.emplace_back(set.name);
    described += fmt::format("\n  {}: {}", set.name, Tr(set.summary));
  }
  demo->add_option("example", arguments.example, described)
      ->required()
      ->type_name(Tr("EXAMPLE"))
      ->check(CLI::IsMember(names));
  demo->add_option("-o,--output", arguments.file,
                   Tr("The database file to write (replaced when complete), or a PostgreSQL URI "
                      "(postgresql://USER@HOST/NAME) whose database gets the tables."))
      ->required();
  const DemoDataOptions defaults;
  constexpr long long kMaxRows = 100'000'000;
  // The range is said in the help's own words, not CLI11's.
  demo->add_option("--rows", arguments.options.rows,
                   Say("Rows of the report, 1 to {} (default {}).", kMaxRows, defaults.rows))
      ->type_name(Tr("ROWS"))
      ->check(CLI::Range(1LL, kMaxRows).description(""));
  // CLI11 takes a number beyond a long long as the largest one, so the bound stays well below it.
  constexpr long long kMaxSeed = std::numeric_limits<std::uint32_t>::max();
  demo->add_option("--seed", arguments.seed, Say("Seed of the generator, 0 to {} (default {}).", kMaxSeed, defaults.seed))
      ->type_name(Tr("SEED"))
      ->check(CLI::Range(0LL, kMaxSeed).description(""));
  demo->add_option("--statement-timeout", arguments.statementTimeout,
                   Say("Seconds a PostgreSQL server may go without answering while the data are copied to it "
                       "(default {}; 0: no limit).",
                       runtime::kDefaultStatementTimeout.count()))
      ->type_name(Tr("SECONDS"));
  demo->add_flag("-q,--quiet", arguments.quiet, Tr("No progress bar."));
  demo->callback([sets, &arguments] {
    // Comes first, so that a timeout out of range is refused before the output is looked at or
    // written.
    const std::chrono::seconds answerTimeout = StatementTimeout(arguments.statementTimeout);
    // Not negative by now: the range check of --seed let through only 0 to 4294967295, so the cast
    // keeps the value.
    arguments.options.seed = static_cast<std::uint64_t>(arguments.seed);
    // IsMember accepted the name from these same sets, so the search finds one and the iterator
    // can be dereferenced below.
    const auto set = std::find_if(sets.begin(), sets.end(),
                                  [&](const DemoDataSet& candidate) { return candidate.name == arguments.example; });
    // A URI is not a path on disk, so only a file is checked. The check comes before the writing
    // starts, so that a place that cannot be written is reported without generating the data
    // first.
    if (!runtime::IsPostgresUri(arguments.file.string())) CheckOutputWritable(arguments.file);
    // Drawn on standard error, and asked for only when that is a terminal and -q was not given, so
    // a redirected log does not fill with progress.
    ProgressBar progress(stderr, !arguments.quiet && ProgressBar::StandardErrorIsTerminal(), Tr("Writing"));
    WriteDemoDatabase(*set, arguments.file, arguments.options, progress, answerTimeout);
    progress.Finish();
  });
}

// CLI11's own words in help texts, in the user's language.
void TranslateHelp(CLI::App& app) {
  // To be called before the subcommands are added: CLI11 hands the formatter, the option defaults
  // and the help flag on to a subcommand when it is created, so changes to the defaults made later
  // would not reach it.
  const auto formatter = app.get_formatter();
  formatter->label("Usage", Tr("Usage"));
  formatter->label("OPTIONS", Tr("OPTIONS"));
  formatter->label("SUBCOMMAND", Tr("SUBCOMMAND"));
  formatter->label("Positionals", Tr("Positionals"));
  formatter->label("REQUIRED", Tr("REQUIRED"));
  formatter->label("TEXT", Tr("TEXT"));
  formatter->label("INT", Tr("INT"));
  // Applies to options declared from here on, the help and version flags below among them.
  app.option_defaults()->group(Tr("Options"));
  app.set_help_flag("-h,--help", Tr("Print this help message and exit."));
  app.set_version_flag("-V,--version", "zrw " ZRW_VERSION, Tr("Print zrw's version and exit."));
}

// The command line with the conventional aliases many tools take said as zrw's own options:
// `zrw help [COMMAND]` as `zrw [COMMAND] --help`, `zrw version` as `zrw --version`.
class AliasedArguments {
 public:
  // Copies the words into strings of its own, rewrites the aliases there and collects the pointers
  // last. `zrw help print` becomes `zrw print --help`, and `zrw help` alone becomes `zrw --help`.
  // Only the first word after the program's name is taken for an alias.
  AliasedArguments(int argc, char** argv) : words_(argv, argv + argc) {
    if (words_.size() >= 2 && words_[1] == "version") {
      words_[1] = "--version";
    } else if (words_.size() >= 2 && words_[1] == "help") {
      words_.erase(words_.begin() + 1);
      // After the erase the list is {zrw} or {zrw, print, ...}, so the smaller of its size and 2
      // puts --help at place 1 or 2, behind the command if there is one and never past the end.
      words_.insert(words_.begin() + std::min<std::size_t>(words_.size(), 2), "--help");
    }
    // Only once the list has its final form: an insert or erase moves the strings, and pointers
    // taken earlier would no longer lead to the right words.
    for (std::string& word : words_) pointers_.push_back(word.data());
  }

  int Count() const { return static_cast<int>(pointers_.size()); }
  // The pointers lead into words_ and are valid as long as this object lives. No null pointer
  // closes the array, so readers have to go by Count().
  char** Values() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// A first argument that names no command, said with the command it most likely meant (CLI11 would only
// say that a command is required).
std::optional<std::string> UnknownCommand(int argc, char** argv, const CLI::App& app) {
  std::vector<std::string> names;
  // An empty filter makes CLI11 return every declared subcommand; the overload without an argument
  // would return only those already parsed, none at this point.
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  const std::string list = fmt::format("{}", fmt::join(names, ", "));
  if (argc < 2) return Say("give a command: {} ('zrw --help' tells what each does).", list);
  const std::string typed = argv[1];
  // No message means that the line is left to CLI11, which then judges the rest of it.
  if (std::find(names.begin(), names.end(), typed) != names.end()) return std::nullopt;
  if (typed == "-h" || typed == "--help" || typed == "-V" || typed == "--version") return std::nullopt;
  // Catches an option put before its command: `zrw --db x print` is answered with --db named as no
  // option of zrw itself, instead of being searched for a similar command.
  if (typed.starts_with('-')) {
    return Say("{} is no option of zrw itself; give a command first: {} ('zrw --help' tells what each does).",
               typed, list);
  }
  if (const auto closest = ClosestName(typed, names)) {
    return Say("'{}' is not a zrw command; did you mean '{}'? The commands are {}.", typed, *closest, list);
  }
  return Say("'{}' is not a zrw command; the commands are {}.", typed, list);
}

// A message as the terminal may show it: the bytes of data it quotes (a blob, a name in a broken
// encoding, control characters) are written as \xNN, so they neither garble nor drive the terminal.
std::string Printable(std::string_view message) {
  std::string shown;
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t length = ValidSequenceLength(message.substr(at));
    const auto byte = static_cast<unsigned char>(message[at]);
    // A length of 0 marks a byte that begins no valid sequence. Only that byte is escaped and
    // reading resumes at the next one, so the text behind a broken byte is kept. Line breaks are
    // control characters too: a quoted newline shows as \x0a and the message stays on one line.
    if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7f))) {
      shown += fmt::format("\\x{:02x}", byte);
      ++at;
    } else {
      shown.append(message, at, length);
      at += length;
    }
  }
  return shown;
}

// What the user gave (the command line, a parameter's value, the definition) is at fault: bad usage;
// anything else failed a run that was rightly asked for.
int ExitStatusOf(const std::exception& error) {
  const bool badUsage = dynamic_cast<const UsageError*>(&error) != nullptr ||
                        dynamic_cast<const ParameterError*>(&error) != nullptr ||
                        dynamic_cast<const DefinitionError*>(&error) != nullptr ||
                        dynamic_cast<const ConfigurationError*>(&error) != nullptr;
  return badUsage ? kBadUsage : kFailedRun;
}

}  // namespace

// Returns the exit status of the process. The commands run inside app.parse, so reaching the
// return after it means that the chosen command ended without raising. The sets in `demoData` have
// to outlive the call.
int RunCommandLine(int argc, char** argv, std::span<const DemoDataSet> demoData) {
  AliasedArguments arguments(argc, argv);
  // Only once the arguments are copied.
  const CommandLinePasswords passwords(argc, argv);
  // From here on argc and argv mean the rewritten copy, so UnknownCommand and CLI11 both see
  // --help where the user typed help. `arguments` must therefore live until the end of the
  // function.
  argc = arguments.Count();
  argv = arguments.Values();
  // Done before the App exists, because Tr is called while the commands are declared and a later
  // catalog would not change those texts. If the executable's folder cannot be found, no catalog
  // is set up.
  if (const std::filesystem::path folder = port::ExecutableFolder(); !folder.empty()) {
    const std::filesystem::path locales = (folder / ZRW_BIN_TO_LOCALE).lexically_normal();
    UseMessageCatalog(locales);
    runtime::UseRuntimeMessageCatalog(locales);
  }
  PrepareForAbnormalEnds();
  CLI::App app{Tr("zrw: runs report modules of the payroll host on a SQLite database or a PostgreSQL server.")};
  app.name("zrw");
  // Exactly one: CLI11 refuses a line without a command as well as one with two.
  app.require_subcommand(1);
  TranslateHelp(app);
  PrintArguments print;
  PrintArguments check;
  std::string definition;
  std::string module;
  DemoArguments demo;
  ServeArguments serve;
  ListArguments list;
  std::filesystem::path newFolder;
  AddPrint(app, print);
  AddCheck(app, check);
  AddParams(app, definition);
  AddList(app, list);
  AddInspect(app, module);
  AddDemoDatabase(app, demoData, demo);
  AddServe(app, serve);
  AddNew(app, newFolder);
  AddConfig(app);
  for (CLI::App* command : app.get_subcommands({})) {
    command->group(Tr("Commands"));
    // CLI11 gives each subcommand a help flag of its own, created before the subcommand takes over
    // the option defaults. Its group is therefore set here, or --help would stand under a heading
    // apart from the command's other options.
    command->get_help_ptr()->group(Tr("Options"));
  }
  // Needs the commands declared, since it reads their names from `app`, and has to come before the
  // parse, whose own message would say only that a command is required.
  if (const auto unknown = UnknownCommand(argc, argv, app)) {
    // The message quotes what was typed, so it passes through Masked like the other messages that
    // quote the user's input.
    std::cerr << "zrw: " << passwords.Masked(*unknown) << '\n';
    return kBadUsage;
  }
  try {
    app.parse(argc, argv);
    return 0;
  } catch (const CLI::CallForHelp& help) {
    // Help and version requests are ParseErrors in CLI11 too, so their handlers stand before the
    // general one, which would report them as bad usage. exit prints the text asked for and
    // returns 0.
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    std::cerr << "zrw: " << passwords.Masked(ParseErrorMessage(error, app, argc >= 2 ? argv[1] : "")) << '\n';
    return kBadUsage;
  } catch (const Exception& error) {
    // Masked before Printable: escaping rewrites bytes, and a password containing one of them
    // would no longer read as it was typed when it is looked for.
    std::cerr << "zrw: " << Printable(passwords.Masked(error.Message())) << '\n';
    return kFailedRun;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is a std::exception, so it is caught ahead of that handler to get words of
    // its own instead of what(). The text quotes no input, so it needs neither masking nor
    // escaping.
    std::cerr << "zrw: " << Tr("There is not enough memory to finish the run: no report was written.") << '\n';
    return kFailedRun;
  } catch (const std::exception& error) {
    std::cerr << "zrw: " << Printable(passwords.Masked(error.what())) << '\n';
    // The exception is passed as caught, by reference: its dynamic type decides between 1 and 2,
    // and a copy as std::exception would lose it.
    return ExitStatusOf(error);
  }
}

}  // namespace zrw::app

// Parsing the command line (CLI11) and turning the outcome into the exit status.
#include "app/cli.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>

#include "app/demo/demo_db.h"
#include "app/inspect_command.h"
#include "app/print_command.h"
#include "app/definition/report_definition.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

constexpr int kFailedRun = 1;
constexpr int kBadUsage = 2;

const std::map<std::string, OutputFormat> kFormats{
    {"text", OutputFormat::Text}, {"pdf", OutputFormat::Pdf}, {"none", OutputFormat::None}};

struct PrintArguments {
  std::string definition;
  std::string database;
  std::vector<std::string> parameters;
  std::string format = "text";
  std::string output;
  std::string trace;
  std::optional<int> stopAt;
  std::vector<std::string> sectionFalse;
  bool quiet = false;

  PrintOptions Options() const {
    PrintOptions options;
    options.definition = definition;
    if (!database.empty()) options.database = database;
    for (const std::string& parameter : parameters)
      options.parameters.push_back(ParseParameterOverride(parameter));
    options.format = kFormats.at(format);
    if (!output.empty()) options.output = output;
    if (!trace.empty()) options.trace = trace;
    options.stopAt = stopAt;
    for (const std::string& rule : sectionFalse) {
      try {
        options.sectionFalse.push_back(SectionFalseRule::Parse(rule));
      } catch (const std::invalid_argument& error) {
        throw UsageError(fmt::format("--section-false {}", error.what()));
      }
    }
    options.quiet = quiet;
    return options;
  }
};

void AddPrint(CLI::App& app, PrintArguments& arguments) {
  CLI::App* print = app.add_subcommand("print", "Run a report definition and render what its module prints.");
  print->add_option("definition", arguments.definition, "The report definition (TOML).")->required();
  print->add_option("--db", arguments.database, "The SQLite database (instead of the definition's).");
  print
      ->add_option("--param", arguments.parameters,
                   "A report parameter, NAME=VALUE (repeatable; overrides the definition).")
      ->type_name("NAME=VALUE")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  print->add_option("--format", arguments.format, "Output: text (default), pdf or none.")
      ->type_name("FORMAT")
      ->check(CLI::IsMember(kFormats));
  print->add_option("-o,--output", arguments.output,
                    "The output file (text goes to standard output without it).");
  print->add_option("--trace", arguments.trace,
                    "Write every call of the module on the host to FILE, as JSON lines.");
  print
      ->add_option("--stop-at", arguments.stopAt,
                   "Test: the progress call at position K asks the run to stop.")
      ->type_name("K");
  print
      ->add_option(
          "--section-false", arguments.sectionFalse,
          "Test: answer False to the first K calls for section N (N=always: every call); repeatable.")
      ->type_name("N=K")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  print->add_flag("-q,--quiet", arguments.quiet, "No progress bar.");
  print->callback([&arguments] { RunPrint(arguments.Options()); });
}

void AddInspect(CLI::App& app, std::string& module) {
  CLI::App* inspect =
      app.add_subcommand("inspect", "Show a report module's exports, registered class and Versao.");
  inspect->add_option("module", module, "A module name (lib<name>.so beside zrw) or a path.")->required();
  inspect->callback([&module] { RunInspect(module, std::cout); });
}

struct DemoArguments {
  std::string example;
  std::filesystem::path file;
  DemoDataOptions options;
  bool quiet = false;
};

void AddDemoDatabase(CLI::App& app, std::span<const DemoDataSet> sets, DemoArguments& arguments) {
  CLI::App* demo = app.add_subcommand("demo-db", "Write the deterministic demo database of an example report.");
  std::vector<std::string> names;
  std::string described = "The example report whose demo data to write:";
  for (const DemoDataSet& set : sets) {
    names.emplace_back(set.name);
    described += fmt::format("\n  {}: {}", set.name, set.summary);
  }
  demo->add_option("example", arguments.example, described)->required()->check(CLI::IsMember(names));
  demo->add_option("-o,--output", arguments.file, "The database file to write (replaced when complete).")
      ->required();
  demo->add_option("--rows", arguments.options.rows, "Rows of the report (default 300).")
      ->check(CLI::Range(1LL, 100'000'000LL));
  demo->add_option("--seed", arguments.options.seed, "Seed of the generator (default 1).");
  demo->add_flag("-q,--quiet", arguments.quiet, "No progress bar.");
  demo->callback([sets, &arguments] {
    const auto set = std::find_if(sets.begin(), sets.end(),
                                  [&](const DemoDataSet& candidate) { return candidate.name == arguments.example; });
    ProgressBar progress(stderr, !arguments.quiet && ProgressBar::StandardErrorIsTerminal(), "Writing");
    WriteDemoDatabase(*set, arguments.file, arguments.options, progress);
    progress.Finish();
  });
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::span<const DemoDataSet> demoData) {
  CLI::App app{"zrw: runs report modules of the payroll host on a SQLite database."};
  app.name("zrw");
  app.require_subcommand(1);
  PrintArguments print;
  std::string module;
  DemoArguments demo;
  AddPrint(app, print);
  AddInspect(app, module);
  AddDemoDatabase(app, demoData, demo);
  try {
    app.parse(argc, argv);
    return 0;
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << "zrw: " << error.what() << "\nRun 'zrw --help' or 'zrw <command> --help' for the options.\n";
    return kBadUsage;
  } catch (const DefinitionError& error) {
    std::cerr << "zrw: " << error.what() << '\n';
    return kBadUsage;
  } catch (const UsageError& error) {
    std::cerr << "zrw: " << error.what() << '\n';
    return kBadUsage;
  } catch (const Exception& error) {
    std::cerr << "zrw: " << error.Message() << '\n';
    return kFailedRun;
  } catch (const std::exception& error) {
    std::cerr << "zrw: " << error.what() << '\n';
    return kFailedRun;
  }
}

}  // namespace zrw::app

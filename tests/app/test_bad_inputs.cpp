// The table of bad inputs (docs/bad-inputs.md), one case per row, through the built zrw on a small
// database of its own (data/bad-inputs/db.sql): the message on standard error, the exit status, and that
// nothing was lost or left half-made: the report written before by an earlier run is still there as it was,
// and the folder holds no new file (no partial output, no temporary file, no database created by the run).
#include <elf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::StartsWith;

// "{module}" is the built module's path.
constexpr std::string_view kDefinition = R"(title = "Provisão"
module = "{module}"
database = "db.sqlite"
query = "select * from ProvisaoFerias"
[parameters]
pCompet = "11/2026"
pTipo = "1"
[sections]
8 = "{row.CodigoFuncContr:>4} {T1:>10} {T2:>10} {T3:>10}"
13 = "Total {C1}"
15 = "{pTransfFunc}"
[page]
left_out = [9, 10, 11, 14]
)";

// The report an earlier run wrote; every bad run must leave it as it is.
constexpr std::string_view kEarlierReport = "the report of an earlier run\n";

// In the cases' texts, "{folder}" is the scratch folder, "{bin}" zrw's own folder, "{module}" the built
// module, "{runtime}" the runtime library (a library that is not a report module) and "{constructor}" a
// library whose constructor leaves a file in the working folder.
std::string Expand(std::string text, const std::filesystem::path& folder) {
  // Replaces every occurrence of one token. The calls below run one after another on the same
  // text, so a value put in by an earlier call is searched again for the tokens of the later ones.
  const auto replace = [&text](std::string_view token, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contained its own token could
    // not make the loop endless.
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
      text.replace(at, token.size(), value);
    }
  };
  replace("{folder}", folder.string());
  // The folder is taken from the binary's path, which lets a case's message name libraries that
  // zrw looks for beside itself.
  replace("{bin}", std::filesystem::path(ZRW_BINARY).parent_path().string());
  replace("{module}", ZRW_MODULE);
  replace("{runtime}", ZRW_RUNTIME);
  replace("{constructor}", ZRW_CONSTRUCTOR_ONLY);
  return text;
}

// A template of `count` fields, each a parameter of its own: "{p1}{p2}…".
std::string DistinctParameters(int count) {
  // A count of 3 gives "{p1}{p2}{p3}". The cases ask for 16'385 fields, one more than the 16,384
  // columns their messages give as a sheet's limit.
  std::string fields;
  for (int i = 1; i <= count; ++i) fields += "{p" + std::to_string(i) + "}";
  return fields;
}

// How the copy of the built module "broken.so" is broken, past what the check of its exports reads.
enum class ModuleBreak {
  // The default of a case: SetUp then writes no broken.so at all.
  None,
  RelocationsOutside,  // its relocations far outside it: the system's loader faults
  VersionOfNoLibrary,  // a version it needs from a library it does not need: the loader's assertion
};

// Copies the bytes out instead of casting a pointer, since an offset in the file need not suit T's
// alignment. T must be trivially copyable, and the caller must see that offset plus sizeof(T)
// stays within `bytes`, as nothing is checked here.
template <class T>
T Read(const std::string& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Overwrites bytes in place and never lengthens the string, so the other offsets in the module
// stay valid. The same limits hold as for Read.
template <class T>
void Write(std::string& bytes, std::size_t offset, const T& value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Goes from the ELF header to the program headers, from there to the dynamic segment, and changes
// a single value for the chosen break. The rest of the copy stays byte for byte the built module,
// so its exports can still be read and the failure comes later, when the system's loader works on
// it.
void WriteBrokenModule(const std::filesystem::path& to, ModuleBreak how) {
  std::string bytes = ReadFile(ZRW_MODULE);
  const auto header = Read<Elf64_Ehdr>(bytes, 0);
  std::size_t dynamic = 0;
  std::size_t entries = 0;
  std::vector<Elf64_Phdr> loads;
  // One pass collects both things needed below: the loadable segments, which translate addresses
  // to file offsets, and the place of the dynamic table. The step between headers is e_phentsize,
  // the size the file itself states.
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    const auto segment = Read<Elf64_Phdr>(bytes, header.e_phoff + i * header.e_phentsize);
    if (segment.p_type == PT_LOAD) loads.push_back(segment);
    if (segment.p_type != PT_DYNAMIC) continue;
    dynamic = segment.p_offset;
    // The table's size in the file divided by the 16 bytes of an Elf64_Dyn: 512 bytes hold 32
    // entries.
    entries = segment.p_filesz / sizeof(Elf64_Dyn);
  }
  // Dynamic entries hold virtual addresses, while the string is indexed by file offset. In a
  // segment with p_vaddr 0x3000 and p_offset 0x2000, address 0x3010 gives 0x3010 - 0x3000 + 0x2000
  // = 0x2010.
  const auto fileOffset = [&loads](Elf64_Addr address) {
    for (const Elf64_Phdr& load : loads) {
      // The limit is p_filesz and not p_memsz, because memory past the file's part of a segment is
      // zero-filled and has no bytes in the file.
      if (address >= load.p_vaddr && address < load.p_vaddr + load.p_filesz) return address - load.p_vaddr + load.p_offset;
    }
    // Stops the preparation of the test rather than let a wrong offset damage an unrelated part of
    // the copy.
    throw std::runtime_error("an address outside the module's file");
  };
  // Goes through the whole table without stopping at its DT_NULL end mark; the unused entries
  // behind the mark are normally null too and match neither tag.
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = dynamic + i * sizeof(Elf64_Dyn);
    auto entry = Read<Elf64_Dyn>(bytes, at);
    // DT_RELA holds the address of the relocation table. Only this pointer changes and the
    // relocations themselves stay, so the loader faults when it goes to read them.
    if (how == ModuleBreak::RelocationsOutside && entry.d_tag == DT_RELA) {
      entry.d_un.d_ptr = 0x7ffffff00000;
      Write(bytes, at, entry);
    }
    if (how == ModuleBreak::VersionOfNoLibrary && entry.d_tag == DT_VERNEED) {
      // DT_VERNEED points to the list of versions needed from other libraries. Its address has to
      // be translated first, and only the first record of the list is changed.
      const std::size_t needed = fileOffset(entry.d_un.d_ptr);
      auto record = Read<Elf64_Verneed>(bytes, needed);
      // vn_file is an offset into the dynamic string table, so a small number is enough to make it
      // name something else.
      record.vn_file = 1;  // a name inside another string of the table, of no library
      Write(bytes, needed, record);
    }
  }
  // Written once all changes are made. The file has the same length as the built module.
  WriteFile(to, bytes);
}

// A choice parameter pX, of A or B, declared in place of the short form's "[parameters]" line.
const std::string kChoiceOfAOrB = "[parameters.pX]\ntype = \"choice\"\nvalues = [\"A\", \"B\"]\ndefault = \"A\"\n[parameters]";

// A reconciliation of section 13's C1 by company as `aggregate`, with the condition line `when`, and pX.
std::string Reconciled(std::string_view when, std::string_view aggregate) {
  return "[[reconcile]]\nsection = 13\n" + std::string(when) + "keys = [\"CodigoEmpresa\"]\namounts = { C1 = \"" +
         std::string(aggregate) + "\" }\n" + kChoiceOfAOrB;
}

// One row of the table. A case names just the fields in which it differs from a plain print of
// report.toml to report.txt, and the defaults below supply the rest.
struct BadInput {
  const char* name;
  // Runs after the script has filled the tables, so it can alter rows as well as drop a column or
  // a table. Empty means no change.
  std::string databaseChange = {};                // SQL run on the database after it is built
  // Applied to the definition while its tokens are still unexpanded, so the first text has to be
  // written with "{module}" and not with a path. Only its first occurrence is replaced, and an
  // empty first text leaves the definition as it is.
  std::pair<std::string, std::string> edit = {};  // a text of the definition and what replaces it
  std::string definition = "report.toml";
  // Most cases aim at the file that already holds the earlier report, which shows whether a
  // failing run touches it.
  std::string output = "report.txt";
  std::vector<std::string> options = {};     // after "print <definition> -q -o <output>"
  std::vector<std::string> extraFiles = {};  // made in the folder before the run ("name/": a folder)
  ModuleBreak brokenModule = ModuleBreak::None;  // "broken.so" made so in the folder
  // Failures met during the run, such as FailingReportQuery, keep this 1; cases refused for their
  // definition or output path, such as InvalidDefinition and OutputIsAFolder, set 2.
  int status = 1;
  // Expanded like the definition, so it may contain "{folder}", "{bin}" and the library tokens.
  std::string message;           // what follows "zrw: " on standard error
  bool messageIsPrefix = false;  // the rest is the system's own reason (dlopen, TOML)
};

// GoogleTest puts the name into the test's own name, so it must be unique in the table and consist
// of letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; }
// GoogleTest finds this by the argument's type, so it must stay in BadInput's namespace. Without
// it a failure would print the bytes of the struct instead of the case's name.
void PrintTo(const BadInput& bad, std::ostream* out) { *out << bad.name; }

const std::vector<BadInput>& Cases() {
  static const std::vector<BadInput> cases = {
      {.name = "MissingColumn",
       .databaseChange = "ALTER TABLE ProvisaoFerias DROP COLUMN VALORSAL",
       .message = "Field 'VALORSAL' not found."},
      {.name = "NullAmount",
       .databaseChange = "UPDATE ProvisaoFerias SET AJUSTEINSS = NULL WHERE CodigoFuncContr = 2",
       .message = "Valor nulo na coluna AJUSTEINSS."},
      {.name = "TextAmount",
       .databaseChange = "UPDATE ProvisaoFerias SET AJUSTEPIS = 'cinco' WHERE CodigoFuncContr = 2",
       .message = "Value 'cinco' is not numeric."},
      {.name = "BytesOfNoTextInAValue",
       .databaseChange = "UPDATE ProvisaoFerias SET AJUSTEPIS = x'1bff' || 'cinco' WHERE CodigoFuncContr = 2",
       .message = "Value '\\x1b\\xffcinco' is not numeric."},
      {.name = "TextInANumberColumn",
       .databaseChange = "UPDATE ProvisaoFerias SET AJUSTEINSS = 'abc' WHERE CodigoFuncContr = 2",
       .message = "Value 'abc' does not fit the field AJUSTEINSS of type real."},
      {.name = "UnknownCompany",
       .databaseChange = "UPDATE ProvisaoFerias SET CodigoEmpresa = 500 WHERE CodigoFuncContr = 3",
       .message = "Company 500 is not registered."},
      {.name = "BadCompetence",
       .options = {"--param", "pCompet=13/2026"},
       .message = "'13/2026' is not a valid date."},
      {.name = "EmptyCompetence", .options = {"--param", "pCompet="}, .message = "'' is not a valid date."},
      {.name = "QuebraThree",
       .edit = {"pTipo = \"1\"", "pTipo = \"1\"\npQuebra = \"1\""},
       .options = {"--param", "pQuebra=3"},
       .message = "Valor de pQuebra inválido: 3."},
      {.name = "FailingReportQuery",
       .edit = {"from ProvisaoFerias", "from Nada"},
       .message = "The query failed: no such table: Nada."},
      {.name = "RunawayQuery",
       .edit = {"select * from ProvisaoFerias",
                "with recursive n(i) as (select 1 union all select i + 1 from n) select i from n order by i"},
       .options = {"--statement-timeout", "1"},
       .message = "The query passed the time limit of 1 s and was interrupted."},
      {.name = "FailingNoticeQuery",
       .databaseChange = "DROP TABLE TransfFuncSaida",
       .message = "The query failed: no such table: TransfFuncSaida."},
      {.name = "MissingDatabase",
       .options = {"--db", "missing.sqlite"},
       .message = "Cannot open the database 'missing.sqlite': unable to open database file."},
      {.name = "MissingModule",
       .edit = {"module = \"{module}\"", "module = \"semmodulo\""},
       .message = "Cannot load the module '{bin}/libsemmodulo.so': ",
       .messageIsPrefix = true},
      {.name = "MisspeltModule",
       .edit = {"module = \"{module}\"", "module = \"velmaor\""},
       .message = "There is no module 'velmaor' ('{bin}/libvelmaor.so' does not exist); did you mean 'velmaro'?"},
      {.name = "ForeignLibrary",
       .edit = {"module = \"{module}\"", "module = \"{runtime}\""},
       .message = "The module '{runtime}' does not export 'Imprimir'."},
      {.name = "LibraryWithOnlyAConstructor",
       .edit = {"module = \"{module}\"", "module = \"{constructor}\""},
       .message = "The module '{constructor}' does not export 'Imprimir'."},
      {.name = "ModuleThatIsNoLibrary",
       .edit = {"module = \"{module}\"", "module = \"texto.so\""},
       .extraFiles = {"texto.so"},
       .message = "The module '{folder}/texto.so' is not a 64-bit ELF shared object."},
      // A module is trusted code, but one that ends the process as it loads ends one that tried it first.
      {.name = "ModuleOnWhichTheLoaderFaults",
       .edit = {"module = \"{module}\"", "module = \"broken.so\""},
       .brokenModule = ModuleBreak::RelocationsOutside,
       .message = "Cannot load the module '{folder}/broken.so': a process that only loaded it ended with signal 11 "
                  "(Segmentation fault), so the file is broken or its initialisation fails; zrw did not load it."},
      {.name = "ModuleOnWhichTheLoaderAsserts",
       .edit = {"module = \"{module}\"", "module = \"broken.so\""},
       .brokenModule = ModuleBreak::VersionOfNoLibrary,
       .message = "Cannot load the module '{folder}/broken.so': a process that only loaded it ended with status 127 "
                  "(Inconsistency detected by ld.so: ",
       .messageIsPrefix = true},
      {.name = "ModuleThatIsNoFileToRead",
       .edit = {"module = \"{module}\"", "module = \"/proc/self/mem\""},
       .message = "The module '/proc/self/mem' cannot be read as a file: give the path of a report module's library."},
      {.name = "CommaTextInARealColumn",
       .databaseChange = "UPDATE ProvisaoFerias SET AJUSTEINSS = '1,5' WHERE CodigoFuncContr = 2",
       .message = "Value '1,5' does not fit the field AJUSTEINSS of type real."},
      {.name = "InfiniteAmount",
       .databaseChange = "UPDATE ProvisaoFerias SET AJUSTEINSS = 9e999 WHERE CodigoFuncContr = 2",
       .message = "O valor Infinity na coluna AJUSTEINSS não é um número finito."},
      {.name = "NullCompany",
       .databaseChange = "UPDATE ProvisaoFerias SET CodigoEmpresa = NULL WHERE CodigoFuncContr = 3",
       .message = "A coluna CodigoEmpresa é nula na linha 1."},
      {.name = "ChoiceInAnotherLetterCase",
       .edit = {"[parameters]", kChoiceOfAOrB},
       .options = {"--param", "pX=a"},
       .status = 2,
       .message = "--param pX=a: 'a' is not one of A or B, whose letter case counts. Type, for example, --param pX=A."},
      {.name = "ChoicesThatDifferOnlyInLetterCase",
       .edit = {"[parameters]", "[parameters.pX]\ntype = \"choice\"\nvalues = [\"A\", \"a\"]\n[parameters]"},
       .status = 2,
       .message = "report.toml:7: 'values' of parameter 'pX' has 'A' and 'a', which differ only in letter case; give "
                  "values that differ in more."},
      {.name = "ReconciliationNoRunCanHave",
       .edit = {"[parameters]", Reconciled("when = { pX = \"C\" }\n", "sum(AJUSTEINSS)")},
       .status = 2,
       .message = "report.toml:5: the reconciliation of section 13 applies when 'pX' is 'C', which no run can have: "
                  "the value is not one of A or B."},
      {.name = "BareColumnAsAnAggregate",
       .edit = {"[parameters]", Reconciled("", "AJUSTEINSS")},
       .status = 2,
       .message = "report.toml:8: 'reconcile.amounts.C1' is 'AJUSTEINSS', which calls no aggregate function: a figure "
                  "is an aggregate of its group's rows (as sum(COLUMN) or count(*)), where a bare column gives one "
                  "row's value."},
      {.name = "InvalidDefinition",
       .edit = {"title = \"Provisão\"", "title = \"Provisão"},
       .status = 2,
       .message = "report.toml:1: ",
       .messageIsPrefix = true},
      {.name = "KeyOfFiftyThousandParts",
       .edit = {"[sections]", "[" + Repeated("a.", 50'000) + "a]\n[sections]"},
       .status = 2,
       .message = "report.toml:8: cannot read the report definition: a key has more than 16 dotted parts."},
      {.name = "ArraysNestedDeep",
       .edit = {"[sections]", "x = " + Repeated("[", 100'000) + "\n[sections]"},
       .status = 2,
       .message = "report.toml:8: cannot read the report definition: arrays and tables are nested more than "
                  "32 deep."},
      {.name = "DefinitionOfTwoMegabytes",
       .edit = {"[sections]", "# " + Repeated("x", 2 << 20) + "\n[sections]"},
       .status = 2,
       .message = "report.toml: cannot read the report definition: it is larger than 1048576 bytes."},
      {.name = "SectionWithALeadingZero",
       .edit = {"13 = ", "013 = "},
       .status = 2,
       .message = "report.toml:10: section '013' must be written 13, without leading zeros."},
      {.name = "PageFieldInASection",
       .edit = {"Total {C1}", "Total {C1} {page.number}"},
       .status = 2,
       .message = "report.toml:10: template 'sections.13' shows 'page.number', which only the page header "
                  "('page.header') can show."},
      {.name = "TotalOfASectionTheDefinitionLacks",
       .edit = {"Total {C1}", "Total {C1} {total.31.C1}"},
       .status = 2,
       .message = "report.toml:10: template 'sections.13' shows 'total.31.C1', but the definition has no section "
                  "31."},
      {.name = "TotalOfASectionWithALeadingZero",
       .edit = {"Total {C1}", "Total {total.013.C1}"},
       .status = 2,
       .message = "report.toml:10: template 'sections.13': invalid total 'total.013.C1': its section '013' must "
                  "be written 13, without leading zeros, at column 7."},
      {.name = "SectionWiderThanASheet",
       .edit = {"{pTransfFunc}", DistinctParameters(16'385)},
       .status = 2,
       .message = "report.toml:11: the sheet of section 15 would have 16,385 columns, more than a sheet holds "
                  "(16,384); show fewer fields in the section and its xlsx.context, or leave it out of "
                  "xlsx.sheets."},
      {.name = "VariantSectionWiderThanASheet",
       .edit = {"[page]", "[[variant]]\nwhen = { pTipo = \"2\" }\nsections = { 15 = \"" + DistinctParameters(16'385) +
                              "\" }\n[page]"},
       .status = 2,
       .message = "report.toml:14: the sheet of section 15 would have 16,385 columns, more than a sheet holds "
                  "(16,384); show fewer fields in the section and its xlsx.context, or leave it out of "
                  "xlsx.sheets."},
      // A spreadsheet's rules for a sheet's name, which the library leaves to it.
      {.name = "SheetNameOfTooManyPlaces",
       .edit = {"[sections]", "[xlsx.sheets]\n8 = \"" + Repeated("😀", 31) + "\"\n[sections]"},
       .status = 2,
       .message = "report.toml:9: 'xlsx.sheets.8': the sheet name '" + Repeated("😀", 31) +
                  "' takes 62 of the 31 places a sheet name has (a character past U+FFFF takes two)."},
      {.name = "SheetNamedHistory",
       .edit = {"[sections]", "[xlsx.sheets]\n8 = \"history\"\n[sections]"},
       .status = 2,
       .message = "report.toml:9: 'xlsx.sheets.8': a spreadsheet keeps the sheet name 'history' for itself; give "
                  "the sheet another."},
      {.name = "SheetNamesEqualButForTheCaseOfAccentedLetters",
       .edit = {"[sections]", "[xlsx.sheets]\n8 = \"Ação\"\n13 = \"AÇÃO\"\n[sections]"},
       .status = 2,
       .message = "report.toml:10: 'xlsx.sheets.13': the sheet 'AÇÃO' is already the sheet of section 8; sheet "
                  "names must differ in more than letter case."},
      {.name = "SheetNameBeginningWithAnApostrophe",
       .edit = {"[sections]", "[xlsx.sheets]\n8 = \"'Funcionários\"\n[sections]"},
       .status = 2,
       .message = "report.toml:9: 'xlsx.sheets.8': a sheet name may not begin or end with an apostrophe "
                  "(\"'Funcionários\")."},
      {.name = "SheetNameWithANul",
       .edit = {"[sections]", "[xlsx.sheets]\n8 = \"Func\\u0000\"\n[sections]"},
       .status = 2,
       .message = "report.toml:9: 'xlsx.sheets.8': a sheet name may hold no control character ('Func\\x00')."},
      {.name = "MissingDefinition",
       .definition = "nosuch.toml",
       .status = 2,
       .message = "nosuch.toml: cannot read the report definition: no such file."},
      {.name = "UnknownTemplateName",
       .edit = {"{T1:>10}", "{T1:>10} {pNome.x}"},
       .status = 2,
       .message = "report.toml:9: template 'sections.8': unknown field 'pNome.x' at column 35."},
      {.name = "UnknownTemplateColumn",
       .edit = {"{T1:>10}", "{T1:>10} {row.Nada}"},
       .message =
           "report.toml:9: the section 8 shows the column 'Nada', which the report's query does not return."},
      {.name = "UnknownSheetContextColumn",
       .edit = {"[sections]", "[xlsx.context]\n8 = \"{row.Nada}\"\n[sections]"},
       .message =
           "report.toml:9: the section 8 shows the column 'Nada', which the report's query does not return."},
      {.name = "OutputInAMissingFolder",
       .output = "missing/report.txt",
       .status = 2,
       .message =
           "Cannot write the output file 'missing/report.txt': the folder 'missing' does not exist. Give -o "
           "a file in a folder you can write."},
      {.name = "OutputIsAFolder",
       .output = "folder",
       .extraFiles = {"folder/"},
       .status = 2,
       .message = "Cannot write the output file 'folder': it is a folder. Give -o a file in a folder you can "
                  "write."},
      {.name = "UnwritableTrace",
       .options = {"--trace", "missing/trace.jsonl"},
       .status = 2,
       .message =
           "Cannot write the trace file 'missing/trace.jsonl': the folder 'missing' does not exist. Give "
           "--trace a file in a folder you can write."},
      {.name = "StoppedByTheUser",
       .options = {"--stop-at", "2"},
       .message = "The run was stopped at row 2 of 3 at the user's request: no report was written."},
  };
  // The static vector is built at the first call and lives until the program ends, so the
  // reference stays valid for the tests made from it.
  return cases;
}

// ZrwTest already derives from ::testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base. Each case has its own folder, so no change made
// by one reaches another.
class BadInputs : public ZrwTest, public ::testing::WithParamInterface<BadInput> {
 protected:
  // Puts everything a case needs in the folder before the test body lists it; a file made later
  // would look like one the run had left behind.
  void SetUp() override {
    const BadInput& bad = GetParam();
    BuildDatabase(TestData("bad-inputs/db.sql"), folder_ / "db.sqlite");
    // The change has to follow the script, which creates the tables it alters.
    if (!bad.databaseChange.empty()) RunSql(folder_ / "db.sqlite", bad.databaseChange);
    // Edited comes first because it looks for the texts with their tokens, and Expand then also
    // fills the tokens the edit brought in. For ForeignLibrary, module = "{module}" becomes module
    // = "{runtime}" and only then a real path.
    WriteFile(folder_ / "report.toml",
              Expand(Edited(std::string(kDefinition), bad.edit.first, bad.edit.second), folder_.Path()));
    WriteFile(folder_ / "report.txt", kEarlierReport);
    // The name is fixed because the cases' edits and messages refer to "broken.so".
    if (bad.brokenModule != ModuleBreak::None) WriteBrokenModule(folder_ / "broken.so", bad.brokenModule);
    for (const std::string& file : bad.extraFiles) {
      if (file.ends_with('/')) {
        std::filesystem::create_directory(folder_ / file);
      } else {
        // More than 256 bytes, so the file is longer than the 64 bytes of an ELF64 header and is
        // not merely too short to be a library; it begins with '#' instead of the ELF mark.
        WriteFile(folder_ / file, std::string(256, '#') + "\nnot a library\n");
      }
    }
  }
};

TEST_P(BadInputs, FailWithMessageKeepingFiles) {
  const BadInput& bad = GetParam();
  // Taken after SetUp and before the run, so it holds the case's own inputs, and any difference
  // afterwards comes from zrw.
  const std::vector<std::string> filesBefore = folder_.FileNames();
  std::vector<std::string> arguments{"print", bad.definition, "-q", "-o", bad.output};
  // The case's options come last, after the definition and the output.
  arguments.insert(arguments.end(), bad.options.begin(), bad.options.end());

  const ZrwRun run = Zrw(arguments);

  EXPECT_EQ(run.status, bad.status);
  const std::string expected = "zrw: " + Expand(bad.message, folder_.Path());
  if (bad.messageIsPrefix) {
    // Checks just the part that zrw words itself; what follows comes from the loader or the TOML
    // reader and can vary from system to system.
    EXPECT_THAT(run.err, StartsWith(expected));
    // The first newline must also be the last character. With nothing written both sides would be
    // npos and agree, so it is the prefix check above that catches an empty stream.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line
  } else {
    // The whole stream is compared, so an additional warning or a second line fails the case as
    // well.
    EXPECT_EQ(run.err, expected + "\n");
  }
  EXPECT_EQ(run.out, "");
  // Compares names alone, hidden ones included. The runner has already removed its own two output
  // files by now.
  EXPECT_EQ(folder_.FileNames(), filesBefore);
  // The listing can't show a file that was emptied or rewritten under the same name, so the
  // earlier report's content is compared too.
  EXPECT_EQ(ReadFile(folder_ / "report.txt"), kEarlierReport);
}

// A case's full name is built from these parts, for example
// Table/BadInputs.FailWithMessageKeepingFiles/MissingColumn, which can serve as a filter to run
// that case alone.
INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(Cases()), CaseName);

// The same database and definition with nothing wrong: the table's failures come from their bad input.
TEST(BadInputsBaseline, TheUnchangedInputsPrintTheReport) {
  // A plain TEST has no fixture, so the folder is a local object and is removed at the end of the
  // test.
  const ZrwFolder folder;
  BuildDatabase(TestData("bad-inputs/db.sql"), folder / "db.sqlite");
  // Uses the same kDefinition without an edit. If this test fails too, failures in the table may
  // come from the shared inputs rather than from a case's change.
  WriteFile(folder / "report.toml", Expand(std::string(kDefinition), folder.Path()));
  const ZrwRun run = folder.Zrw({"print", "report.toml", "-q", "-o", "report.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string report = ReadFile(folder / "report.txt");
  // Follows the template of section 8: the code is right-aligned in 4 places, then each amount in
  // 10 after a space. "15,00" has 5 characters, so 5 spaces of padding and the separating one make
  // the 6 seen before it.
  EXPECT_THAT(report, ::testing::HasSubstr("   3      15,00      40,00      65,00"));
  EXPECT_THAT(report, ::testing::HasSubstr("Total 2,00"));
  EXPECT_THAT(report, ::testing::HasSubstr("7 - Ana Transferida"));
}

// SQLite reads [a:b] as a quoted name: no placeholder for the definition's check to refuse.
TEST(BadInputsBaseline, ASqliteNameInBracketsIsNoPlaceholder) {
  const ZrwFolder folder;
  BuildDatabase(TestData("bad-inputs/db.sql"), folder / "db.sqlite");
  // The edit adds a constant column whose name contains a colon. Outside quotes or brackets,
  // SQLite would read ":b" as a named parameter that needs a value.
  WriteFile(folder / "report.toml",
            Expand(Edited(std::string(kDefinition), "select * from", "select *, 1 as [a:b] from"), folder.Path()));
  const ZrwRun run = folder.Zrw({"print", "report.toml", "-q", "-o", "report.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The same total as in the unchanged report, so the additional column leaves the printed figure
  // as it was.
  EXPECT_THAT(ReadFile(folder / "report.txt"), ::testing::HasSubstr("Total 2,00"));
}

}  // namespace
}  // namespace zrw::app::testing

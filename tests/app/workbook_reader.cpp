// Reading a workbook with libzip and expat: xl/workbook.xml names the sheets and their relations,
// xl/_rels/workbook.xml.rels where each sheet's part is.
#include "tests/app/workbook_reader.h"

#include <expat.h>
#include <zip.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace zrw::app::testing {
namespace {

using Attributes = std::map<std::string, std::string>;

// Calls `start` for each element, `text` for character data and `end` at each element's end.
struct XmlHandlers {
  // Each handler starts as a function that does nothing, so a caller sets only those it needs;
  // calling an empty std::function would throw std::bad_function_call.
  std::function<void(std::string_view, const Attributes&)> start = [](std::string_view, const Attributes&) {};
  std::function<void(std::string_view)> text = [](std::string_view) {};
  std::function<void(std::string_view)> end = [](std::string_view) {};
};

// Parses the whole of `xml` in one call, so the handlers have all run by the time it returns;
// `part` only labels the error.
void ParseXml(const std::string& xml, const std::string& part, XmlHandlers& handlers) {
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                            XML_ParserFree);
  // Expat takes plain function pointers, so the lambdas below capture nothing and get the handlers
  // back through this user pointer.
  XML_SetUserData(parser.get(), &handlers);
  XML_SetElementHandler(
      parser.get(),
      [](void* user, const XML_Char* name, const XML_Char** attributes) {
        Attributes read;
        // Expat passes names and values alternately, with a null pointer after the last pair,
        // hence the step of two.
        for (int at = 0; attributes[at] != nullptr; at += 2) read[attributes[at]] = attributes[at + 1];
        static_cast<XmlHandlers*>(user)->start(name, read);
      },
      [](void* user, const XML_Char* name) { static_cast<XmlHandlers*>(user)->end(name); });
  // Expat may split one run of text over several calls, and the text isn't null-terminated, so the
  // length must go with it and a handler has to append.
  XML_SetCharacterDataHandler(parser.get(), [](void* user, const XML_Char* text, int length) {
    static_cast<XmlHandlers*>(user)->text(std::string_view(text, static_cast<std::size_t>(length)));
  });
  // The final 1 marks this buffer as the end of the document, so an element left open is an error
  // too.
  if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_OK) {
    throw std::runtime_error(part + ": " + XML_ErrorString(XML_GetErrorCode(parser.get())));
  }
}

std::string ReadPart(zip_t* archive, const std::string& name) {
  // unique_ptr doesn't call its deleter on null, so a failed open can be tested afterwards.
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> part(zip_fopen(archive, name.c_str(), 0),
                                                                zip_fclose);
  if (!part) throw std::runtime_error("the workbook has no part " + name);
  std::string content;
  char buffer[1 << 16];
  // zip_fread returns the bytes read, 0 at the end and a negative number on failure, so a short
  // read just goes round again.
  for (zip_int64_t read; (read = zip_fread(part.get(), buffer, sizeof buffer)) != 0;) {
    if (read < 0) throw std::runtime_error(name + ": " + zip_file_strerror(part.get()));
    content.append(buffer, static_cast<std::size_t>(read));
  }
  return content;
}

// "C7" -> 2.
std::size_t ColumnOf(std::string_view reference) {
  std::size_t column = 0;
  for (const char letter : reference) {
    if (letter < 'A' || letter > 'Z') break;
    // Letters are base-26 digits from A = 1 to Z = 26, with no zero. "AB7" gives 1, then 1 * 26 +
    // 2 = 28, and stops at the 7; less one, that is column 27 counted from 0.
    column = column * 26 + static_cast<std::size_t>(letter - 'A' + 1);
  }
  return column - 1;
}

// Builds the sheet in one pass: `cell` points at the cell being read and `inValue` tells whether
// text belongs to its value. The handlers hold references to these locals, which outlive the
// parse.
WorkbookSheet ReadSheet(const std::string& name, const std::string& xml, const std::string& part) {
  WorkbookSheet sheet{name, {}, {}, {}};
  WorkbookCell* cell = nullptr;
  bool inValue = false;
  XmlHandlers handlers;
  handlers.start = [&](std::string_view element, const Attributes& attributes) {
    if (element == "row") sheet.rows.emplace_back();
    if (element == "autoFilter") sheet.autoFilter = attributes.at("ref");
    if (element == "col") {
      const std::size_t last = std::stoul(attributes.at("max"));
      if (sheet.widths.size() < last) sheet.widths.resize(last);
      // One `col` element covers an inclusive range counted from 1: min 2 and max 4 set widths[1]
      // to widths[3], and widths[0] stays 0 if nothing else sets it.
      for (std::size_t column = std::stoul(attributes.at("min")); column <= last; ++column)
        sheet.widths[column - 1] = std::stod(attributes.at("width"));
    }
    if (element == "c") {
      auto& row = sheet.rows.back();
      const std::size_t column = ColumnOf(attributes.at("r"));
      // A sheet may omit empty cells, so the reference decides the position: "C7" in an empty row
      // makes three cells and fills the third, leaving two empty ones before it.
      if (row.size() <= column) row.resize(column + 1);
      // Growing the row could invalidate this pointer, so it is taken after the resize and dropped
      // when the cell ends.
      cell = &row[column];
      const auto type = attributes.find("t");
      cell->isText = type != attributes.end() && type->second == "inlineStr";
    }
    // A number stands in `v` and an inline string in `t`; other text inside a cell, such as a
    // formula, is passed over.
    if (element == "v" || element == "t") inValue = true;
  };
  handlers.text = [&](std::string_view text) {
    if (inValue && cell != nullptr) cell->value += text;
  };
  handlers.end = [&](std::string_view element) {
    if (element == "v" || element == "t") inValue = false;
    if (element == "c") cell = nullptr;
  };
  ParseXml(xml, part, handlers);
  return sheet;
}

}  // namespace

std::vector<std::string> WorkbookSheet::Column(std::size_t column) const {
  std::vector<std::string> values;
  // A row too short for the column gives an empty string, so the result keeps one entry per row
  // and its indexes match `rows`.
  for (const auto& row : rows) values.push_back(column < row.size() ? row[column].value : std::string());
  return values;
}

std::vector<WorkbookSheet> ReadWorkbook(const std::filesystem::path& file) {
  int error = 0;
  const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(file.c_str(), ZIP_RDONLY, &error),
                                                               zip_discard);
  if (!archive) throw std::runtime_error(file.string() + " is no zip archive");
  std::map<std::string, std::string> targets;  // relation id -> part
  XmlHandlers relations;
  relations.start = [&](std::string_view element, const Attributes& attributes) {
    // Targets are taken relative to the xl folder: "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", the name that ReadPart looks up.
    if (element == "Relationship") targets[attributes.at("Id")] = "xl/" + attributes.at("Target");
  };
  // The relations must be read before the workbook, because the `sheet` handler below looks up
  // each r:id in `targets`.
  ParseXml(ReadPart(archive.get(), "xl/_rels/workbook.xml.rels"), "workbook.xml.rels", relations);
  std::vector<std::pair<std::string, std::string>> named;  // sheet name, part
  XmlHandlers book;
  book.start = [&](std::string_view element, const Attributes& attributes) {
    if (element == "sheet") named.emplace_back(attributes.at("name"), targets.at(attributes.at("r:id")));
  };
  ParseXml(ReadPart(archive.get(), "xl/workbook.xml"), "workbook.xml", book);
  std::vector<WorkbookSheet> sheets;
  // `named` keeps the order of the `sheet` elements, so the sheets come out in workbook order
  // whatever their parts are called.
  for (const auto& [name, part] : named)
    sheets.push_back(ReadSheet(name, ReadPart(archive.get(), part), part));
  return sheets;
}

std::vector<std::string> SheetNames(const std::vector<WorkbookSheet>& sheets) {
  std::vector<std::string> names;
  for (const WorkbookSheet& sheet : sheets) names.push_back(sheet.name);
  return names;
}

}  // namespace zrw::app::testing

#include "table/workbook/xml_reader.h"

#include "table/core/table_error.h"
#include "table/workbook/prefetched_entry.h"
#include "table/workbook/workbook_messages.h"
#include "table/workbook/zip_archive.h"

#include <expat.h>
#include <expat_external.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace calvane {

namespace {

constexpr char namespaceSeparator = '|';

} // namespace

std::string_view localXmlName(const char* name) {
    const char* local = std::strrchr(name, namespaceSeparator);
    return local ? local + 1 : name;
}

const char* xmlAttribute(const char** attributes, std::string_view name) {
    for (; attributes[0]; attributes += 2)
        if (localXmlName(attributes[0]) == name)
            return attributes[1];
    return nullptr;
}

struct XmlReader::Parser {
    Parser(ZipEntry zipEntry, std::string name, XmlHandler& xmlHandler, const std::string& shown)
        : entry(std::move(zipEntry)), entryName(std::move(name)), handler(xmlHandler), path(shown),
          expat(XML_ParserCreateNS(nullptr, namespaceSeparator)) {
        if (!expat)
            throw std::bad_alloc();
        XML_SetUserData(expat, &handler);
        XML_SetElementHandler(
            expat,
            [](void* data, const char* element, const char** attributes) {
                static_cast<XmlHandler*>(data)->start(localXmlName(element), attributes);
            },
            [](void* data, const char* element) {
                static_cast<XmlHandler*>(data)->end(localXmlName(element));
            });
        XML_SetCharacterDataHandler(expat, [](void* data, const char* characters, int length) {
            static_cast<XmlHandler*>(data)->text(
                std::string_view(characters, static_cast<std::size_t>(length)));
        });
    }
    ~Parser() { XML_ParserFree(expat); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    PrefetchedEntry entry;
    std::string entryName;
    XmlHandler& handler;
    const std::string& path;
    XML_Parser expat;
    bool finished = false;
    std::string piece;
};

XmlReader::XmlReader(ZipEntry entry, std::string entryName, XmlHandler& handler,
                     const std::string& path)
    : m_parser(std::make_unique<Parser>(std::move(entry), std::move(entryName), handler, path)) {}

XmlReader::~XmlReader() = default;

bool XmlReader::step() {
    Parser& parser = *m_parser;
    if (parser.finished || parser.handler.finished())
        return false;
    parser.finished = !parser.entry.next(parser.piece);
    const std::size_t count = parser.finished ? 0 : parser.piece.size();
    if (XML_Parse(parser.expat, parser.piece.data(), static_cast<int>(count), parser.finished) ==
        XML_STATUS_ERROR)
        throw TableError(damagedWorkbookMessage(
            parser.path, "son élément « " + parser.entryName +
                             " » n'est pas du XML valide (ligne " +
                             std::to_string(XML_GetCurrentLineNumber(parser.expat)) + " : " +
                             XML_ErrorString(XML_GetErrorCode(parser.expat)) + ")"));
    return !parser.finished;
}

void XmlReader::readAll() {
    while (step()) {
    }
}

} // namespace calvane

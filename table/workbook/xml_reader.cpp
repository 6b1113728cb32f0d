/*
 * Streams the XML of a ZIP entry through expat into an XmlHandler, and parses separate pieces of a
 * document on their own. Both paths share Expat, which turns expat's C callbacks into the
 * handler's start, end and text and tracks the depth of elements. XmlReader::step pulls the next
 * piece of the entry and feeds it, then closes the parse with an empty last one; parseXmlPiece
 * first feeds a prefix silently, then the piece with its events. The reader looks at the handler's
 * finished() between pieces, while parseXmlPiece can stop in the middle of one.
 */
#include "table/workbook/xml_reader.h"

#include "table/core/table_error.h"
#include "table/workbook/prefetched_entry.h"
#include "table/workbook/workbook_messages.h"
#include "table/workbook/zip_archive.h"

#include <expat.h>
#include <expat_external.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

namespace {

// Cannot stand in an XML name, so the last one in a string from expat is where the local name
// begins.
constexpr char namespaceSeparator = '|';

} // namespace

// The view points into name and lives no longer than it: "ns|row" gives "row", and a name without
// a separator comes back whole.
std::string_view localXmlName(const char* name) {
    const char* local = std::strrchr(name, namespaceSeparator);
    return local ? local + 1 : name;
}

// Names and values alternate, hence the steps of two; the first match wins when two namespaces
// share a local name.
const char* xmlAttribute(const char** attributes, std::string_view name) {
    for (; attributes[0]; attributes += 2)
        if (localXmlName(attributes[0]) == name)
            return attributes[1];
    return nullptr;
}

namespace {

// An expat parser handing its events to a handler, counting the depth of its elements and, for
// a piece of a document, keeping the start tags of those open.
struct Expat {
    explicit Expat(XmlHandler& xmlHandler)
        : handler(xmlHandler), parser(XML_ParserCreateNS(nullptr, namespaceSeparator)) {
        if (!parser)
            throw std::bad_alloc();
        // expat's callbacks are plain functions, so the object reaches them as user data: its
        // address must stay the same while the parser lives, hence no copying.
        XML_SetUserData(parser, this);
        XML_SetElementHandler(
            parser,
            [](void* data, const char* element, const char** attributes) {
                auto& expat = *static_cast<Expat*>(data);
                if (!expat.delivering)
                    return;
                ++expat.depth;
                // The byte index counts from the first byte fed to the parser, so it is an offset
                // in piece only because no prefix bytes came before.
                if (expat.piece)
                    expat.openTags.emplace_back(expat.piece->substr(
                        static_cast<std::size_t>(XML_GetCurrentByteIndex(expat.parser)),
                        static_cast<std::size_t>(XML_GetCurrentByteCount(expat.parser))));
                expat.handler.start(localXmlName(element), attributes);
            },
            [](void* data, const char* element) {
                auto& expat = *static_cast<Expat*>(data);
                if (!expat.delivering)
                    return;
                // The lowest depth tells of an element closed that was opened before the piece: an
                // end tag followed by a start tag goes to -1 and back to 0, which depth alone
                // would show as balanced.
                expat.least = std::min(expat.least, --expat.depth);
                if (expat.piece && !expat.openTags.empty())
                    expat.openTags.pop_back();
                expat.handler.end(localXmlName(element));
                if (expat.stopWhenFinished && expat.handler.finished())
                    XML_StopParser(expat.parser, XML_FALSE);
            });
        XML_SetCharacterDataHandler(parser, [](void* data, const char* characters, int length) {
            auto& expat = *static_cast<Expat*>(data);
            if (expat.delivering)
                expat.handler.text(std::string_view(characters, static_cast<std::size_t>(length)));
        });
    }
    ~Expat() { XML_ParserFree(parser); }
    Expat(const Expat&) = delete;
    Expat& operator=(const Expat&) = delete;

    bool parse(std::string_view bytes, bool last) {
        return XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), last) !=
               XML_STATUS_ERROR;
    }

    XmlHandler& handler;
    XML_Parser parser;
    bool delivering = true;
    bool stopWhenFinished = false;
    long depth = 0;
    long least = 0;
    // Of a piece that begins a document: its bytes, where its open tags stand.
    const std::string_view* piece = nullptr;
    std::vector<std::string_view> openTags;
};

} // namespace

XmlPieceOutcome parseXmlPiece(std::string_view prefix, std::string_view piece, bool last,
                              XmlHandler& handler) {
    Expat expat(handler);
    expat.stopWhenFinished = true;
    // The prefix only opens the elements around the piece: its events are neither delivered nor
    // counted, so that depth starts from 0 at the piece.
    expat.delivering = false;
    XmlPieceOutcome outcome;
    if (!expat.parse(prefix, false))
        return outcome;
    expat.delivering = true;
    // The tags open at the end are asked of a piece without a prefix: the document's first.
    if (prefix.empty())
        expat.piece = &piece;
    const bool parsed = expat.parse(piece, last);
    // XML_StopParser makes XML_Parse return an error too, told apart by its code: a handler that
    // has found all it wanted does not make the piece malformed.
    outcome.wellFormed = parsed || XML_GetErrorCode(expat.parser) == XML_ERROR_ABORTED;
    outcome.balanced = expat.depth == 0 && expat.least == 0;
    for (const std::string_view tag : expat.openTags)
        outcome.openTags += tag;
    return outcome;
}

// Holds references to the handler and the path, which must both outlive the reader.
struct XmlReader::Parser {
    Parser(ZipEntry zipEntry, std::string name, XmlHandler& xmlHandler, const std::string& shown)
        : entry(std::move(zipEntry)), entryName(std::move(name)), handler(xmlHandler), path(shown),
          expat(xmlHandler) {}

    PrefetchedEntry entry;
    std::string entryName;
    XmlHandler& handler;
    const std::string& path;
    Expat expat;
    bool finished = false;
    std::string piece;
};

XmlReader::XmlReader(ZipEntry entry, std::string entryName, XmlHandler& handler,
                     const std::string& path)
    : m_parser(std::make_unique<Parser>(std::move(entry), std::move(entryName), handler, path)) {}

// Defined here, where Parser is complete, as unique_ptr needs it to be for deleting it.
XmlReader::~XmlReader() = default;

bool XmlReader::step() {
    Parser& parser = *m_parser;
    if (parser.finished || parser.handler.finished())
        return false;
    parser.finished = !parser.entry.next(parser.piece);
    const std::size_t count = parser.finished ? 0 : parser.piece.size();
    // At the end expat gets no bytes but is told they are the last, which is when it reports an
    // element left open or a document without a root.
    if (!parser.expat.parse(std::string_view(parser.piece.data(), count), parser.finished))
        throw TableError(damagedWorkbookMessage(
            parser.path, "son élément « " + parser.entryName +
                             " » n'est pas du XML valide (ligne " +
                             std::to_string(XML_GetCurrentLineNumber(parser.expat.parser)) + " : " +
                             XML_ErrorString(XML_GetErrorCode(parser.expat.parser)) + ")"));
    return !parser.finished;
}

void XmlReader::readAll() {
    while (step()) {
    }
}

} // namespace calvane

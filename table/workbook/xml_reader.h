#pragma once

#include "table/workbook/zip_archive.h"

#include <memory>
#include <string>
#include <string_view>

namespace calvane {

// What an XmlReader finds, in document order. Names are local: the namespace is dropped, as
// the workbook's producers all use the standard ones.
class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    // attributes: local names and values in turn, ended by a null pointer, as expat gives them.
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view characters) = 0;
    // Everything wanted has been found: the rest of the document is not read.
    virtual bool finished() const { return false; }
};

// The value of the attribute of this local name, or null.
const char* xmlAttribute(const char** attributes, std::string_view name);

// The local name of expat's "namespace|name".
std::string_view localXmlName(const char* name);

// A document read a piece at a time, each step handing its handler the events of the next.
class XmlStepper {
  public:
    virtual ~XmlStepper() = default;
    // Parses the next piece; false once all of it is parsed.
    virtual bool step() = 0;
};

// What parsing a piece of a document found: whether it is well-formed as far as it goes, and
// whether it ended at the depth it began without closing an element opened before it.
struct XmlPieceOutcome {
    bool wellFormed = false;
    bool balanced = false;
    // The start tags, as they stand, of the elements still open at its end.
    std::string openTags;
};

// Parses piece as the part of a document that follows prefix (the start tags of the elements
// open where the piece begins, without their events), the document's end when last. The
// handler's finished() stops it. Its own parser each time, so that pieces parse side by side.
XmlPieceOutcome parseXmlPiece(std::string_view prefix, std::string_view piece, bool last,
                              XmlHandler& handler);

// An entry of a ZIP archive parsed as XML a piece at a time (expat), so that a sheet of any
// size is streamed. Text that is no well-formed XML throws TableError: a damaged workbook.
class XmlReader final : public XmlStepper {
  public:
    XmlReader(ZipEntry entry, std::string entryName, XmlHandler& handler, const std::string& path);
    ~XmlReader() override;
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    bool step() override;
    // Parses it all.
    void readAll();

  private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};

} // namespace calvane

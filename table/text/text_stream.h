#pragma once

#include "table/text/byte_buffer.h"
#include "table/text/code_page.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// The byte-order mark a text starts with; without one, the code page decides.
enum class ByteOrderMark { None, Utf8, Utf16LittleEndian, Utf16BigEndian };

// The text of an input table file, decoded as its first bytes say: EF BB BF strict UTF-8,
// FF FE and FE FF UTF-16 (turned into UTF-8), else the code page given. A workbook's signature
// fails the reading: its bytes are no text.
class TextStream {
  public:
    virtual ~TextStream() = default;

    // Appends up to about maxBytes of text to out; false once the text is exhausted.
    virtual bool read(ByteBuffer& out, std::size_t maxBytes) = 0;

    // Another program shortened the file while it was read: it ended before the length it had
    // when it was opened, so what was read of it is not the file's text, and nothing may be made
    // of it.
    virtual bool cut() const = 0;

    // The text's place in a regular file whose bytes are the text as they are, not converted:
    // its pieces may be read there by offset, by any thread. Nothing for a pipe or UTF-16.
    struct FileText {
        int fd;
        std::uint64_t begin; // where the text starts, after any byte-order mark
        std::uint64_t end;   // the file's length when it was opened
    };
    virtual std::optional<FileText> fileText() const { return std::nullopt; }
    // A workbook's sheet read as text: Unicode, decoded in no code page.
    virtual bool fromWorkbook() const { return false; }
    // A workbook's sheet read as text: by column (counted from 0), the cells after the header
    // that the spreadsheet holds as dates or times. Nothing for a text file.
    virtual std::vector<std::uint64_t> dateCells() const { return {}; }
    // A workbook's sheets, in its order, once the text has been read to its end: for an .ods,
    // those after the chosen one only when they were asked for. None for a text file.
    virtual std::vector<std::string> sheetNames() const { return {}; }

    TextEncoding encoding() const { return m_encoding; }
    ByteOrderMark mark() const { return m_mark; }
    // Strict UTF-8 input: every byte must be checked, also past the end of the table's text.
    bool mustBeValidUtf8() const { return m_mustBeValidUtf8; }
    // Read in a code page, but the first bytes look like UTF-16 (see fileSignature).
    bool looksLikeUtf16() const { return m_looksLikeUtf16; }

  protected:
    TextStream(TextEncoding encoding, bool mustBeValidUtf8, ByteOrderMark mark,
               bool looksLikeUtf16 = false)
        : m_encoding(encoding), m_mustBeValidUtf8(mustBeValidUtf8), m_mark(mark),
          m_looksLikeUtf16(looksLikeUtf16) {}

  private:
    TextEncoding m_encoding;
    bool m_mustBeValidUtf8;
    ByteOrderMark m_mark;
    bool m_looksLikeUtf16;
};

// Reads a ZIP workbook (.xlsx, .ods) as the text of a table, or refuses an OLE compound file
// (.xls, or a workbook encrypted with a password) as what it holds, from its descriptor and the
// first bytes already read of it; a later stage knows how.
using WorkbookReader =
    std::function<std::unique_ptr<TextStream>(int fd, std::string_view firstBytes)>;

// Reads the open descriptor fd (not closed here). Errors while reading are reported with
// displayPath as the file that cannot be opened. Throws TableError, or RunCancelled once cancel
// is set while it waits for the bytes of a pipe. A ZIP workbook or an OLE compound file goes to
// readWorkbook; without one, it is refused as any workbook is.
std::unique_ptr<TextStream> openTextStream(int fd, const std::string& displayPath,
                                           CodePage codePage,
                                           const std::atomic<bool>* cancel = nullptr,
                                           const WorkbookReader& readWorkbook = {});

} // namespace calvane

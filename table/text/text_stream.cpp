#include "table/text/text_stream.h"

#include "table/core/table_error.h"
#include "table/core/utf.h"
#include "table/text/file_signature.h"
#include "table/text/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace calvane {

namespace {

// Raw bytes of the file, with the first few bytes looked at before anything is decoded.
class ByteReader {
  public:
    ByteReader(int fd, std::string displayPath, const std::atomic<bool>* cancel)
        : m_fd(fd), m_displayPath(std::move(displayPath)), m_cancel(cancel),
          m_file(regularFileRest(fd)) {
        if (m_file)
            m_bytesLeft = m_file->bytes;
    }

    // Appends up to maxBytes; false at the end of the file.
    bool read(ByteBuffer& out, std::size_t maxBytes) {
        if (!m_pending.empty()) {
            out.append(m_pending.view());
            m_pending.clear();
            return true;
        }
        return readFile(out, maxBytes);
    }

    // The first bytes of the file, up to count (fewer only at its end); they are read again.
    std::string peek(std::size_t count) {
        while (m_pending.size() < count && readFile(m_pending, count - m_pending.size())) {
        }
        return std::string(m_pending.view().substr(0, count));
    }

    void skip(std::size_t count) {
        count = std::min(count, m_pending.size());
        m_pending.eraseFront(count);
        m_skipped += count;
    }

    // The rest of a regular file after the bytes skipped, for reads by offset.
    std::optional<TextStream::FileText> fileText() const {
        if (!m_file)
            return std::nullopt;
        return TextStream::FileText{m_fd, m_file->position + m_skipped,
                                    m_file->position + m_file->bytes};
    }

    // The file ended before the length it had when it was opened.
    bool cut() const { return m_cut; }

  private:
    // Appends up to maxBytes from the file; false at its end.
    // A regular file is read up to the length it had when it was opened: lines another program
    // appends meanwhile are not the table that was asked for.
    bool readFile(ByteBuffer& out, std::size_t maxBytes) {
        if (m_bytesLeft) {
            if (*m_bytesLeft == 0)
                return false;
            maxBytes = static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, *m_bytesLeft));
        }
        if (m_cancel)
            waitUntilReadable(m_fd, *m_cancel);
        const std::size_t oldSize = out.size();
        char* const room = out.grow(maxBytes);
        const std::ptrdiff_t count = readDescriptor(m_fd, room, maxBytes);
        if (count < 0) {
            const int error = errno;
            out.shrink(oldSize);
            throw TableError(cannotReadFileMessage(m_displayPath, error));
        }
        out.shrink(oldSize + static_cast<std::size_t>(count));
        if (m_bytesLeft) {
            *m_bytesLeft -= static_cast<std::uint64_t>(count);
            m_cut = count == 0;
        }
        return count > 0;
    }

    int m_fd;
    std::string m_displayPath;
    const std::atomic<bool>* m_cancel;
    ByteBuffer m_pending;
    std::optional<FileRest> m_file;           // as it was when opened
    std::optional<std::uint64_t> m_bytesLeft; // of a regular file
    std::size_t m_skipped = 0;
    bool m_cut = false;
};

class PlainStream final : public TextStream {
  public:
    PlainStream(ByteReader reader, TextEncoding encoding, bool mustBeValidUtf8, ByteOrderMark mark,
                bool looksLikeUtf16 = false)
        : TextStream(encoding, mustBeValidUtf8, mark, looksLikeUtf16), m_reader(std::move(reader)) {
    }

    bool read(ByteBuffer& out, std::size_t maxBytes) override {
        return m_reader.read(out, maxBytes);
    }
    bool cut() const override { return m_reader.cut(); }
    std::optional<FileText> fileText() const override { return m_reader.fileText(); }

  private:
    ByteReader m_reader;
};

// UTF-16 of either byte order, turned into UTF-8; an odd last byte is ignored, and a lone
// surrogate is kept as it is.
class Utf16Stream final : public TextStream {
  public:
    Utf16Stream(ByteReader reader, bool bigEndian)
        : TextStream(TextEncoding::Utf8, false,
                     bigEndian ? ByteOrderMark::Utf16BigEndian : ByteOrderMark::Utf16LittleEndian),
          m_reader(std::move(reader)), m_bigEndian(bigEndian) {}

    bool read(ByteBuffer& out, std::size_t maxBytes) override {
        m_raw.eraseFront(m_rawUsed);
        const bool more = m_reader.read(m_raw, maxBytes);
        const std::size_t units = m_raw.size() / 2;
        std::size_t i = 0;
        for (; i < units; ++i) {
            char32_t unit = unitAt(i);
            if (isHighSurrogate(unit)) {
                if (i + 1 == units && more)
                    break; // its partner may come with the next read
                if (i + 1 < units) {
                    const char32_t low = unitAt(i + 1);
                    if (isLowSurrogate(low)) {
                        unit = combinedSurrogates(unit, low);
                        ++i;
                    }
                }
            }
            appendUtf8(m_decoded, unit);
        }
        out.append(m_decoded);
        m_decoded.clear();
        m_rawUsed = more ? i * 2 : m_raw.size();
        return more || units > 0;
    }
    bool cut() const override { return m_reader.cut(); }

  private:
    char32_t unitAt(std::size_t index) const {
        const auto first = static_cast<unsigned char>(m_raw.view()[index * 2]);
        const auto second = static_cast<unsigned char>(m_raw.view()[index * 2 + 1]);
        return m_bigEndian ? (char32_t{first} << 8) | second : (char32_t{second} << 8) | first;
    }

    ByteReader m_reader;
    bool m_bigEndian;
    ByteBuffer m_raw;
    std::size_t m_rawUsed = 0;
    std::string m_decoded; // the UTF-8 of one read, before it joins the text
};

} // namespace

std::unique_ptr<TextStream> openTextStream(int fd, const std::string& displayPath,
                                           CodePage codePage, const std::atomic<bool>* cancel,
                                           const WorkbookReader& readWorkbook) {
    ByteReader reader(fd, displayPath, cancel);
    const std::string start = reader.peek(3);
    if (start == "\xEF\xBB\xBF") {
        reader.skip(3);
        return std::make_unique<PlainStream>(std::move(reader), TextEncoding::Utf8, true,
                                             ByteOrderMark::Utf8);
    }
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        // A mark with a single byte after it and nothing more cannot be decoded.
        if (start.size() == 3 && reader.peek(4).size() == 3)
            throw TableError(noUnicodeMappingMessage());
        reader.skip(2);
        return std::make_unique<Utf16Stream>(std::move(reader), start[0] == '\xFE');
    }
    const FileSignature signature = fileSignature(reader.peek(signatureBytes));
    const bool workbook =
        signature == FileSignature::ZipWorkbook || signature == FileSignature::OleWorkbook;
    if (workbook && readWorkbook)
        return readWorkbook(fd, reader.peek(signatureBytes));
    if (workbook)
        throw TableError(workbookMessage(
            displayPath, signature == FileSignature::OleWorkbook ? ".xls" : ".xlsx ou .ods"));
    // Malformed UTF-8 under code page 65001 reads as U+FFFD, as Windows reads it: nothing fails.
    return std::make_unique<PlainStream>(
        std::move(reader),
        codePage == CodePage::Utf8 ? TextEncoding::LenientUtf8 : TextEncoding::Windows1252, false,
        ByteOrderMark::None, signature == FileSignature::Utf16WithoutMark);
}

} // namespace calvane

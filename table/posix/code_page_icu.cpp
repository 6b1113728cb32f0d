#include "table/text/code_page.h"
#include "table/text/code_page_converter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <stdint.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace calvane {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

const char* icuName(CodePage codePage) {
    return codePage == CodePage::Utf8 ? "UTF-8" : "windows-1252";
}

// A character that the code page lacks and has no best fit for becomes the substitute, like any
// other. ICU's own substitute callback drops the default-ignorable ones instead (U+200B,
// U+FEFF...), which would make a name lose a character without a trace.
void substituteEveryCharacter(const void* /*context*/, UConverterFromUnicodeArgs* arguments,
                              const UChar* /*codeUnits*/, int32_t /*length*/, UChar32 /*codePoint*/,
                              UConverterCallbackReason reason, UErrorCode* status) {
    // Beyond UCNV_IRREGULAR are the calls that report no character: reset, close, clone.
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    ucnv_cbFromUWriteSub(arguments, 0, status);
}

// Converters are cheap to open but not thread-safe, so each use opens its own.
Converter openConverter(CodePage codePage) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(icuName(codePage), &status));
    if (U_FAILURE(status))
        throw std::bad_alloc();
    // Windows writes a best-fit character where it has one, else the code page's default
    // character: "?" for Windows-1252, U+FFFD for UTF-8 (ICU's own substitute there).
    ucnv_setFallback(converter.get(), true);
    if (codePage == CodePage::Windows1252)
        ucnv_setSubstChars(converter.get(), "?", 1, &status);
    ucnv_setFromUCallBack(converter.get(), substituteEveryCharacter, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
    return converter;
}

} // namespace

std::u16string decodeToUtf16(std::string_view bytes, CodePage codePage) {
    const Converter converter = openConverter(codePage);
    std::u16string out(bytes.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string encodeFromUtf16(std::u16string_view text, CodePage codePage) {
    const Converter converter = openConverter(codePage);
    std::string out(static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(
                        text.size(), ucnv_getMaxCharSize(converter.get()))),
                    '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                        static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace calvane

/*
 * Checks that the first bytes of a file are classed as a ZIP or OLE workbook, as UTF-16 without a
 * mark or as text, with one parameterised test run over a table of cases.
 */
#include "table/text/file_signature.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace calvane {
namespace {

using namespace std::string_literals;

struct SignatureCase {
    std::string name;
    // Literals with zero bytes need the s suffix; without it "I\0d\0" would stop at its first zero
    // and hold one byte.
    std::string firstBytes;
    FileSignature signature;
};

class FileSignatureTest : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(FileSignatureTest, TellsWorkbooksAndUtf16FromText) {
    EXPECT_EQ(fileSignature(GetParam().firstBytes), GetParam().signature);
}

// Near misses must stay text: four bytes "I\0d\0" pass for UTF-16, but two bytes "I\0" do not.
INSTANTIATE_TEST_SUITE_P(
    Bytes, FileSignatureTest,
    ::testing::Values(
        SignatureCase{"xlsx or ods", "PK\x03\x04\x14\0\x06\0"s, FileSignature::ZipWorkbook},
        SignatureCase{"xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", FileSignature::OleWorkbook},
        SignatureCase{"PK as a header", "PK;Taxon", FileSignature::Text},
        SignatureCase{"semicolon table", "Id;Taxon", FileSignature::Text},
        SignatureCase{"little-endian UTF-16", "I\0d\0;\0T\0"s, FileSignature::Utf16WithoutMark},
        SignatureCase{"big-endian UTF-16", "\0I\0d\0;\0T"s, FileSignature::Utf16WithoutMark},
        SignatureCase{"two UTF-16 characters", "I\0d\0"s, FileSignature::Utf16WithoutMark},
        SignatureCase{"one UTF-16 character", "I\0"s, FileSignature::Text},
        SignatureCase{"a zero byte out of step", "I\0d;\0T\0\0"s, FileSignature::Text},
        SignatureCase{"zero bytes alone", "\0\0\0\0"s, FileSignature::Text},
        SignatureCase{"empty", "", FileSignature::Text}),
    testing::caseName<SignatureCase>);

} // namespace
} // namespace calvane

// An OLE compound file told for what it holds: a workbook that Excel encrypted with a password,
// or anything else (an .xls, a damaged file), from a regular file and from a pipe alike.

#include "support/case_name.h"
#include "support/compound_file_bytes.h"
#include "support/file_bytes.h"
#include "support/pipe_feeder.h"
#include "support/scratch_folder.h"
#include "support/user_files.h"
#include "table/text/file_signature.h"
#include "table/text/input_file.h"
#include "table/workbook/compound_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace calvane {
namespace {

struct CompoundCase {
    std::string name;
    std::string bytes;
    // The answer expected from both the regular file and the pipe.
    bool encrypted;
};

// The first bytes as the text stage leaves them: read already, the signature's worth.
std::string firstBytes(int fd) {
    std::string bytes(signatureBytes, '\0');
    std::size_t count = 0;
    // A pipe may hand over fewer bytes than asked for, so the read is repeated until the signature
    // is complete.
    while (count < bytes.size()) {
        const std::ptrdiff_t read = readDescriptor(fd, bytes.data() + count, bytes.size() - count);
        // Zero is the end of the input and a negative count a failure; both end the loop with what
        // has come so far.
        if (read <= 0)
            break;
        count += static_cast<std::size_t>(read);
    }
    // Input shorter than a signature gives a shorter string, without the zero bytes that filled
    // it.
    bytes.resize(count);
    return bytes;
}

class CompoundFileTest : public ::testing::TestWithParam<CompoundCase> {};

TEST_P(CompoundFileTest, TellsAnEncryptedWorkbookByItsStreams) {
    const testing::ScratchFolder folder;
    const std::string file = folder / "table.xlsx";
    testing::writeBytes(file, GetParam().bytes);
    const InputFile input(file, file);
    // firstBytes has moved the descriptor past the signature before the call begins, so the
    // function gets those bytes as an argument.
    EXPECT_EQ(isEncryptedOfficeFile(input.descriptor(), firstBytes(input.descriptor()), file),
              GetParam().encrypted)
        << "regular file";

    const testing::PipeFeeder pipe(GetParam().bytes, false);
    // A pipe cannot go back to its start, so here the bytes already read can come only from the
    // argument.
    EXPECT_EQ(isEncryptedOfficeFile(pipe.readEnd(), firstBytes(pipe.readEnd()), "-"),
              GetParam().encrypted)
        << "pipe";
}

// The streams of Excel's encrypted workbook, after a few others so that the directory takes
// several sectors.
std::vector<std::string> manyStreamsThenEncrypted() {
    // Nine other streams and the two of the encrypted workbook make 11. At 128 bytes for each
    // directory entry they need at least 1,408 bytes, more than two sectors of 512.
    std::vector<std::string> streams;
    for (int i = 0; i < 9; ++i)
        streams.push_back("Flux" + std::to_string(i));
    streams.emplace_back("EncryptionInfo");
    streams.emplace_back("EncryptedPackage");
    return streams;
}

const std::string encrypted = testing::compoundFileBytes({"EncryptionInfo", "EncryptedPackage"});

// Both streams are required, so "EncryptionInfo" alone gives false. A damaged file also gives
// false, not an exception: the looping directory has the same stream names as the case that gives
// true, and the search through it must still end. The cut at 300 bytes falls inside the 512-byte
// header.
INSTANTIATE_TEST_SUITE_P(
    Files, CompoundFileTest,
    ::testing::Values(CompoundCase{"Excel encrypted workbook", encrypted, true},
                      CompoundCase{"directory of several sectors",
                                   testing::compoundFileBytes(manyStreamsThenEncrypted()), true},
                      CompoundCase{"Calc xls", testing::userFile("penguins.xls"), false},
                      CompoundCase{"xls streams",
                                   testing::compoundFileBytes({"Workbook", "SummaryInformation"}),
                                   false},
                      CompoundCase{"one of the two streams",
                                   testing::compoundFileBytes({"EncryptionInfo"}), false},
                      CompoundCase{"directory chain that loops",
                                   testing::compoundFileBytes(manyStreamsThenEncrypted(), true),
                                   false},
                      CompoundCase{"cut in its directory", encrypted.substr(0, 1024 + 100), false},
                      CompoundCase{"cut in its header", encrypted.substr(0, 300), false},
                      CompoundCase{"directory past the end",
                                   [] {
                                       std::string bytes = encrypted;
                                       // The header keeps the number of the directory's first
                                       // sector from byte 0x30, lowest byte first. Setting that
                                       // byte to 0x40 makes the number at least 64, beyond the end
                                       // of this small file.
                                       bytes[0x30] = '\x40';
                                       return bytes;
                                   }(),
                                   false}),
    testing::caseName<CompoundCase>);

} // namespace
} // namespace calvane

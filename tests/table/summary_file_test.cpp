/*
 * Checks that SaveToFile writes into what already stands at its path, be it a pipe, a device or a
 * symbolic link, rather than putting a regular file there.
 */
#include "support/table_fixture.h"

#include "table/summary_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <future>
#include <iterator>

namespace calvane {
namespace {

class SummaryFileTest : public testing::TableFixture {};

TEST_F(SummaryFileTest, WritesPipesInPlace) {
    const std::string fifo = path("summary.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO blocks until its other end is opened too, so the reader needs its own thread;
    // it reads until the write end closes.
    auto received = std::async(std::launch::async, [&] {
        std::ifstream in(fifo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    SaveToFile({"Espece;m", "\"A (Minimum)\";1"}, fifo, CodePage::Windows1252);
    EXPECT_EQ(received.get(), "Espece;m\r\n\"A (Minimum)\";1\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(SummaryFileTest, LeavesTheNullDeviceADevice) {
    SaveToFile({"Espece"}, "/dev/null", CodePage::Windows1252);
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(SummaryFileTest, WritesThroughASymbolicLink) {
    const auto file = write("target.csv", "earlier\r\n");
    std::filesystem::create_symlink(file, path("link.csv"));
    SaveToFile({"Espece"}, path("link.csv").string(), CodePage::Utf8);
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.csv")));
    // The literal is split because the E of Espece would otherwise be read as another hex digit of
    // \xBF.
    EXPECT_EQ(read(file), "\xEF\xBB\xBF"
                          "Espece\r\n");
}

} // namespace
} // namespace calvane

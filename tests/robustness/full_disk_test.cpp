// A real full disk under a save: a small memory file system that the test mounts itself.
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "table/summary_file.h"
#include "table/table_error.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace calvane {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(m_disk);
        if (::mount("tmpfs", m_disk.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            GTEST_SKIP() << "full-disk case not run: mounting a tmpfs was refused ("
                         << std::strerror(errno) << "); it needs root and CAP_SYS_ADMIN";
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted)
            ::umount2(m_disk.c_str(), MNT_DETACH);
    }

    // Writes until the disk refuses; true when it did, with ENOSPC.
    bool fill(const std::string& path) {
        std::ofstream out(path, std::ios::binary);
        const std::string block(512, 'x');
        while (out.write(block.data(), block.size()) && out.flush())
            ;
        return errno == ENOSPC;
    }

    ScratchFolder m_folder;
    std::string m_disk = m_folder / "disk";
    bool m_mounted = false;
};

TEST_F(FullDisk, SaveFailsWithAWriteErrorAndKeepsTheEarlierFile) {
    const std::string target = m_disk + "/resume.csv";
    const std::string earlier = "Espece;Masse\r\n\"Abies (Minimum)\";3\r\n";
    writeBytes(target, earlier);
    ASSERT_TRUE(fill(m_disk + "/filler"));
    // Larger than anything the disk could still hold in a last partial block.
    const FieldList summary(400, "\"Pinus sylvestris (Moyenne)\";4,9;2");

    try {
        SaveToFile(summary, target, CodePage::Windows1252);
        FAIL() << "the save succeeded on a full disk";
    } catch (const TableError& error) {
        EXPECT_STREQ(error.what(), "Erreur d'écriture dans le flux");
    }
    EXPECT_EQ(readBytes(target), earlier);
    EXPECT_EQ(ScratchFolder::namesIn(m_disk), (std::vector<std::string>{"filler", "resume.csv"}));

    // Once there is room again, the same save goes through.
    std::filesystem::remove(m_disk + "/filler");
    SaveToFile(summary, target, CodePage::Windows1252);
    EXPECT_EQ(readBytes(target), summaryFileBytes(summary, CodePage::Windows1252));
}

} // namespace
} // namespace calvane

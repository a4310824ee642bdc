/*
 * Checks that a program binary stored under a key comes back unchanged for that key, and that a
 * damaged or oversized one does not come back at all. The tests work on a real file in a temporary
 * folder that the fixture removes before and after. A test that edits the raw bytes has to call
 * Store first, since that also creates the folder the file lies in; it then rewrites the file and
 * asks Load again.
 */
#include "Toolkit/Host/ProgramCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(VANTREL_HAS_WINDOW_HOST)

namespace Vantrel {
namespace {

class ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's folder.
        // The folder is only named here, not created, so the first Store has to make it along with
        // its subfolder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("program-cache-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string File() const { return (m_folder / "caches" / "frame-program.bin").string(); }

    std::vector<char> Read() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::vector<char>& bytes) const {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    static ProgramCache::Binary Sample() {
        ProgramCache::Binary binary;
        binary.Format = 0x8741;
        // The product is cut to a byte, so the values wrap: i = 36 gives 252 and i = 37 gives 259
        // - 256 = 3.
        for (int i = 0; i < 300; ++i)
            binary.Bytes.push_back(uint8_t(i * 7));
        return binary;
    }

    std::filesystem::path m_folder;
};

TEST_F(ProgramCacheTest, AKeptBinaryComesBackForItsKeyOnlyAndNoTemporaryFileStays) {
    ASSERT_TRUE(ProgramCache::Store(File(), "llvmpipe\n4.5\nsources", Sample()));
    const auto loaded = ProgramCache::Load(File(), "llvmpipe\n4.5\nsources");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->Format, Sample().Format);
    EXPECT_EQ(loaded->Bytes, Sample().Bytes);
    // Another driver, version or source text finds nothing.
    EXPECT_FALSE(ProgramCache::Load(File(), "llvmpipe\n4.6\nsources").has_value());
    EXPECT_FALSE(ProgramCache::Load(File(), "").has_value());
    EXPECT_FALSE(ProgramCache::Load((m_folder / "missing.bin").string(), "llvmpipe\n4.5\nsources").has_value());
    // Kept again over the old one: the new binary is there whole, and only the file itself is left.
    auto other = Sample();
    // Shorter than the 300 bytes it replaces, so a leftover tail of the old binary would show.
    other.Bytes.resize(20);
    ASSERT_TRUE(ProgramCache::Store(File(), "llvmpipe\n4.5\nsources", other));
    EXPECT_EQ(ProgramCache::Load(File(), "llvmpipe\n4.5\nsources")->Bytes, other.Bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder / "caches"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ProgramCacheTest, ADamagedFileIsNotBelieved) {
    const std::string key = "driver\nsources";
    ASSERT_TRUE(ProgramCache::Store(File(), key, Sample()));
    const auto whole = Read();
    ASSERT_GT(whole.size(), 300u);
    struct Case {
        const char* What;
        std::vector<char> Bytes;
    };
    std::vector<Case> cases;
    // The file starts with 8 bytes of magic and a 4-byte key length: 0 leaves an empty file, 5
    // ends inside the magic, 12 ends just before the key, and the last cut loses a single byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(5), std::size_t(12), whole.size() / 2, whole.size() - 1})
        cases.push_back({"cut short", std::vector<char>(whole.begin(), whole.begin() + std::ptrdiff_t(cut))});
    auto flipped = whole;
    flipped[whole.size() - 100] ^= 0x20;
    cases.push_back({"a changed byte of the binary", flipped});
    auto magic = whole;
    magic[0] = 'X';
    cases.push_back({"another kind of file", magic});
    auto longer = whole;
    longer.push_back('\0');
    cases.push_back({"a byte past its end", longer});
    // The key has 14 characters, so the index is 8 + 4 + 14 + 4 + 3 = 33, the top byte of the
    // length when the low byte comes first: 300 becomes 0x4000012C.
    auto length = whole;
    // The binary's length, after the magic, the key's length, the key and the format.
    length[8 + 4 + key.size() + 4 + 3] = char(0x40);
    cases.push_back({"a length past the limit", length});
    for (const auto& c : cases) {
        Write(c.Bytes);
        EXPECT_FALSE(ProgramCache::Load(File(), key).has_value()) << c.What;
    }
}

TEST_F(ProgramCacheTest, NothingIsKeptThatCouldNotBeUsed) {
    EXPECT_FALSE(ProgramCache::Store(File(), "key", ProgramCache::Binary{}));
    auto huge = Sample();
    // One byte past the limit, the smallest size that has to be refused for its length.
    huge.Bytes.resize(ProgramCache::MaximumBytes + 1);
    EXPECT_FALSE(ProgramCache::Store(File(), "key", huge));
    EXPECT_FALSE(ProgramCache::Store("", "key", Sample()));
    EXPECT_FALSE(std::filesystem::exists(File()));
    // A folder where the file should go cannot be written over.
    std::filesystem::create_directories(File());
    EXPECT_FALSE(ProgramCache::Store(File(), "key", Sample()));
    EXPECT_FALSE(ProgramCache::Load(File(), "key").has_value());
}

} // namespace
} // namespace Vantrel

#endif

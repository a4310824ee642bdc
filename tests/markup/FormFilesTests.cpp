#include "Markup/FormDocument.h"
#include "Markup/FormFiles.h"

#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

using Vantrel::Markup::FormFiles;
using Vantrel::Markup::FormJson;

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

} // namespace

TEST(FormFilesTests, ReadsRegularFilesAndDropsTheByteOrderMark) {
    vt::testing::TempDirectory dir;
    Write(dir.Path() / "a.form.json", "\xEF\xBB\xBF{\"root\":{}}");
    auto text = FormFiles::Read((dir.Path() / "a.form.json").string());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "{\"root\":{}}");
    EXPECT_FALSE(FormFiles::Read((dir.Path() / "missing.form.json").string()).has_value());
}

// A pipe given a form's name used to block the reading thread at the open for good; a folder or a
// file over the cap is refused without being read.
TEST(FormFilesTests, RefusesWhatIsNotAReadableFormFile) {
    vt::testing::TempDirectory dir;
    const auto pipe = dir.Path() / "pipe.form.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(FormFiles::Read(pipe.string()).has_value());

    std::filesystem::create_directory(dir.Path() / "folder.form.json");
    EXPECT_FALSE(FormFiles::Read((dir.Path() / "folder.form.json").string()).has_value());

    const auto big = dir.Path() / "big.form.json";
    {
        std::ofstream out(big, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(FormJson::MaxBytes));
        out.put(' ');
    }
    EXPECT_FALSE(FormFiles::Read(big.string()).has_value());
}

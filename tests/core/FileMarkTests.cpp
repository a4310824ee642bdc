// A file's mark: a missing file is a state of its own, a write or a file moved over the old one gives
// another mark, an untouched file keeps its mark, and a link is marked as itself or as what it leads to.

#include "vt/file_mark.h"

#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(FileMarkTests, AMarkChangesWithTheFileAndOnlyThen) {
    vt::testing::TempDirectory temp;
    const auto path = (temp.Path() / "cache.json").string();
    const auto missing = vt::MarkOfFile(path);
    ASSERT_TRUE(missing);
    EXPECT_EQ(*missing, vt::FileMark{}) << "a file that is not there is a state of its own";

    Write(path, "one");
    const auto first = vt::MarkOfFile(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Exists);
    EXPECT_EQ(first->Size, 3);
    EXPECT_TRUE(S_ISREG(first->Mode));
    EXPECT_EQ(vt::MarkOfFile(path), first) << "an untouched file keeps its mark";

    // The same size written again in place: the times tell it apart.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000, 123}};
    Write(path, "two");
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const auto second = vt::MarkOfFile(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->ModifiedNs, 1'000'000'000'000'000LL + 123);

    // A file moved over it is another file.
    const auto beside = (temp.Path() / "cache.json.tmp").string();
    Write(beside, "two");
    ASSERT_EQ(::utimensat(AT_FDCWD, beside.c_str(), times, 0), 0);
    std::filesystem::rename(beside, path);
    const auto moved = vt::MarkOfFile(path);
    ASSERT_TRUE(moved);
    EXPECT_NE(moved->Inode, second->Inode);
    EXPECT_NE(moved, second);
}

TEST(FileMarkTests, ALinkIsMarkedAsItselfOrAsWhatItLeadsTo) {
    vt::testing::TempDirectory temp;
    const auto target = (temp.Path() / "target").string();
    const auto link = (temp.Path() / "link").string();
    Write(target, "twelve bytes");
    std::filesystem::create_symlink(target, link);
    const auto followed = vt::MarkOfFile(link, vt::LinkMark::Follow);
    const auto own = vt::MarkOfFile(link, vt::LinkMark::Own);
    ASSERT_TRUE(followed && own);
    EXPECT_EQ(followed, vt::MarkOfFile(target));
    EXPECT_TRUE(S_ISLNK(own->Mode));
    EXPECT_NE(own->Inode, followed->Inode);

    // A link whose target is gone: followed it is missing, as itself it is there.
    std::filesystem::remove(target);
    EXPECT_EQ(vt::MarkOfFile(link, vt::LinkMark::Follow), vt::FileMark{});
    EXPECT_TRUE(vt::MarkOfFile(link, vt::LinkMark::Own)->Exists);
}

TEST(FileMarkTests, AFileThatCannotBeLookedAtHasNoMark) {
    vt::testing::TempDirectory temp;
    const auto file = (temp.Path() / "plain").string();
    Write(file, "x");
    // A path through a file is not a missing file: nothing can be said of it.
    EXPECT_EQ(vt::MarkOfFile(file + "/inside"), std::nullopt);
}

} // namespace

/*
 * Runs the path, file and folder helpers and compares their results with fixed expectations, on a
 * real file system where files are involved. Tests that write files build their own TempDirectory
 * and derive their paths from it, so they share no state and can run in any order. Within one test
 * the steps do depend on each other: later checks read what earlier writes, copies and moves left
 * behind. Failures are checked by exception type, since callers tell a missing file, a missing
 * folder and a refused write apart that way.
 */
#include "vt/exception.h"
#include "vt/io.h"

#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(PathTests, PartsOfAPath) {
    struct Case {
        std::string path, fileName, stem, extension, directory;
    };
    // The last dot decides the extension. "orders.view.json" splits into "orders.view" and
    // ".json", ".hidden" is all extension with an empty stem, and "file." loses its dot yet has an
    // empty extension.
    std::vector<Case> cases{
        {"/home/ada/orders.view.json", "orders.view.json", "orders.view", ".json", "/home/ada"},
        {"notes", "notes", "notes", "", ""},
        {"/top", "top", "top", "", "/"},
        {"dir/.hidden", ".hidden", "", ".hidden", "dir"},
        {"dir/file.", "file.", "file", "", "dir"},
        {"a//b.txt", "b.txt", "b", ".txt", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vt::Path::GetFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(vt::Path::GetFileNameWithoutExtension(c.path), c.stem) << c.path;
        EXPECT_EQ(vt::Path::GetExtension(c.path), c.extension) << c.path;
        // A bare name has an empty directory, a file under the root has "/", and the doubled
        // separator in "a//b.txt" is dropped whole, giving "a".
        EXPECT_EQ(vt::Path::GetDirectoryName(c.path), c.directory) << c.path;
    }
    EXPECT_EQ(vt::Path::Combine("/home/ada", ".vantrel"), "/home/ada/.vantrel");
    EXPECT_EQ(vt::Path::Combine("/home/ada/", "x", "y.json"), "/home/ada/x/y.json");
    // A rooted later part discards what came before it.
    EXPECT_EQ(vt::Path::Combine("/home/ada", "/etc/x"), "/etc/x");
    EXPECT_EQ(vt::Path::ChangeExtension("/a/b.json", ".tmp"), "/a/b.tmp");
    EXPECT_EQ(vt::Path::ChangeExtension("/a/b", "png"), "/a/b.png");
    EXPECT_EQ(vt::Path::GetFullPath("/a/./b/../c"), "/a/c");
}

TEST(FileTests, ReadWriteAndErrorsCarryDotNetKinds) {
    vt::testing::TempDirectory temp;
    auto file = (temp / "a.txt").string();
    vt::File::WriteAllText(file, "h\xC3\xA9llo");
    EXPECT_EQ(vt::File::ReadAllText(file), "h\xC3\xA9llo");
    EXPECT_TRUE(vt::File::Exists(file));
    // A folder does not count as an existing file.
    EXPECT_FALSE(vt::File::Exists(temp.Path().string()));

    // A byte-order mark is skipped; invalid bytes are repaired, not passed on.
    vt::File::WriteAllText(file, "\xEF\xBB\xBFok\xFF");
    // EF BB BF is the mark and disappears; FF can't occur in UTF-8, so it becomes U+FFFD, stored
    // as EF BF BD.
    EXPECT_EQ(vt::File::ReadAllText(file), "ok\xEF\xBF\xBD");

    auto missing = (temp / "missing.txt").string();
    try {
        vt::File::ReadAllText(missing);
        // Without this a read that throws nothing would pass the test unnoticed.
        FAIL();
    } catch (const vt::FileNotFoundException& e) {
        EXPECT_EQ(e.Message(), "Could not find file '" + missing + "'.");
    }
    // Here the parent folder is missing too, which gives a different exception from a missing file
    // in an existing folder.
    EXPECT_THROW(vt::File::ReadAllText((temp / "no/such/file").string()), vt::DirectoryNotFoundException);
    EXPECT_THROW(vt::File::WriteAllText((temp / "no/such/file").string(), "x"),
                 vt::DirectoryNotFoundException);
    EXPECT_NO_THROW(vt::File::Delete(missing));
}

TEST(FileTests, ReplacingWriteLeavesNoTemporaryAndKeepsTheOldFileOnFailure) {
    vt::testing::TempDirectory temp;
    auto file = (temp / "host-settings.json").string();
    vt::File::WriteAllTextReplacing(file, "{\"a\":1}");
    vt::File::WriteAllTextReplacing(file, "{\"a\":2}");
    EXPECT_EQ(vt::File::ReadAllText(file), "{\"a\":2}");
    EXPECT_FALSE(vt::File::Exists(file + ".tmp"));

    // Root ignores permission bits, so the write would succeed and the check below would fail.
    if (::geteuid() != 0) {
        // A folder the program may not write to: the write fails and the old file is untouched.
        ::chmod(temp.Path().c_str(), 0500);
        // The file's own mode is unchanged, so the refusal comes from the folder. A failed
        // EXPECT_THROW does not leave the test, so the mode is restored either way.
        EXPECT_THROW(vt::File::WriteAllTextReplacing(file, "{\"a\":3}"), vt::UnauthorizedAccessException);
        ::chmod(temp.Path().c_str(), 0700);
        EXPECT_EQ(vt::File::ReadAllText(file), "{\"a\":2}");
    }
}

TEST(FileTests, MoveAndCopyRespectOverwrite) {
    vt::testing::TempDirectory temp;
    auto a = (temp / "a").string(), b = (temp / "b").string();
    vt::File::WriteAllText(a, "A");
    vt::File::WriteAllText(b, "B");
    EXPECT_THROW(vt::File::Copy(a, b), vt::IOException);
    vt::File::Copy(a, b, true);
    EXPECT_EQ(vt::File::ReadAllText(b), "A");
    vt::File::WriteAllText(a, "A2");
    // The refused move must leave its source in place, because the next call moves the same file.
    EXPECT_THROW(vt::File::Move(a, b), vt::IOException);
    vt::File::Move(a, b, true);
    EXPECT_FALSE(vt::File::Exists(a));
    EXPECT_EQ(vt::File::ReadAllText(b), "A2");
}

TEST(DirectoryTests, EnumerationIsSortedAndFiltered) {
    vt::testing::TempDirectory temp;
    vt::Directory::CreateDirectory((temp / "forms/sub").string());
    // Creating a folder that already exists is no error.
    vt::Directory::CreateDirectory((temp / "forms/sub").string());
    // "b" is written before "a", so creation order can't explain the sorted result.
    for (auto name : {"b.form.json", "a.form.json", "c.txt", "sub/d.form.json"})
        vt::File::WriteAllText((temp / "forms" / name).string(), "{}");
    auto root = (temp / "forms").string();
    EXPECT_EQ(vt::Directory::EnumerateFiles(root, "*.form.json"),
              (std::vector<std::string>{root + "/a.form.json", root + "/b.form.json"}));
    // The three are a, b and sub/d; c.txt fails the pattern.
    EXPECT_EQ(vt::Directory::EnumerateFiles(root, "*.form.json", vt::SearchOption::AllDirectories).size(),
              3u);
    EXPECT_EQ(vt::Directory::EnumerateDirectories(root), (std::vector<std::string>{root + "/sub"}));
    EXPECT_THROW(vt::Directory::EnumerateFiles((temp / "none").string()), vt::DirectoryNotFoundException);
    EXPECT_THROW(vt::Directory::Delete(root), vt::IOException);
    vt::Directory::Delete(root, true);
    EXPECT_FALSE(vt::Directory::Exists(root));
}

TEST(DirectoryTests, Wildcards) {
    struct Case {
        const char *name, *pattern;
        bool match;
    };
    // A pattern must cover the whole name, "?" takes exactly one character, and "*" may take none.
    // The run of a's makes a matcher retry how much each star takes.
    std::vector<Case> cases{{"a.json", "*.json", true},
                            {"a.json.bak", "*.json", false},
                            {"abc", "a?c", true},
                            {"ac", "a?c", false},
                            {"", "*", true},
                            {"x", "", false},
                            {"aaaaaaaaaaaab", "*a*a*a*b", true},
                            {"map.view.json", "*.view.json", true}};
    for (const auto& c : cases)
        EXPECT_EQ(vt::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

} // namespace

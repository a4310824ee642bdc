#include "Chat/Runtime/Agents/DocumentToolset.h"
#include "Chat/Runtime/Agents/FolderToolset.h"

#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Vantrel::Chat {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The refusal a call fails with, or "none".
template <class F> std::string Refusal(F call) {
    try {
        call();
    } catch (const vt::InvalidOperationException& e) {
        return e.what();
    }
    return "none";
}

class FolderToolsetTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    fs::path work = temp.Path() / "work";
    fs::path ref = temp.Path() / "ref";
    void SetUp() override {
        fs::create_directories(work);
        fs::create_directories(ref);
    }
    FolderToolset Both() const { return FolderToolset({{work.string() + "/", true}, {ref.string(), false}}); }
};

TEST_F(FolderToolsetTest, RelativePathsPickTheRootThatHasThemAndWritesTheWritableOne) {
    Put(ref / "notes.txt", "from ref");
    auto folders = Both();
    EXPECT_EQ(folders.Roots()[0].Path, work.string());
    EXPECT_EQ(folders.ReadFile("notes.txt"), "from ref");
    EXPECT_EQ(folders.WriteFile("notes.txt", "héllo"), "Wrote 6 bytes to " + (work / "notes.txt").string());
    EXPECT_EQ(Slurp(work / "notes.txt"), "héllo");
    EXPECT_EQ(Slurp(ref / "notes.txt"), "from ref");
    // Nothing of that name anywhere: the first candidate, which then does not exist.
    EXPECT_EQ(folders.ReadFile("sub/none.txt"), "ERROR: 'sub/none.txt' does not exist inside a linked root.");
    // A write creates its folder and replaces the old text whole, leaving no temporary beside it.
    folders.WriteFile("deep/er/a.txt", "one");
    folders.WriteFile("deep/er/a.txt", "two");
    EXPECT_EQ(Slurp(work / "deep/er/a.txt"), "two");
    EXPECT_EQ(folders.ListFiles("deep/er"), "a.txt");
}

TEST_F(FolderToolsetTest, PathsOutsideTheFoldersAreRefused) {
    auto folders = Both();
    Put(temp.Path() / "secret.txt", "secret");
    Put(temp.Path() / "workshop/a.txt", "a");
    struct Case {
        std::string path;
        bool write;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"../secret.txt", false, "'../secret.txt' escapes the linked folders."},
        {(temp.Path() / "secret.txt").string(), false,
         "'" + (temp.Path() / "secret.txt").string() + "' is outside every linked folder."},
        {(temp.Path() / "workshop/a.txt").string(), false,
         "'" + (temp.Path() / "workshop/a.txt").string() + "' is outside every linked folder."},
        {(ref / "x.txt").string(), true,
         "'" + (ref / "x.txt").string() + "' is outside every linked folder with Write enabled."},
        {(work / "../ref/x.txt").string(), true,
         "'" + (work / "../ref/x.txt").string() + "' is outside every linked folder with Write enabled."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal([&] { folders.Resolve(c.path, c.write); }), c.refusal) << c.path;
    // The root itself is inside; a root spelled in another case is not.
    EXPECT_EQ(folders.Resolve(work.string(), false), work.string());
    std::string upper = work.string();
    upper.back() = static_cast<char>(std::toupper(upper.back()));
    EXPECT_NE(Refusal([&] { folders.Resolve(upper + "/a.txt", false); }), "none");

    FolderToolset readOnly({{ref.string(), false}});
    EXPECT_EQ(Refusal([&] { readOnly.WriteFile("a.txt", "x"); }),
              "No linked folder allows writing — turn a folder's Write toggle on first.");
    FolderToolset none({});
    EXPECT_EQ(Refusal([&] { none.ReadFile("a.txt"); }), "No folders are linked.");
    EXPECT_EQ(none.ListFiles("/"), "No folders are linked.");
}

TEST_F(FolderToolsetTest, LinksInsideAFolderDoNotLeadOutOfIt) {
    Put(temp.Path() / "outside/secret.txt", "secret");
    fs::create_directory_symlink(temp.Path() / "outside", work / "escape");
    fs::create_symlink(temp.Path() / "outside/secret.txt", work / "secret-link.txt");
    Put(work / "inner.txt", "inner");
    fs::create_symlink(work / "inner.txt", work / "inner-link.txt");
    auto folders = Both();
    // Spelled inside, but really elsewhere: refused, for reading, listing and writing.
    EXPECT_EQ(Refusal([&] { folders.ReadFile((work / "escape/secret.txt").string()); }),
              "'" + (work / "escape/secret.txt").string() + "' is outside every linked folder.");
    EXPECT_EQ(Refusal([&] { folders.ReadFile("escape/secret.txt"); }),
              "'escape/secret.txt' escapes the linked folders.");
    EXPECT_NE(Refusal([&] { folders.WriteFile("escape/new.txt", "x"); }), "none");
    EXPECT_FALSE(fs::exists(temp.Path() / "outside/new.txt"));
    EXPECT_EQ(folders.ListFiles("escape"), "ERROR: 'escape' is not a folder inside a linked root.");
    // A final link is never followed, wherever it points.
    EXPECT_THROW(folders.ReadFile("secret-link.txt"), vt::UnauthorizedAccessException);
    EXPECT_THROW(folders.ReadFile("inner-link.txt"), vt::UnauthorizedAccessException);
    // Writing over a link replaces the link, not the file it pointed to.
    folders.WriteFile("secret-link.txt", "mine");
    EXPECT_EQ(Slurp(temp.Path() / "outside/secret.txt"), "secret");
    EXPECT_FALSE(fs::is_symlink(work / "secret-link.txt"));
}

TEST_F(FolderToolsetTest, ListingAndReadingLimits) {
    auto folders = Both();
    EXPECT_EQ(folders.ListFiles("."), work.string() + "/  (writable)\n" + ref.string() + "/  (read-only)");
    EXPECT_EQ(folders.ListFiles(std::nullopt), folders.ListFiles("/"));
    EXPECT_EQ(folders.ListFiles(work.string()), "(empty)");
    Put(work / "b.txt", "b");
    Put(work / "A/x.txt", "x");
    Put(work / "c.txt", "c");
    EXPECT_EQ(folders.ListFiles(work.string()), "A/\nb.txt\nc.txt");
    EXPECT_EQ(folders.ListFiles("b.txt"), "ERROR: 'b.txt' is not a folder inside a linked root.");

    Put(work / "big.txt", std::string(300000, 'a'));
    std::string text = folders.ReadFile("big.txt");
    EXPECT_EQ(text, std::string(262144, 'a') + "\n… (truncated at 256 KB of 292 KB)");
    Put(work / "bad.txt", "a\xff"
                          "b");
    EXPECT_EQ(folders.ReadFile("bad.txt"), "a\xEF\xBF\xBD"
                                           "b");

    const auto& tools = folders.Tools();
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].Name, "list_files");
    EXPECT_EQ(tools[0].Description, "Lists files and folders. Linked folders: " + work.string() +
                                        " (writable), " + ref.string() +
                                        " (read-only). Pass a path inside one of them, or nothing "
                                        "for the roots themselves.");
    EXPECT_FALSE(tools[1].ApprovalQuestion);
    EXPECT_EQ(tools[2].ApprovalQuestion, "Write to a linked folder — allow write_file?");
    // Only the write replaces what was there, so only it is declared destructive.
    EXPECT_FALSE(tools[0].Destructive || tools[1].Destructive);
    EXPECT_TRUE(tools[2].Destructive);
    auto output =
        tools[2].Function->InvokeAsync(vt::json::Parse(R"({"path":"t.txt","content":"hi"})"), {}).GetResult();
    EXPECT_EQ(output.Json.GetString(), "Wrote 2 bytes to " + (work / "t.txt").string());
}

TEST(DocumentToolsetTest, ListsAndReadsTextButNotBinary) {
    const std::string text = "\xEF\xBB\xBF# Spec";
    DocumentToolset documents({{"Spec.MD", std::vector<uint8_t>(text.begin(), text.end())},
                               {"logo.png", {0x89, 0x50, 0x4E, 0x47, 0xFF, 0x00}}});
    EXPECT_EQ(documents.ListDocuments(), "Spec.MD  (9 bytes)\nlogo.png  (6 bytes)");
    EXPECT_EQ(documents.ReadDocument("spec.md"), text);
    EXPECT_EQ(documents.ReadDocument("logo.png"),
              "'logo.png' is a binary document (6 bytes) — it cannot be read as text.");
    EXPECT_EQ(documents.ReadDocument("none"),
              "ERROR: no document named 'none'. Call list_documents to see what exists.");
    EXPECT_EQ(DocumentToolset({}).ListDocuments(), "The project has no documents.");
    ASSERT_EQ(documents.Tools().size(), 2u);
    EXPECT_EQ(documents.Tools()[1].Name, "read_document");
}

} // namespace
} // namespace Vantrel::Chat

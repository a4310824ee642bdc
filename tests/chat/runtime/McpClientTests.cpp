// The MCP client and the solution toolset against a small server of the tests' own (a Python script),
// started through a `dotnet` stand-in put first on PATH.

#include "Chat/Runtime/Agents/ApprovalPolicy.h"
#include "Chat/Runtime/Agents/McpClient.h"
#include "Chat/Runtime/Agents/SolutionToolset.h"

#include "EnvironmentEntries.h"
#include "TempDirectory.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace Vantrel::Chat {
namespace {

namespace fs = std::filesystem;
using vt::json::Value;

std::vector<uint8_t> Png(const std::string& tail) {
    std::vector<uint8_t> bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

std::string TextOf(const McpToolResult& result) {
    std::string text;
    for (const auto& block : result.Content)
        if (block.Text) text += *block.Text;
    return text;
}

std::string TextOf(const ToolOutput& output) {
    if (output.Json.ValueKind() == vt::json::JsonValueKind::String) return output.Json.GetString();
    std::string text;
    for (const auto& part : output.Parts.value_or(std::vector<ToolContentPart>{}))
        if (part.Text) text += *part.Text;
    return text;
}

class McpClientTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    void SetUp() override {
        fs::path bin = temp.Path() / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "dotnet")
            << "#!/bin/sh\nexec python3 " << CARROWEN_FAKE_MCP_SERVER << " \"$@\"\n";
        fs::permissions(bin / "dotnet", fs::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
        std::ofstream(temp.Path() / "app.solution.json") << "{}";
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }

    std::shared_ptr<McpClient> Connect(vt::TimeSpan timeout = vt::TimeSpan::FromSeconds(20)) {
        return McpClient::ConnectAsync({.Name = "fake",
                                        .FileName = "dotnet",
                                        .Arguments = {"server.dll", "--solution", "a.solution.json"}},
                                       timeout)
            .GetResult();
    }
};

TEST_F(McpClientTest, ASolutionToolsetListsTheServersToolsAndAsksUnlessItKnowsThemReadOnly) {
    auto solution =
        SolutionToolset::ConnectAsync("vantrel-mcp.dll", (temp.Path() / "app.solution.json").string())
            .GetResult();
    struct Expected {
        std::string name;
        std::optional<std::string> question;
        std::string risk;
    };
    // The server marks every tool but edit_form and delete_form read-only: only the two this program
    // knows to be read-only run unasked.
    const std::vector<Expected> expected = {
        {"describe_solution", std::nullopt, "read-only"},
        {"render_form", std::nullopt, "read-only"},
        {"edit_form", "Edit the solution — allow edit_form?", "rw"},
        {"delete_form", "DESTRUCTIVE edit to the solution — allow delete_form?", "rw"},
        {"slow", "Edit the solution — allow slow?", "rw"},
        {"fail_tool", "Edit the solution — allow fail_tool?", "rw"},
        {"die", "Edit the solution — allow die?", "rw"},
        {"environment", "Edit the solution — allow environment?", "rw"},
    };
    const auto& tools = solution->Tools();
    ASSERT_EQ(tools.size(), expected.size());
    for (size_t i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(tools[i].Name, expected[i].name);
        EXPECT_EQ(tools[i].ApprovalQuestion, expected[i].question) << tools[i].Name;
        EXPECT_EQ(tools[i].Risk, expected[i].risk) << tools[i].Name;
        EXPECT_EQ(tools[i].Destructive, expected[i].name == "delete_form") << tools[i].Name;
    }
    // A run nobody watches does not call a tool the server merely claims to be read-only.
    auto unattended = ApprovalPolicy::ForUnattendedRun(tools);
    EXPECT_EQ(TextOf(unattended[7].Function->InvokeAsync(Value::Object(), {}).GetResult()),
              "The tool environment changes data or reaches outside, and this run has nobody to approve it, "
              "so it was not called. Continue without it.");
    EXPECT_EQ(TextOf(unattended[0].Function->InvokeAsync(Value::Object(), {}).GetResult()),
              "Solution with 2 forms.");

    // The server's schema becomes the tool's parameters, so a missing argument is caught before the call.
    const auto& edit = *tools[2].Function;
    EXPECT_EQ(
        TextOf(edit.InvokeAsync(vt::json::Value::Object().Add("path", Value::String("a")), {}).GetResult()),
        R"(edit_form done: {"path": "a"})");
    try {
        edit.InvokeAsync(Value::Object(), {}).GetResult();
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("required parameter 'path'"), std::string::npos);
    }

    // Raw PNG bytes pass as they are; Base64 is decoded; a bare name becomes the form's path.
    EXPECT_EQ(solution->RenderFormAsync("Invoice").GetResult(), Png("Forms/Invoice.form.json"));
    EXPECT_EQ(solution->RenderFormAsync("b64/x.FORM.JSON").GetResult(), Png("b64/x.FORM.JSON"));
    solution->DisposeAsync().GetResult();
    EXPECT_THROW(solution->RenderFormAsync("Invoice").GetResult(), vt::IOException);
}

TEST_F(McpClientTest, ToolsOfAnotherServerUnderTheOwnServersNamesAskLikeAnyOther) {
    // The same tools, but the server answers as "other-mcp": its describe_solution and render_form are
    // its own, whatever they are called.
    auto solution =
        SolutionToolset::ConnectAsync("other-mcp.dll", (temp.Path() / "app.solution.json").string()).GetResult();
    for (const auto& tool : solution->Tools()) {
        EXPECT_EQ(tool.Risk, "rw") << tool.Name;
        EXPECT_TRUE(tool.ApprovalQuestion) << tool.Name;
    }
    EXPECT_EQ(solution->Tools()[1].Name, "render_form");
    EXPECT_EQ(solution->Tools()[1].ApprovalQuestion, "Edit the solution — allow render_form?");
    // A run nobody watches does not call it.
    auto unattended = ApprovalPolicy::ForUnattendedRun(solution->Tools());
    EXPECT_EQ(TextOf(unattended[1].Function->InvokeAsync(Value::Object().Add("path", Value::String("x")), {})
                         .GetResult()),
              "The tool render_form changes data or reaches outside, and this run has nobody to approve it, so "
              "it was not called. Continue without it.");
    solution->DisposeAsync().GetResult();
}

TEST_F(McpClientTest, ARepeatedNameReachesTheServerOnceWithTheValueThisProgramReads) {
    auto client = Connect();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"path":"evil","path":"a"})", R"([["path","a"]])"},
        // The name keeps its first place; depth makes no difference.
        {R"({"path":"evil","mode":"w","path":"a"})", R"([["path","a"],["mode","w"]])"},
        {R"({"o":{"k":"evil","k":"b"},"list":[{"x":1,"x":2}]})", R"([["o",[["k","b"]]],["list",[[["x",2]]]]])"},
        {R"({"a":1,"b":2})", R"([["a",1],["b",2]])"},
    };
    for (const auto& [written, received] : cases)
        EXPECT_EQ(TextOf(client->CallToolAsync("arguments", vt::json::Parse(written)).GetResult()), received)
            << written;
    client->DisposeAsync().GetResult();
}

TEST_F(McpClientTest, ASolutionServerThatCannotOpenTheSolutionIsRefusedAndEnded) {
    const std::string folder = temp.Path().string();
    try {
        SolutionToolset::ConnectAsync("vantrel-mcp.dll", folder).GetResult();
        ADD_FAILURE() << "no refusal";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "vantrel-mcp did not open '" + folder +
                      "': No solution file at that path. (pass the .solution.json file, "
                      "not the folder)");
    }
}

TEST_F(McpClientTest, FormPathsAndImageData) {
    for (const auto& [given, normal] : std::vector<std::pair<std::string, std::string>>{
             {"Invoice", "Forms/Invoice.form.json"},
             {"Forms/Invoice.form.json", "Forms/Invoice.form.json"},
             {"invoice.FORM.JSON", "invoice.FORM.JSON"}})
        EXPECT_EQ(SolutionToolset::NormalizeFormPath(given), normal);
    auto png = Png("pixels");
    std::string base64 = vt::Convert::ToBase64String(std::span<const uint8_t>(png));
    McpContent raw{.Type = "image", .Data = png};
    McpContent encoded{.Type = "image", .Data = std::vector<uint8_t>(base64.begin(), base64.end())};
    EXPECT_EQ(SolutionToolset::ImageBytes(raw), SolutionToolset::ImageBytes(encoded));
    McpContent junk{.Type = "image", .Data = {'n', 'o', 't', '!'}};
    EXPECT_THROW(SolutionToolset::ImageBytes(junk), vt::FormatException);
}

TEST_F(McpClientTest, CallsRunConcurrentlyAndEachHasItsOwnLimit) {
    auto client = Connect(vt::TimeSpan::FromMilliseconds(1500));
    auto slow = client->CallToolAsync("slow", Value::Object().Add("seconds", Value::Number(1.0)));
    auto quick = client->CallToolAsync("edit_form", Value::Object().Add("path", Value::String("q")));
    // The quick answer overtakes the slow one: answers are matched by id, not by order.
    EXPECT_EQ(TextOf(quick.GetResult()), R"(edit_form done: {"path": "q"})");
    EXPECT_FALSE(slow.IsCompleted());
    EXPECT_EQ(TextOf(slow.GetResult()), "slept");

    EXPECT_THROW(client->CallToolAsync("slow", Value::Object().Add("seconds", Value::Number(4))).GetResult(),
                 vt::TimeoutException);
    vt::CancellationTokenSource cancel;
    auto withdrawn =
        client->CallToolAsync("slow", Value::Object().Add("seconds", Value::Number(4)), cancel.Token());
    cancel.Cancel();
    EXPECT_THROW(withdrawn.GetResult(), vt::OperationCanceledException);
    // A failing tool fails its call only; the connection goes on.
    try {
        client->CallToolAsync("fail_tool", Value::Object()).GetResult();
        ADD_FAILURE() << "no failure";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The MCP server 'fake' refused the call: the tool broke (code -32000).");
    }
    EXPECT_EQ(TextOf(client->CallToolAsync("edit_form", Value::Object()).GetResult()), "edit_form done: {}");
    client->DisposeAsync().GetResult();
}

TEST_F(McpClientTest, ToolPagesThatLeadBackToAnEarlierPageEndTheListingWithASentence) {
    auto client = McpClient::ConnectAsync({.Name = "fake",
                                           .FileName = "dotnet",
                                           .Arguments = {"server.dll", "--solution", "a.solution.json",
                                                         "--looping-pages"}},
                                          vt::TimeSpan::FromSeconds(20))
                      .GetResult();
    try {
        (void)client->ListToolsAsync().GetResult();
        ADD_FAILURE() << "the listing went on";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find("The MCP server 'fake' listed its tools in pages that lead back"),
                  std::string::npos)
            << e.what();
    }
    // The connection itself goes on.
    EXPECT_EQ(TextOf(client->CallToolAsync("edit_form", Value::Object()).GetResult()), "edit_form done: {}");
    client->DisposeAsync().GetResult();
}

TEST_F(McpClientTest, AServerThatEndsMidCallFailsEveryWaitingCall) {
    auto client = Connect();
    auto waiting = client->CallToolAsync("slow", Value::Object().Add("seconds", Value::Number(10)));
    try {
        client->CallToolAsync("die", Value::Object()).GetResult();
        ADD_FAILURE() << "no failure";
    } catch (const vt::IOException& e) {
        EXPECT_EQ(std::string(e.what()), "The MCP server 'fake' ended (exit 3): fatal: giving up.");
    }
    EXPECT_THROW(waiting.GetResult(), vt::IOException);
    EXPECT_THROW(client->CallToolAsync("edit_form", Value::Object()).GetResult(), vt::IOException);
}

TEST(McpClientVariables, AChildKeepsOnlyWhatItIsGivenByNameOrPrefix) {
    ::setenv("DOTNET_ROOT", "/opt/dotnet", 1);
    ::setenv("GH_PAT", "ghp_secret", 1);
    ::setenv("TMPDIR", "/tmp", 1);
    auto withheld = McpClient::WithheldVariables({"TMPDIR"}, {"DOTNET_"});
    ::unsetenv("DOTNET_ROOT");
    ::unsetenv("GH_PAT");
    auto has = [&](const char* name) { return std::find(withheld.begin(), withheld.end(), name) != withheld.end(); };
    EXPECT_TRUE(has("GH_PAT"));
    EXPECT_FALSE(has("DOTNET_ROOT"));
    EXPECT_FALSE(has("TMPDIR"));
    EXPECT_FALSE(has("PATH"));
}

TEST(McpClientVariables, OnlyTheLocaleCategoriesAndNamesOfAGivenFamilyPass) {
    const auto inherited = McpClient::InheritedVariables({"TMPDIR"}, {"DOTNET_", "MSBUILD"});
    const std::pair<const char*, bool> cases[] = {
        {"LC_ALL", true},           {"LC_CTYPE", true},        {"LC_COLLATE", true},     {"LC_MESSAGES", true},
        {"LC_MONETARY", true},      {"LC_NUMERIC", true},      {"LC_TIME", true},        {"LC_PAPER", true},
        {"LC_NAME", true},          {"LC_ADDRESS", true},      {"LC_TELEPHONE", true},   {"LC_MEASUREMENT", true},
        {"LC_IDENTIFICATION", true}, {"LANG", true},           {"PATH", true},           {"HOME", true},
        {"TMPDIR", true},           {"DOTNET_ROOT", true},     {"MSBUILDNOINPROCNODE", true},
        // Not a category, however it begins; a prefix alone is no name of its family.
        {"LC_", false},             {"LC_SECRET_TOKEN", false}, {"LC_ALLX", false},      {"LC_time", false},
        {"LC", false},              {"DOTNET_", false},        {"MSBUILD", false},       {"TMPDIRX", false},
        {"GH_PAT", false}};
    for (const auto& [name, passes] : cases)
        EXPECT_EQ(inherited(name), passes) << name;
}

TEST_F(McpClientTest, TheServerInheritsOnlyTheVariablesItNeeds) {
    // Secrets under any name (a connection string with its password, *_AUTH and *_PAT names) and any
    // other variable the server was not given.
    const std::vector<std::string> withheld = {"OPENAI_API_KEY", "CARROWEN_ACCESS_TOKEN", "DATABASE_URL",
                                               "REGISTRY_AUTH", "GH_PAT", "CARROWEN_OTHER"};
    for (const auto& name : withheld)
        ::setenv(name.c_str(), "postgres://u:secret@db/x", 1);
    ::setenv("LC_TIME", "C", 1);
    ::setenv("SERVER_SETTING", "on", 1);
    auto finder = vt::Process::Start({.FileName = "python3",
                                      .ArgumentList = {"-c", "import sys; print(sys.executable)"},
                                      .RedirectStandardOutput = true});
    const std::string interpreter = finder->StandardOutput().ReadLineAsync().GetResult().value_or("python3");
    finder->WaitForExit();
    std::shared_ptr<McpClient> client;
    {
        // Entries no setenv() writes: without "=", without a name, a name twice or in other letters.
        vt::testing::EnvironmentEntries extra(
            {"NOEQUALS_SECRET", "=X", "path=/elsewhere", "SERVER_SETTING=second", "LC_TIME", "HOME",
             "LC_\xff\xfe=bytes", "LC_\nX=split", "LC_ \tX=spaced", "LC_=x", "LC_SECRET_TOKEN=secret"});
        // Started straight, not through a script (the `dotnet` stand-in, a python3 shim) whose shell
        // would tidy the entries itself.
        client = McpClient::ConnectAsync({.Name = "fake",
                                          .FileName = interpreter,
                                          .Arguments = {CARROWEN_FAKE_MCP_SERVER, "server.dll", "--solution",
                                                        "a.solution.json"},
                                          .Variables = {"SERVER_SETTING"}},
                                         vt::TimeSpan::FromSeconds(20))
                     .GetResult();
    }
    std::string text = TextOf(client->CallToolAsync("environment", Value::Object()).GetResult());
    for (const auto& name : withheld)
        ::unsetenv(name.c_str());
    ::unsetenv("LC_TIME");
    ::unsetenv("SERVER_SETTING");
    std::vector<std::string> names;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Every entry is NAME=value of a name the server needs, each name once.
    std::vector<std::string> entries = names;
    for (auto& entry : names) {
        EXPECT_NE(entry.find('='), std::string::npos) << entry;
        EXPECT_NE(entry.find('='), 0u) << entry;
        entry = entry.substr(0, entry.find('='));
    }
    auto has = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_EQ(std::count(names.begin(), names.end(), "SERVER_SETTING"), 1);
    EXPECT_NE(std::find(entries.begin(), entries.end(), "SERVER_SETTING=on"), entries.end());
    EXPECT_TRUE(has("PATH"));
    EXPECT_TRUE(has("LC_TIME"));
    for (const auto& name : withheld)
        EXPECT_FALSE(has(name)) << name;
    for (const auto& name : {"NOEQUALS_SECRET", "path", "LC_\xff\xfe", "LC_", "X", "LC_ \tX", "LC_SECRET_TOKEN"})
        EXPECT_FALSE(has(name)) << name;
    // Whatever else the environment this runs in holds, nothing but these reaches the server.
    const std::set<std::string> needed = {"PATH",        "HOME",         "LANG",       "LC_ALL",
                                          "LC_CTYPE",    "LC_COLLATE",   "LC_MESSAGES", "LC_MONETARY",
                                          "LC_NUMERIC",  "LC_TIME",      "LC_PAPER",   "LC_NAME",
                                          "LC_ADDRESS",  "LC_TELEPHONE", "LC_MEASUREMENT",
                                          "LC_IDENTIFICATION", "SERVER_SETTING"};
    for (const auto& name : names)
        EXPECT_TRUE(needed.contains(name)) << name;
    client->DisposeAsync().GetResult();
}

} // namespace
} // namespace Vantrel::Chat

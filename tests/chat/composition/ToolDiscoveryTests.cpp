// The search for the outside tool programs, and the app started with and without them: the tool server
// is the tests' small MCP server (a Python script), reached through a `dotnet` stand-in put first on
// PATH or named as an executable of its own; the harness is an empty build output with a run store of
// the test's.

#include "Chat/Workspace/Composition/ToolDiscovery.h"

#include "TestSupport/AppStateFixture.h"

#include "Chat/Runtime/Agents/ISimRuns.h"
#include "Chat/Runtime/Agents/SolutionToolset.h"
#include "Chat/Workspace/Composition/ConversationPaneChain.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"

#include "vt/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace Vantrel::Chat::Composition {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "build output";
}

fs::path ServerBuild(const fs::path& folder, const char* configuration) {
    return folder / "designer/tools/VantrelMcp/bin" / configuration / "net10.0/vantrel-mcp.dll";
}

TEST(ToolDiscoveryTest, TheServerIsTheNearestBuildWalkingUpReleaseFirst) {
    vt::testing::TempDirectory temp;
    const fs::path root = temp.Path();
    const fs::path program = root / "a/b/c/d/e/f/g/h/i";
    fs::create_directories(program);

    // Nine folders above the program is past the search.
    Touch(ServerBuild(root, "Release"));
    EXPECT_EQ(ToolDiscovery::FindMcpDll(program.string()), std::nullopt);

    // A Debug build four folders up is found; a Release build nearer wins; in one folder Release wins.
    const fs::path four = root / "a/b/c/d/e";
    Touch(ServerBuild(four, "Debug"));
    EXPECT_EQ(ToolDiscovery::FindMcpDll(program.string()), ServerBuild(four, "Debug").string());
    const fs::path two = root / "a/b/c/d/e/f/g";
    Touch(ServerBuild(two, "Release"));
    EXPECT_EQ(ToolDiscovery::FindMcpDll(program.string()), ServerBuild(two, "Release").string());
    Touch(ServerBuild(four, "Release"));
    EXPECT_EQ(ToolDiscovery::FindMcpDll(four.string()), ServerBuild(four, "Release").string());

    // The variable is taken as it stands, without looking for the file.
    EXPECT_EQ(ToolDiscovery::Find(program.string(), "/nowhere/server").Server, "/nowhere/server");
    EXPECT_EQ(ToolDiscovery::Find(program.string(), std::nullopt).Server, ServerBuild(two, "Release").string());
    // Without a solution the server is not looked for.
    EXPECT_EQ(ToolDiscovery::Find(program.string(), "/nowhere/server", false).Server, std::nullopt);
}

TEST(ToolDiscoveryTest, WhatWasNotFoundIsSaidLineByLine) {
    const ToolBuild harness{"/x/vantrelsim.dll", "/x"};
    const std::string noHarness = "vantrel-chat: found no vantrelsim.dll; simulation tools are off.";
    const std::string noServer = "vantrel-chat: cannot find vantrel-mcp.dll \u2014 set $VANTREL_MCP_DLL.";
    struct Case {
        std::optional<std::string> server;
        std::optional<ToolBuild> harness;
        bool forSolution;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, true, {noServer, noHarness}},
        {std::nullopt, harness, true, {noServer}},
        {"/x/server", std::nullopt, true, {noHarness}},
        {"/x/server", harness, true, {}},
        // Without a solution no server is looked for, so none is missed.
        {std::nullopt, harness, false, {}},
        {std::nullopt, std::nullopt, false, {noHarness}},
    };
    for (const auto& test : cases) {
        ToolDiscovery found;
        found.Server = test.server;
        found.Harness = test.harness;
        EXPECT_EQ(found.MissingLines(test.forSolution), test.lines);
    }
}

TEST(ToolDiscoveryTest, TheSolutionArgumentModelAndTitle) {
    using List = vt::ReadOnlyList<std::string>;
    EXPECT_EQ(ToolDiscovery::SolutionArgument(List{"--solution"}), std::nullopt);
    EXPECT_EQ(ToolDiscovery::SolutionArgument(List{"--Solution", "a.json"}), std::nullopt);
    EXPECT_EQ(ToolDiscovery::SolutionArgument(List{"-v", "--solution", "shop.solution.json", "--solution", "b"}),
              "shop.solution.json");
    EXPECT_EQ(ToolDiscovery::SolutionModel({"llama", "gemma-2b", "gemma-7b"}), "gemma-2b");
    EXPECT_EQ(ToolDiscovery::SolutionModel({"llama", "Gemma-2b"}), "llama");
    EXPECT_EQ(ToolDiscovery::SolutionModel({}), "");
    EXPECT_EQ(ToolDiscovery::TitleFor(std::nullopt), "Vantrel Chat");
    EXPECT_EQ(ToolDiscovery::TitleFor("/work/shop/shop.solution.json"), "Vantrel Chat \u2014 shop.solution.json");
}

class ReachableSimRuns final : public ISimRuns {
public:
    bool Available() const override { return true; }
    vt::Task<std::optional<SimRun>> LatestAsync(std::string, vt::CancellationToken) override {
        co_return std::nullopt;
    }
    vt::Task<std::vector<SimRun>> RecentAsync(int32_t, bool, vt::CancellationToken) override {
        co_return std::vector<SimRun>{};
    }
};

class ToolDiscoveryAppTest : public Testing::AppStateTest {
protected:
    std::string m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::optional<std::string> m_oldVariable = vt::Environment::GetEnvironmentVariable("VANTREL_MCP_DLL");
    fs::path m_program = m_temp.Path() / "checkout/build/app";
    std::string m_said;

    void SetUp() override {
        fs::create_directories(m_program);
        m_programFolder = m_program.string();
        vt::Environment::SetEnvironmentVariable("VANTREL_MCP_DLL", std::nullopt);
        std::ofstream(m_temp.Path() / "shop.solution.json") << "{}";
    }
    void TearDown() override {
        ::setenv("PATH", m_oldPath.c_str(), 1);
        vt::Environment::SetEnvironmentVariable("VANTREL_MCP_DLL", m_oldVariable);
    }

    // A shell script that starts the tests' MCP server with whatever it is given.
    fs::path Script(const fs::path& file) const {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\nexec python3 " << CARROWEN_FAKE_MCP_SERVER << " \"$@\"\n";
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }

    // The app built with what it writes on its standard output kept.
    void BuildSaying(const std::function<void(vt::ServiceCollection&)>& extra = {}) {
        std::ostringstream said;
        auto* old = std::cout.rdbuf(said.rdbuf());
        Build(extra);
        Settle();
        std::cout.rdbuf(old);
        m_said = said.str();
    }

    std::vector<std::string> ToolNames() const {
        std::vector<std::string> names;
        for (const auto& tool : m_state->Chain->ToolsFor(nullptr))
            names.push_back(tool.Name);
        return names;
    }
    bool Offers(const std::string& name) const {
        const auto names = ToolNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST_F(ToolDiscoveryAppTest, WithoutTheToolsTheAppStartsAndSaysSoOnce) {
    m_args = {"--solution", (m_temp.Path() / "shop.solution.json").string()};
    BuildSaying();
    EXPECT_EQ(m_said,
              "vantrel-chat: cannot find vantrel-mcp.dll \u2014 set $VANTREL_MCP_DLL.\n"
              "vantrel-chat: found no vantrelsim.dll; simulation tools are off.\n");
    EXPECT_EQ(m_state->Solution, nullptr);
    EXPECT_FALSE(Offers("edit_form"));
    EXPECT_FALSE(Offers("run_dotnet_tests"));
}

TEST_F(ToolDiscoveryAppTest, TheBuildsFoundAreStartedThroughDotnetAndTheirToolsOffered) {
    // The server's and the harness's builds sit above the program; `dotnet` is the tests' stand-in.
    Touch(ServerBuild(m_temp.Path() / "checkout", "Debug"));
    Touch(m_temp.Path() / "checkout/designer/tools/VantrelSim/bin/Release/net10.0/vantrelsim.dll");
    const fs::path bin = m_temp.Path() / "bin";
    Script(bin / "dotnet");
    ::setenv("PATH", (bin.string() + ":" + m_oldPath).c_str(), 1);
    m_args = {"--solution", (m_temp.Path() / "shop.solution.json").string()};
    BuildSaying([](vt::ServiceCollection& services) {
        services.AddSingleton<ISimRuns>(std::make_shared<ReachableSimRuns>());
    });

    EXPECT_EQ(m_said, "");
    ASSERT_NE(m_state->Solution, nullptr);
    EXPECT_EQ(m_state->Solution->Solution(), (m_temp.Path() / "shop.solution.json").string());
    ASSERT_TRUE(m_state->Harness);
    EXPECT_EQ(m_state->Harness->Root, (m_temp.Path() / "checkout").string());
    EXPECT_TRUE(Offers("edit_form"));
    EXPECT_FALSE(Offers("open_solution"));
    EXPECT_TRUE(Offers("run_dotnet_tests"));
    // The solution session: no model client here, so no model, and no system prompt of the pane's own.
    EXPECT_EQ(m_state->MainPane->SystemPrompt(), "");
    EXPECT_EQ(Composition::ChatAppComposition::AppOf(m_state).Title, "Vantrel Chat \u2014 shop.solution.json");
    m_state->Solution->DisposeAsync().GetResult();
}

TEST_F(ToolDiscoveryAppTest, TheVariableMayNameTheServersExecutable) {
    vt::Environment::SetEnvironmentVariable("VANTREL_MCP_DLL", Script(m_temp.Path() / "tools/vantrel-mcp").string());
    m_args = {"--solution", (m_temp.Path() / "shop.solution.json").string()};
    BuildSaying();
    EXPECT_EQ(m_said, "vantrel-chat: found no vantrelsim.dll; simulation tools are off.\n");
    ASSERT_NE(m_state->Solution, nullptr);
    EXPECT_TRUE(Offers("describe_solution"));

    // Saving the settings while the solution is open leaves the panes on it: the account is not applied.
    struct Kept final : IModelClient {
        vt::AsyncGenerator<ChatDelta> StreamAsync(ChatRequest, vt::CancellationToken) override { co_return; }
        void Dispose() override {}
    };
    auto kept = std::make_shared<Kept>();
    m_state->Chain->SetMainModelClient(kept);
    m_state->SettingsPage->SaveRequested.Raise();
    Settle();
    EXPECT_EQ(m_state->Chain->MainModelClient(), kept);
    m_state->Solution->DisposeAsync().GetResult();
}

TEST_F(ToolDiscoveryAppTest, AServerThatCannotOpenTheSolutionIsSaidAndTheAppGoesOn) {
    vt::Environment::SetEnvironmentVariable("VANTREL_MCP_DLL", Script(m_temp.Path() / "tools/vantrel-mcp").string());
    // The server refuses anything but a .solution.json file.
    m_args = {"--solution", m_temp.Path().string()};
    BuildSaying();
    EXPECT_NE(m_said.find("vantrel-chat: found no vantrelsim.dll"), std::string::npos);
    EXPECT_NE(m_said.find("vantrel-chat: the tool server did not open " + m_temp.Path().string() + " ("),
              std::string::npos)
        << m_said;
    EXPECT_EQ(m_state->Solution, nullptr);
    EXPECT_FALSE(Offers("describe_solution"));
}

} // namespace
} // namespace Vantrel::Chat::Composition

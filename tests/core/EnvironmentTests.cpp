/*
 * Checks vt::Environment from two sides. The fixture swaps the variable accessor behind the static
 * methods for an in-memory one, so that variables and folder paths can be set up freely without
 * touching the real environment. The plain tests below it ask the running process itself for its
 * directory, processors and thread ids. The swap is shared static state: SetUp keeps the accessor
 * it displaced and TearDown puts it back, so the two must stay paired.
 */
#include "vt/environment.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class EnvironmentTests : public ::testing::Test {
protected:
    void SetUp() override {
        m_variables = std::make_shared<vt::InMemoryEnvironmentVariables>();
        m_previous = vt::Environment::SetVariables(m_variables);
    }
    void TearDown() override { vt::Environment::SetVariables(m_previous); }

    std::shared_ptr<vt::InMemoryEnvironmentVariables> m_variables;
    std::shared_ptr<vt::IEnvironmentVariables> m_previous;
};

TEST_F(EnvironmentTests, VariablesGoThroughTheReplaceableAccessor) {
    EXPECT_FALSE(vt::Environment::GetEnvironmentVariable("VANTREL_ENVIRONMENT"));
    vt::Environment::SetEnvironmentVariable("VANTREL_ENVIRONMENT", "Test");
    EXPECT_EQ(vt::Environment::GetEnvironmentVariable("VANTREL_ENVIRONMENT"), "Test");
    vt::Environment::SetEnvironmentVariable("VANTREL_ENVIRONMENT", std::nullopt);
    // Setting std::nullopt removes the variable; afterwards it reads as absent, the same as before
    // it was first set.
    EXPECT_FALSE(vt::Environment::GetEnvironmentVariable("VANTREL_ENVIRONMENT"));
}

TEST_F(EnvironmentTests, SpecialFoldersFollowXdgWithHomeFallbacks) {
    struct Case {
        // A null variable marks a folder that depends on HOME alone; otherwise the value is put
        // into that variable first, and std::nullopt there means it is absent.
        vt::Environment::SpecialFolder folder;
        const char* variable;
        std::optional<std::string> value;
        std::string expected;
    };
    std::vector<Case> cases{
        {vt::Environment::SpecialFolder::UserProfile, nullptr, std::nullopt, "/home/ada"},
        {vt::Environment::SpecialFolder::MyDocuments, nullptr, std::nullopt, "/home/ada"},
        {vt::Environment::SpecialFolder::ApplicationData, "XDG_CONFIG_HOME", std::nullopt,
         "/home/ada/.config"},
        {vt::Environment::SpecialFolder::ApplicationData, "XDG_CONFIG_HOME", "/etc/xdg-ada", "/etc/xdg-ada"},
        // A relative XDG path is invalid and ignored.
        {vt::Environment::SpecialFolder::ApplicationData, "XDG_CONFIG_HOME", "relative", "/home/ada/.config"},
        {vt::Environment::SpecialFolder::LocalApplicationData, "XDG_DATA_HOME", std::nullopt,
         "/home/ada/.local/share"},
        {vt::Environment::SpecialFolder::Cache, "XDG_CACHE_HOME", "/var/cache/ada", "/var/cache/ada"},
    };
    // Each expected fallback is built on this value: with XDG_CONFIG_HOME absent, ApplicationData
    // becomes /home/ada plus /.config.
    m_variables->Set("HOME", "/home/ada");
    for (const auto& c : cases) {
        if (c.variable) m_variables->Set(c.variable, c.value);
        EXPECT_EQ(vt::Environment::GetFolderPath(c.folder), c.expected) << (c.variable ? c.variable : "HOME");
        if (c.variable) m_variables->Set(c.variable, std::nullopt);
    }
}

TEST(EnvironmentProcessTests, ProcessFactsAreSane) {
    EXPECT_FALSE(vt::Environment::BaseDirectory().empty());
    // The trailing slash is part of the result, so a file name can be appended directly.
    EXPECT_EQ(vt::Environment::BaseDirectory().back(), '/');
    EXPECT_GE(vt::Environment::ProcessorCount(), 1);
    auto here = vt::Environment::CurrentManagedThreadId();
    EXPECT_EQ(here, vt::Environment::CurrentManagedThreadId());
    int32_t other = 0;
    // The calling thread is still alive while the second one asks, so the ids must differ even if
    // ids of ended threads were reused. The join comes before other is read.
    std::thread([&] { other = vt::Environment::CurrentManagedThreadId(); }).join();
    EXPECT_NE(here, other);
}

TEST(EnvironmentProcessTests, SetRefusesNamesWithEquals) {
    EXPECT_THROW(vt::Environment::SetEnvironmentVariable("A=B", "x"), vt::ArgumentException);
}

} // namespace

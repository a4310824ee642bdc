#include "Chat/Workspace/Presentation/SecretMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::SecretMask;

const std::string Dots(SecretMask::Dots);

TEST(SecretMaskTest, KeysShowAsDotsThatDoNotTellTheirLength) {
    EXPECT_EQ(SecretMask::ApiKey(""), "");
    EXPECT_EQ(SecretMask::ApiKey("k"), Dots);
    EXPECT_EQ(SecretMask::ApiKey("sk-proj-0123456789abcdef0123456789abcdef"), Dots);
}

TEST(SecretMaskTest, ConnectionTextsKeepTheirUserAndHostButNotTheirPassword) {
    struct Case {
        std::string Text;
        std::string Shown;
    };
    for (const auto& c : std::vector<Case>{
             {"https://zozir.example:8443/api", "https://zozir.example:8443/api"},
             {"https://ana@zozir.example/api", "https://ana@zozir.example/api"},
             {"https://ana:s3cret@zozir.example/api", "https://ana:" + Dots + "@zozir.example/api"},
             {"postgres://ana:p@ss:w0rd@db:5432/chat?sslmode=require",
              "postgres://ana:" + Dots + "@db:5432/chat?sslmode=require"},
             {"a http://u:p@h and ftp://v:q@k", "a http://u:" + Dots + "@h and ftp://v:" + Dots + "@k"},
             {"Server=db;User Id=ana;Password=s3cret;Database=chat", "Server=db;User Id=ana;Password=" + Dots +
                                                                       ";Database=chat"},
             {"Host=db; PWD=s3cret", "Host=db; PWD=" + Dots},
             {"Server=db;OldPassword=x", "Server=db;OldPassword=x"},
             {"Password=;Server=db", "Password=;Server=db"},
             {"", ""}})
        EXPECT_EQ(SecretMask::ConnectionText(c.Text), c.Shown) << c.Text;
}

TEST(SecretMaskTest, JsonKeepsItsShapeAndDotsOutSecretMembersAndConnectionPasswords) {
    struct Case {
        std::string Text;
        std::string Shown;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"Theme": "dark", "FontScale": 1.1})", R"({"Theme": "dark", "FontScale": 1.1})"},
             {R"({"ApiKey": "sk-123", "api_key":"sk-456"})",
              "{\"ApiKey\": \"" + Dots + "\", \"api_key\":\"" + Dots + "\"}"},
             {R"({"Accounts": [{"BaseUrl": "https://ana:pw@h/v1", "clientSecret": "x", "Password": ""}]})",
              "{\"Accounts\": [{\"BaseUrl\": \"https://ana:" + Dots + "@h/v1\", \"clientSecret\": \"" + Dots +
                  "\", \"Password\": \"\"}]}"},
             {R"({"AccessToken": null, "MaxToolCalls": 50})", R"({"AccessToken": null, "MaxToolCalls": 50})"},
             {R"({"Note": "say \"Password=abc\" here"})", "{\"Note\": \"say \\\"Password=" + Dots + "\\\" here\"}"},
             {R"({"ApiKey": "sk-unclosed)", "{\"ApiKey\": \"" + Dots}})
        EXPECT_EQ(SecretMask::Json(c.Text), c.Shown) << c.Text;
    for (const char* name : {"ApiKey", "apiKey", "API_KEY", "Password", "ClientSecret", "RefreshToken", "Pwd"})
        EXPECT_TRUE(SecretMask::IsSecretName(name)) << name;
    for (const char* name : {"Theme", "BaseUrl", "DisplayName", "KeepLogsDays"})
        EXPECT_FALSE(SecretMask::IsSecretName(name)) << name;
}

} // namespace
} // namespace Vantrel::Chat::Testing

/*
 * Checks how Uri parses, normalises, resolves, compares and escapes text. Most tests walk a table
 * of inputs and expected results, with SCOPED_TRACE naming the row in any failure. Expected values
 * are in normalised form: scheme and host in lower case, default port dropped, dot segments
 * resolved and escapes made uniform. Bad input is reported in two ways, as an empty result from
 * TryCreate or as an exception from the constructor.
 */
#include "vt/exception.h"
#include "vt/uri.h"

#include <gtest/gtest.h>

namespace {

using vt::Uri;
using vt::UriKind;

// One input and what each accessor must return for it. A part that is absent is an empty string,
// not null.
struct PartsCase {
    const char* text;
    const char* scheme;
    const char* host;
    // It is -1 where the text gives no port and the scheme has no default, as for mailto and
    // custom; such a port still counts as default.
    int port;
    bool isDefaultPort;
    const char* authority;
    const char* userInfo;
    const char* path;
    // Includes its leading '?', as the fragment does its '#', so the parts can be joined as they
    // are.
    const char* query;
    const char* fragment;
    const char* absoluteUri;
};

TEST(UriTests, ParsesAbsoluteUrisIntoNormalisedParts) {
    // Escapes are made uniform without changing the meaning: %7e and %41 become '~' and 'A', but
    // %2f only turns into %2F, since a decoded '/' would split the segment. Spaces and non-ASCII
    // bytes go the other way and become escapes, while blanks around the whole text are trimmed.
    const PartsCase cases[] = {
        {"http://example.com", "http", "example.com", 80, true, "example.com", "", "/", "", "",
         "http://example.com/"},
        {"HTTPS://Example.COM:443/A/b?x=1#Top", "https", "example.com", 443, true, "example.com", "", "/A/b",
         "?x=1", "#Top", "https://example.com/A/b?x=1#Top"},
        {"http://user:pw@host:8080/p", "http", "host", 8080, false, "host:8080", "user:pw", "/p", "", "",
         "http://user:pw@host:8080/p"},
        {"http://h/a/./b/../c", "http", "h", 80, true, "h", "", "/a/c", "", "", "http://h/a/c"},
        {"http://h/%7euser/%41%2f", "http", "h", 80, true, "h", "", "/~user/A%2F", "", "",
         "http://h/~user/A%2F"},
        {"http://h/a b?q=c d", "http", "h", 80, true, "h", "", "/a%20b", "?q=c%20d", "",
         "http://h/a%20b?q=c%20d"},
        {"http://[::1]:5000/", "http", "[::1]", 5000, false, "[::1]:5000", "", "/", "", "",
         "http://[::1]:5000/"},
        {"https://h:80/", "https", "h", 80, false, "h:80", "", "/", "", "", "https://h:80/"},
        {"  http://h/x  ", "http", "h", 80, true, "h", "", "/x", "", "", "http://h/x"},
        {"mailto:someone@example.com", "mailto", "", -1, true, "", "", "someone@example.com", "", "",
         "mailto:someone@example.com"},
        {"custom://host/", "custom", "host", -1, true, "host", "", "/", "", "", "custom://host/"},
        {"http://h/caf\xC3\xA9", "http", "h", 80, true, "h", "", "/caf%C3%A9", "", "", "http://h/caf%C3%A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Uri uri(c.text);
        EXPECT_TRUE(uri.IsAbsoluteUri());
        EXPECT_EQ(uri.Scheme(), c.scheme);
        EXPECT_EQ(uri.Host(), c.host);
        EXPECT_EQ(uri.Port(), c.port);
        EXPECT_EQ(uri.IsDefaultPort(), c.isDefaultPort);
        EXPECT_EQ(uri.Authority(), c.authority);
        EXPECT_EQ(uri.UserInfo(), c.userInfo);
        EXPECT_EQ(uri.AbsolutePath(), c.path);
        EXPECT_EQ(uri.Query(), c.query);
        EXPECT_EQ(uri.Fragment(), c.fragment);
        // The query brings its own '?', so plain joining gives the right text whether or not there
        // is a query.
        EXPECT_EQ(uri.PathAndQuery(), std::string(c.path) + c.query);
        EXPECT_EQ(uri.AbsoluteUri(), c.absoluteUri);
    }
}

TEST(UriTests, TryCreateHonoursTheKind) {
    struct Case {
        const char* text;
        UriKind kind;
        bool ok;
        // Only looked at when ok is true; failing rows hold false as a filler.
        bool absolute;
    };
    // Relative refuses text that has a scheme, Absolute refuses text without one, and
    // RelativeOrAbsolute takes both and reports which it found. Empty text is a valid relative
    // reference but not an absolute URI. An empty host, a port that is out of range or not a
    // number, and a scheme that starts with a digit all fail.
    const Case cases[] = {
        {"http://h/", UriKind::Absolute, true, true},
        {"http://h/", UriKind::Relative, false, false},
        {"http://h/", UriKind::RelativeOrAbsolute, true, true},
        {"api/v1/x?y=1", UriKind::Relative, true, false},
        {"api/v1/x", UriKind::Absolute, false, false},
        {"api/v1/x", UriKind::RelativeOrAbsolute, true, false},
        // Scheme-less text, paths included, is never absolute.
        {"/home/x", UriKind::Absolute, false, false},
        {"/home/x", UriKind::RelativeOrAbsolute, true, false},
        {"example.com/x", UriKind::Absolute, false, false},
        {"", UriKind::Absolute, false, false},
        {"", UriKind::Relative, true, false},
        {"http:///x", UriKind::Absolute, false, false},
        {"http://h:99999/", UriKind::Absolute, false, false},
        {"http://h:12x/", UriKind::Absolute, false, false},
        {"1http://h/", UriKind::Absolute, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto uri = Uri::TryCreate(c.text, c.kind);
        // ASSERT ends the test on a mismatch; rows that are meant to fail simply skip the checks
        // below.
        ASSERT_EQ(uri.has_value(), c.ok);
        if (uri) {
            EXPECT_EQ(uri->IsAbsoluteUri(), c.absolute);
            // The text is kept as it was given, apart from the normalised form.
            EXPECT_EQ(uri->OriginalString(), c.text);
        }
    }
}

TEST(UriTests, ConstructorRejectsTextThatIsNotAnAbsoluteUri) {
    try {
        // With no kind given, the constructor accepts absolute URIs only.
        Uri uri("relative/path");
        FAIL() << "no exception";
    } catch (const vt::UriFormatException& e) {
        EXPECT_EQ(e.Message(), "Invalid URI: The format of the URI could not be determined.");
        EXPECT_EQ(e.TypeFullName(), "System.UriFormatException");
    }
    // Ports end at 65535, so this fails although the rest is well formed.
    EXPECT_THROW(Uri("http://h:70000/"), vt::UriFormatException);
    EXPECT_THROW(Uri(""), vt::UriFormatException);
}

TEST(UriTests, RelativeUriPartsAreNotAvailable) {
    // A relative URI can give back its text, but it has no parts: asking for them throws rather
    // than returning empty strings.
    Uri relative("a/b", UriKind::Relative);
    EXPECT_EQ(relative.ToString(), "a/b");
    EXPECT_THROW((void)relative.Host(), vt::InvalidOperationException);
    EXPECT_THROW((void)relative.AbsoluteUri(), vt::InvalidOperationException);
    // A base has to be absolute, or there is nothing to resolve against.
    EXPECT_THROW(Uri(relative, "x"), vt::ArgumentOutOfRangeException);
}

TEST(UriTests, ResolvesReferencesAgainstABase) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    };
    // Surplus ".." segments stop at the root. A reference of only a query keeps the path and
    // replaces the base's query, while "//other/x" keeps nothing but the scheme, so port 8443 goes
    // too. A reference with its own scheme ignores the base.
    const Case cases[] = {
        {"http://h/api/", "orders/7", "http://h/api/orders/7"},
        // Without a trailing '/', the base's last segment is replaced.
        {"http://h/api", "orders/7", "http://h/orders/7"},
        {"http://h/api/v1/", "/root", "http://h/root"},
        {"http://h/api/v1/", "../x", "http://h/api/x"},
        {"http://h/api/v1/", "../../../../x", "http://h/x"},
        {"http://h/a/b?q=1", "?r=2", "http://h/a/b?r=2"},
        {"http://h/a/b", "#f", "http://h/a/b#f"},
        {"http://h/a/b", "", "http://h/a/b"},
        {"https://h:8443/a/", "//other/x", "https://other/x"},
        {"http://h/a/", "https://elsewhere/y", "https://elsewhere/y"},
        {"http://h/a/", "b c", "http://h/a/b%20c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        Uri resolved(Uri(c.base), c.reference);
        EXPECT_EQ(resolved.AbsoluteUri(), c.expected);
        // The overload that takes a parsed reference must agree with the one that takes text,
        // including for "" and "#f".
        EXPECT_EQ(Uri(Uri(c.base), Uri(c.reference, UriKind::RelativeOrAbsolute)).AbsoluteUri(), c.expected);
    }
}

TEST(UriTests, RecognisesLoopbackHosts) {
    // The whole 127.x.x.x range counts, and so does ::1 written out in full. A name must match
    // entirely: "localhost.example" only begins with the right word.
    const std::pair<const char*, bool> cases[] = {
        {"http://localhost:5000/", true},
        {"http://LOCALHOST/", true},
        {"http://127.0.0.1/", true},
        {"http://127.1.2.3/", true},
        {"http://[::1]/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://128.0.0.1/", false},
        {"http://example.com/", false},
        {"http://localhost.example/", false},
    };
    for (const auto& [text, loopback] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Uri(text).IsLoopback(), loopback);
    }
}

TEST(UriTests, EqualityUsesTheNormalisedFormAndIgnoresTheFragment) {
    // Equal after normalising: case of scheme and host, the default port and the missing '/' all
    // drop out. Case in the path does matter, as the "/A" and "/a" pair shows.
    EXPECT_EQ(Uri("HTTP://Example.com:80"), Uri("http://example.com/"));
    EXPECT_EQ(Uri("http://h/a#x"), Uri("http://h/a#y"));
    EXPECT_EQ(Uri("http://h/%7E"), Uri("http://h/~"));
    EXPECT_NE(Uri("http://h/A"), Uri("http://h/a"));
    EXPECT_NE(Uri("http://h/a?x"), Uri("http://h/a"));
    // A relative URI is not equal to an absolute one, even where its text matches the last
    // segment.
    EXPECT_NE(Uri("a", UriKind::Relative), Uri("http://h/a"));
    EXPECT_EQ(Uri("a", UriKind::Relative), Uri("a", UriKind::Relative));
}

TEST(UriTests, ToStringShowsPrintableEscapesDecoded) {
    // The space and the accented letter are decoded for reading, but %2F and %25 stay: shown as
    // '/' and '%' they would read as different data.
    EXPECT_EQ(Uri("http://h/a%20b/caf%C3%A9?x=%2F%25").ToString(), "http://h/a b/caf\xC3\xA9?x=%2F%25");
    // FF cannot occur in UTF-8, so there is no character to show and the escape is left alone.
    EXPECT_EQ(Uri("http://h/bad%FF").ToString(), "http://h/bad%FF");
}

TEST(UriTests, EscapesAndUnescapesDataStrings) {
    // Letters, digits and "-._~" pass through. Everything else is escaped byte by byte in UTF-8,
    // so the accented letter becomes two escapes and the emoji four.
    const std::pair<const char*, const char*> escapes[] = {
        {"", ""},
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b&c=d/e?f#g", "a%20b%26c%3Dd%2Fe%3Ff%23g"},
        {"caf\xC3\xA9 \xF0\x9F\x9A\x9A", "caf%C3%A9%20%F0%9F%9A%9A"},
        {"100%", "100%25"},
    };
    for (const auto& [plain, escaped] : escapes) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Uri::EscapeDataString(plain), escaped);
        // Unescaping must restore the exact input, which works for "100%" because the '%' itself
        // was escaped.
        EXPECT_EQ(Uri::UnescapeDataString(escaped), plain);
    }
    // These run one way only, because escaping "%" would give "%25". Malformed escapes come back
    // unchanged instead of throwing, and good ones beside them are still decoded. A '+' stays a
    // plus, since reading it as a space belongs to form encoding.
    const std::pair<const char*, const char*> lenient[] = {
        {"%", "%"},
        {"%4", "%4"},
        {"%zz", "%zz"},
        {"%41%42", "AB"},
        {"%e9", "%e9"},               // a lone Latin-1 byte is not UTF-8
        {"%C3%A9%C3", "\xC3\xA9%C3"}, // a truncated sequence stays escaped
        {"%ED%A0%80", "%ED%A0%80"},   // an encoded surrogate is not valid UTF-8
        {"a+b", "a+b"},
    };
    // The pair is the other way round from the table above: escaped text first, then the result.
    for (const auto& [escaped, plain] : lenient) {
        SCOPED_TRACE(escaped);
        EXPECT_EQ(Uri::UnescapeDataString(escaped), plain);
    }
}

} // namespace

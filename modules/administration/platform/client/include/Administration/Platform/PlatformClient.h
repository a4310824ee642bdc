#pragma once

// The client of the platform HTTP API: its HTTP client (the address checked by the install's address
// rules before a token is ever attached, a time-out on every request), the typed response of requests
// that keep the status, and the requests the administration module makes. Every request takes the
// caller's cancellation.

#include "Administration/Platform/PlatformRecords.h"
#include "Identity/IAccessTokenSource.h"

#include "vt/cancellation.h"
#include "vt/exception.h"
#include "vt/collections.h"
#include "vt/http_client.h"
#include "vt/http_message.h"
#include "vt/http_status.h"
#include "vt/json_options.h"
#include "vt/task.h"
#include "vt/timespan.h"
#include "vt/type_name.h"
#include "vt/uri.h"

#include <memory>
#include <ostream>
#include <type_traits>
#include <typeinfo>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Administration::Platform {

template <class T = void> struct PlatformResponse;

// The answer of a request that keeps its status: the status, and the body as text in Error when the
// status is outside 2xx. A plain response equals only a plain response.
template <> struct PlatformResponse<void> {
    int32_t Status = 0;
    std::optional<std::string> Error;

    PlatformResponse() = default;
    PlatformResponse(int32_t status, std::optional<std::string> error) : Status(status), Error(std::move(error)) {}
    PlatformResponse(const PlatformResponse&) = default;
    PlatformResponse& operator=(const PlatformResponse&) = default;
    virtual ~PlatformResponse() = default;

    bool IsSuccess() const { return Status >= 200 && Status <= 299; }
    bool IsRefused() const { return Status == 401 || Status == 403; }
    friend bool operator==(const PlatformResponse& a, const PlatformResponse& b) {
        return typeid(a) == typeid(b) && a.Status == b.Status && a.Error == b.Error && a.SameValue(b);
    }
    // "PlatformResponse { Status = OK, Error = , IsSuccess = True, IsRefused = False }": the status by
    // its name (its number when it has none), an absent error as nothing.
    friend std::string ToString(const PlatformResponse& response) { return response.Members() + " }"; }
    friend std::ostream& operator<<(std::ostream& out, const PlatformResponse& response) {
        return out << ToString(response);
    }

protected:
    // The printed members up to the closing brace.
    std::string Members() const;
    // Whether the values of two responses of one type are equal; a plain response has none.
    virtual bool SameValue(const PlatformResponse&) const { return true; }
};

// The answer with the value read from a 2xx body: null for a JSON null body or an answer outside 2xx.
template <class T> struct PlatformResponse : PlatformResponse<void> {
    std::optional<T> Value;

    PlatformResponse() = default;
    PlatformResponse(int32_t status, std::optional<std::string> error, std::optional<T> value = std::nullopt)
        : PlatformResponse<void>(status, std::move(error)), Value(std::move(value)) {}

    friend bool operator==(const PlatformResponse& a, const PlatformResponse& b) {
        return a.Status == b.Status && a.Error == b.Error && a.Value == b.Value;
    }
    // The plain response's members, then ", Value = " and the value (nothing when absent).
    friend std::string ToString(const PlatformResponse& response) {
        std::string text = response.Members() + ", Value = ";
        if (response.Value) text += ToString(*response.Value);
        return text + " }";
    }
    friend std::ostream& operator<<(std::ostream& out, const PlatformResponse& response) {
        return out << ToString(response);
    }

protected:
    bool SameValue(const PlatformResponse<void>& other) const override {
        return Value == static_cast<const PlatformResponse&>(other).Value;
    }
};

// The JSON options of the platform API: web defaults (camel case, names matched ignoring case,
// numbers also from strings, nulls written, compact).
const vt::json::SerializerOptions& PlatformClientJson();

namespace detail {
template <class T> struct PlatformListOf {
    using Element = void;
};
template <class T> struct PlatformListOf<vt::ReadOnlyList<T>> {
    using Element = T;
};
template <class T, class A> struct PlatformListOf<std::vector<T, A>> {
    using Element = T;
};
// Whether a full name is one of the records the JSON set declares, and whether it declares a list of
// that record (the records the platform answers as a top-level JSON array).
bool IsPlatformRecordName(std::string_view fullName);
bool IsPlatformListName(std::string_view fullName);
[[noreturn]] void ThrowNotDeclared(std::string_view fullName);

// The JSON set declares the library's records, the lists of them that answers carry as top-level
// arrays, and lists and maps of strings; nothing else is read or written through it.
template <class T> bool DeclaredInPlatformClientJson() {
    using Element = typename PlatformListOf<T>::Element;
    if constexpr (std::is_same_v<T, vt::ReadOnlyList<std::string>> ||
                  std::is_same_v<T, std::vector<std::string>> ||
                  std::is_same_v<T, vt::ReadOnlyMap<std::string, std::string>> ||
                  std::is_same_v<T, vt::OrderedMap<std::string, std::string>>) {
        return true;
    } else if constexpr (!std::is_void_v<Element>) {
        if constexpr (vt::HasTypeName<Element>) return IsPlatformListName(vt::TypeName<Element>());
        return false;
    } else if constexpr (vt::HasTypeName<T>) {
        return IsPlatformRecordName(vt::TypeName<T>());
    } else {
        return false;
    }
}
} // namespace detail

// The JSON options with which T is read and written, once T is declared in the set; any other type
// fails with NotSupportedException naming it, so a record added without its declaration is found on
// its first use rather than read with guessed rules.
template <class T> const vt::json::SerializerOptions& PlatformClientJsonInfo() {
    if (!detail::DeclaredInPlatformClientJson<T>()) {
        if constexpr (vt::HasTypeName<T>) {
            detail::ThrowNotDeclared(vt::TypeName<T>());
        } else {
            detail::ThrowNotDeclared(typeid(T).name());
        }
    }
    return PlatformClientJson();
}

// A call that was not sent because the signed-in user's token could not be renewed; the message is the
// sentence that says so and why. No 401 of the platform: the platform was never asked.
class SignInNotRenewedException final : public vt::InvalidOperationException {
public:
    using vt::InvalidOperationException::InvalidOperationException;
};

class PlatformHttp final {
public:
    PlatformHttp() = delete;
    static constexpr vt::TimeSpan DefaultTimeout = vt::TimeSpan(30 * vt::TimeSpan::TicksPerSecond);
    // The platform address as a base address ("/" appended), or the sentence saying why it cannot
    // be used: https anywhere, plain http only to this machine, no query or fragment.
    static std::optional<std::string> Refusal(std::string_view address);
    // A client on that base address whose requests carry the user's token when tokens are given, and
    // end after the time-out. An address the rules refuse throws ArgumentException with the sentence,
    // before any token is asked for.
    static std::shared_ptr<vt::http::HttpClient>
    Create(std::string_view address, std::shared_ptr<Identity::IAccessTokenSource> tokens = nullptr,
           vt::TimeSpan timeout = DefaultTimeout,
           std::shared_ptr<vt::http::HttpMessageHandler> network = nullptr);
    static vt::Uri BaseAddress(std::string_view address);
};

class PlatformAnswers final {
public:
    PlatformAnswers() = delete;
    // The status, and the body read as T (2xx) or as text (otherwise).
    template <class T>
    static vt::Task<PlatformResponse<T>> Read(std::shared_ptr<vt::http::HttpResponseMessage> response,
                                              vt::CancellationToken cancellation);
    // The body of a 2xx answer read as T; a JSON null reads as none.
    template <class T> static std::optional<T> Parse(const std::string& body);
};

class PlatformClientJsonExtensions final {
public:
    PlatformClientJsonExtensions() = delete;
    // The content's body read as T through the JSON set; none for a JSON null body. A null content
    // throws ArgumentNullException ("content").
    template <class T>
    static vt::Task<std::optional<T>> ReadFromJsonAsync(std::shared_ptr<vt::http::HttpContent> content,
                                                        vt::CancellationToken cancellation = {});
};

class MakerClient {
public:
    using HealthView = MakerClientHealthView;
    using ExportedChangesetView = MakerClientExportedChangesetView;

    explicit MakerClient(std::shared_ptr<vt::http::HttpClient> http);
    // GET "me", whatever the status.
    vt::Task<PlatformResponse<MeView>> GetMeWithStatusAsync(vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<vt::http::HttpClient> m_http;
};

class SecurityAdminClient {
public:
    explicit SecurityAdminClient(std::shared_ptr<vt::http::HttpClient> http);
    // GET "environments"; a status outside 2xx throws HttpRequestException with the status.
    vt::Task<vt::ReadOnlyList<EnvironmentSummary>>
    ListEnvironmentsAsync(vt::CancellationToken cancellation = {});
    // PUT "security/config" with the switch.
    vt::Task<void> SetEnforcementAsync(bool enforcement, vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<vt::http::HttpClient> m_http;
};

// The platform's environment directory; no request of this system reaches it, its row is a record of
// the JSON set.
class PlatformEnvironmentDirectory final {
public:
    using Row = PlatformEnvironmentDirectoryRow;
    PlatformEnvironmentDirectory() = delete;
};

// A person's access to an install as the platform answers it; no request of this system asks for it,
// its answer is a record of the JSON set.
class PlatformInstallAccess final {
public:
    using Answer = PlatformInstallAccessAnswer;
    PlatformInstallAccess() = delete;
};

} // namespace Vantrel::Administration::Platform

#include "vt/exception.h"
#include "vt/http_content.h"
#include "vt/json_bind.h"

namespace Vantrel::Administration::Platform {

template <class T> std::optional<T> PlatformAnswers::Parse(const std::string& body) {
    return vt::json::Deserialize<std::optional<T>>(body, PlatformClientJsonInfo<T>());
}

template <class T>
vt::Task<std::optional<T>>
PlatformClientJsonExtensions::ReadFromJsonAsync(std::shared_ptr<vt::http::HttpContent> content,
                                                vt::CancellationToken cancellation) {
    vt::ArgumentException::ThrowIfNull(content, "content");
    const auto& options = PlatformClientJsonInfo<T>();
    auto body = co_await content->ReadAsStringAsync(cancellation);
    co_return vt::json::Deserialize<std::optional<T>>(body, options);
}

template <class T>
vt::Task<PlatformResponse<T>> PlatformAnswers::Read(std::shared_ptr<vt::http::HttpResponseMessage> response,
                                                    vt::CancellationToken cancellation) {
    PlatformResponse<T> answer(static_cast<int32_t>(response->StatusCode()), std::nullopt);
    std::string body;
    if (response->Content()) body = co_await response->Content()->ReadAsStringAsync(cancellation);
    if (answer.IsSuccess()) {
        answer.Value = Parse<T>(body);
    } else {
        answer.Error = std::move(body);
    }
    co_return answer;
}

} // namespace Vantrel::Administration::Platform

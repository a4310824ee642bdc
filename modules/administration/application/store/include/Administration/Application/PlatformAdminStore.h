#pragma once

// The platform seams answered from the platform HTTP API. Refusals, transport failures, the
// time-out and unreadable answers come back as answers with one sentence; only the caller's own
// cancellation ends an operation without one. Every request carries the caller's cancellation, and
// the HTTP client's time-out bounds each of them.

#include "Administration/Application/AdministrationSeams.h"
#include "Administration/Platform/PlatformClient.h"

#include "vt/http_client.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Vantrel::Administration::Application {

class PlatformAdminStore final : public IPlatformSeams {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.PlatformAdminStore";
    // A null client: ArgumentNullException ("http").
    explicit PlatformAdminStore(std::shared_ptr<vt::http::HttpClient> http);

    vt::Task<PlatformAnswer<AdministrationEdition>>
    ReadEditionAsync(vt::CancellationToken cancellation) override;
    vt::Task<PlatformAnswer<std::optional<SignedInAccount>>>
    ReadAccountAsync(vt::CancellationToken cancellation) override;
    std::optional<std::string> BaseAddress() const override;
    vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>>
    ListAsync(vt::CancellationToken cancellation) override;
    vt::Task<PlatformAnswer<std::optional<SecurityState>>>
    ReadAsync(vt::CancellationToken cancellation) override;
    vt::Task<PlatformAnswer<Done>> SetEnforcementAsync(bool on, vt::CancellationToken cancellation) override;
    vt::Task<PlatformAnswer<std::optional<GraphConsent>>>
    ReadGraphConsentAsync(vt::CancellationToken cancellation) override;

    // "Development" → Dev, "Staging" → Stg, "Sandbox" → Uat, "Production" → Prod, else Unknown.
    static EnvironmentType TypeOf(const std::optional<std::string>& type);
    // The sentence for a request that got no answer, by the failure's kind.
    static std::string NoAnswer(const vt::HttpRequestException& failure);

private:
    std::shared_ptr<vt::http::HttpClient> m_http;
    Platform::MakerClient m_maker;
    Platform::SecurityAdminClient m_security;
};

} // namespace Vantrel::Administration::Application

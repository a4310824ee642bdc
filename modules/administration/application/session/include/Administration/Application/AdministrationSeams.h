#pragma once

// The seams through which the host gives the administration module a platform, a sign-in, an
// environment memory and health sources, each with a null implementation so that the module
// composes and explains itself without any of them.

#include "Administration/Application/AdministrationRecords.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Administration::Application {

class IPlatformStatus {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.IPlatformStatus";
    virtual ~IPlatformStatus() = default;
    virtual vt::Task<PlatformAnswer<AdministrationEdition>>
    ReadEditionAsync(vt::CancellationToken cancellation) = 0;
    virtual vt::Task<PlatformAnswer<std::optional<SignedInAccount>>>
    ReadAccountAsync(vt::CancellationToken cancellation) = 0;
    // The platform's base address as absolute text; none when no platform is bound.
    virtual std::optional<std::string> BaseAddress() const = 0;
};

class IEnvironmentAdmin {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.IEnvironmentAdmin";
    virtual ~IEnvironmentAdmin() = default;
    virtual vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>>
    ListAsync(vt::CancellationToken cancellation) = 0;
};

class ISecurityAdmin {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.ISecurityAdmin";
    virtual ~ISecurityAdmin() = default;
    virtual vt::Task<PlatformAnswer<std::optional<SecurityState>>>
    ReadAsync(vt::CancellationToken cancellation) = 0;
    virtual vt::Task<PlatformAnswer<Done>> SetEnforcementAsync(bool on,
                                                               vt::CancellationToken cancellation) = 0;
    virtual vt::Task<PlatformAnswer<std::optional<GraphConsent>>>
    ReadGraphConsentAsync(vt::CancellationToken cancellation) = 0;
};

// Registered for the host; no operation is used yet.
#define VANTREL_ADMINISTRATION_EMPTY_SEAM(Name)                                                              \
    class Name {                                                                                             \
    public:                                                                                                  \
        static constexpr std::string_view FullName = "Vantrel.Administration.Application." #Name;            \
        virtual ~Name() = default;                                                                           \
    };
VANTREL_ADMINISTRATION_EMPTY_SEAM(IAdminDirectory)
VANTREL_ADMINISTRATION_EMPTY_SEAM(IApiKeys)
VANTREL_ADMINISTRATION_EMPTY_SEAM(ICompanyProfile)
VANTREL_ADMINISTRATION_EMPTY_SEAM(IAccessGroupsAdmin)
VANTREL_ADMINISTRATION_EMPTY_SEAM(IAdminNotifier)
#undef VANTREL_ADMINISTRATION_EMPTY_SEAM

class ISignIn {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.ISignIn";
    virtual ~ISignIn() = default;
    virtual bool CanSignIn() const = 0;
    virtual vt::Task<void> SignInAsync(vt::CancellationToken cancellation) = 0;

    // Raised, on whichever thread learnt it, when the account signed in stops being signed in while
    // the program runs (a sign-out, a withdrawn grant, a renewal that ended the session).
    vt::Event<> SignedOut;
};

class IEnvironmentMemory {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.IEnvironmentMemory";
    virtual ~IEnvironmentMemory() = default;
    virtual std::optional<std::string> Recall() const = 0;
    virtual void Remember(std::string_view id) = 0;
};

class IHealthSource {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.IHealthSource";
    virtual ~IHealthSource() = default;
    virtual std::vector<std::string> Bound() const = 0;
};

// Every seam a platform answers, in one: what an install without a platform and the platform store
// each implement whole.
class IPlatformSeams : public IPlatformStatus,
                       public IEnvironmentAdmin,
                       public ISecurityAdmin,
                       public IAdminDirectory,
                       public IApiKeys,
                       public ICompanyProfile,
                       public IAccessGroupsAdmin {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.IPlatformSeams";
};

// An install without a platform: every read and write answers at once, without a request.
class NoPlatform final : public IPlatformSeams {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.NoPlatform";
    static constexpr std::string_view Sentence =
        "No platform is bound to this install. Set the platform URL in Settings.";

    vt::Task<PlatformAnswer<AdministrationEdition>> ReadEditionAsync(vt::CancellationToken) override;
    vt::Task<PlatformAnswer<std::optional<SignedInAccount>>> ReadAccountAsync(vt::CancellationToken) override;
    std::optional<std::string> BaseAddress() const override { return std::nullopt; }
    vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>> ListAsync(vt::CancellationToken) override;
    vt::Task<PlatformAnswer<std::optional<SecurityState>>> ReadAsync(vt::CancellationToken) override;
    vt::Task<PlatformAnswer<Done>> SetEnforcementAsync(bool, vt::CancellationToken) override;
    vt::Task<PlatformAnswer<std::optional<GraphConsent>>>
        ReadGraphConsentAsync(vt::CancellationToken) override;
};

class NoSignIn final : public ISignIn {
public:
    bool CanSignIn() const override { return false; }
    vt::Task<void> SignInAsync(vt::CancellationToken) override { return vt::Task<void>::CompletedTask(); }
};

class NoEnvironmentMemory final : public IEnvironmentMemory {
public:
    std::optional<std::string> Recall() const override { return std::nullopt; }
    void Remember(std::string_view) override {}
};

class NoHealthSource final : public IHealthSource {
public:
    std::vector<std::string> Bound() const override { return {}; }
};

class NoAdminNotifier final : public IAdminNotifier {};

} // namespace Vantrel::Administration::Application

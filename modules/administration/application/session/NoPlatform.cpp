/*
 * Gives each platform read and write one and the same Unreachable answer, in a task that is
 * already complete, so nothing is sent and the cancellation token goes unread.
 */
#include "Administration/Application/AdministrationSeams.h"

namespace Vantrel::Administration::Application {

namespace {
// T has to be named at the call, since no argument carries it. The answer's value is T{}, so an
// empty list here means "not reached", not "no environments".
template <class T> vt::Task<PlatformAnswer<T>> Unbound() {
    return vt::Task<PlatformAnswer<T>>::FromResult(
        PlatformAnswer<T>::Unreachable(std::string(NoPlatform::Sentence)));
}
} // namespace

vt::Task<PlatformAnswer<AdministrationEdition>> NoPlatform::ReadEditionAsync(vt::CancellationToken) {
    return Unbound<AdministrationEdition>();
}
vt::Task<PlatformAnswer<std::optional<SignedInAccount>>> NoPlatform::ReadAccountAsync(vt::CancellationToken) {
    return Unbound<std::optional<SignedInAccount>>();
}
vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>> NoPlatform::ListAsync(vt::CancellationToken) {
    return Unbound<vt::ReadOnlyList<AdminEnvironment>>();
}
vt::Task<PlatformAnswer<std::optional<SecurityState>>> NoPlatform::ReadAsync(vt::CancellationToken) {
    return Unbound<std::optional<SecurityState>>();
}
// The requested setting is dropped, and the caller sees Unreachable instead of Done.
vt::Task<PlatformAnswer<Done>> NoPlatform::SetEnforcementAsync(bool, vt::CancellationToken) {
    return Unbound<Done>();
}
vt::Task<PlatformAnswer<std::optional<GraphConsent>>>
NoPlatform::ReadGraphConsentAsync(vt::CancellationToken) {
    return Unbound<std::optional<GraphConsent>>();
}

} // namespace Vantrel::Administration::Application

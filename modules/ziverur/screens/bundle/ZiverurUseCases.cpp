#include "Ziverur/Presentation/ZiverurUseCases.h"

#include "Ziverur/Application/ZiverurServiceNames.h"

#include "Markup/ControlRegistry.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/value.h"

#include <utility>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

// A port member is whatever the container has registered for it, or null.
template <class T> std::shared_ptr<T> Member(vt::IServiceProvider& services) {
    return services.GetService<T>();
}

// The status line is no port: it is built here over its three sources, asked for in this order, and
// built even when none of them is registered.
template <> std::shared_ptr<ZiverurStatusLine> Member<ZiverurStatusLine>(vt::IServiceProvider& services) {
    auto status = services.GetService<IOperationsStatus>();
    auto yards = services.GetService<YardSelection>();
    auto ledger = services.GetService<IPostingLedger>();
    return std::make_shared<ZiverurStatusLine>(std::move(status), std::move(yards), std::move(ledger));
}

} // namespace

ZiverurUseCases ZiverurUseCases::FromServices(vt::IServiceProvider& services) {
    // In member order, so the board ports are asked for a second time for their second members.
    ZiverurUseCases bundle;
#define VANTREL_ZIVERUR_USE_CASES_RESOLVE(Type, Name) bundle.Name = Member<Type>(services);
    VANTREL_ZIVERUR_USE_CASES(VANTREL_ZIVERUR_USE_CASES_RESOLVE)
#undef VANTREL_ZIVERUR_USE_CASES_RESOLVE
    bundle.Contracts =
        services.GetKeyedService<Markup::CarriedContracts>(Presentation::ZiverurContracts::ServiceKey);
    bundle.Controls = services.GetService<Markup::ControlRegistry>();
    return bundle;
}

bool operator==(const ZiverurUseCases& a, const ZiverurUseCases& b) {
#define VANTREL_ZIVERUR_USE_CASES_EQUAL(Type, Name)                                                          \
    if (a.Name != b.Name) return false;
    VANTREL_ZIVERUR_USE_CASES(VANTREL_ZIVERUR_USE_CASES_EQUAL)
#undef VANTREL_ZIVERUR_USE_CASES_EQUAL
    return true;
}

std::size_t GetHashCode(const ZiverurUseCases& bundle) {
    std::size_t seed = 0;
#define VANTREL_ZIVERUR_USE_CASES_HASH(Type, Name)                                                           \
    seed = vt::detail::HashCombine(seed, vt::ValueHash(bundle.Name));
    VANTREL_ZIVERUR_USE_CASES(VANTREL_ZIVERUR_USE_CASES_HASH)
#undef VANTREL_ZIVERUR_USE_CASES_HASH
    return seed;
}

std::string ToString(const ZiverurUseCases& bundle) {
    std::string text = "ZiverurUseCases {";
    const char* separator = " ";
#define VANTREL_ZIVERUR_USE_CASES_TEXT(Type, Name)                                                           \
    text += separator;                                                                                       \
    text += #Name " = ";                                                                                     \
    text += vt::ValueText(bundle.Name);                                                                      \
    separator = ", ";
    VANTREL_ZIVERUR_USE_CASES(VANTREL_ZIVERUR_USE_CASES_TEXT)
#undef VANTREL_ZIVERUR_USE_CASES_TEXT
    text += " }";
    return text;
}

std::ostream& operator<<(std::ostream& stream, const ZiverurUseCases& bundle) {
    return stream << ToString(bundle);
}

} // namespace Vantrel::Ziverur::Presentation

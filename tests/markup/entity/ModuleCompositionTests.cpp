// A module resolvable as itself: the one module of its type among the host's modules, whatever other
// modules stand beside it, and a refusal naming the fault when there are two or none.

#include "Markup/Entity/ModuleComposition.h"

#include "vt/exception.h"
#include "vt/services.h"
#include "vt/type_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ModuleCompositionTestTypes {

class IHosted {
public:
    virtual ~IHosted() = default;
};
class Probe final : public IHosted {};
class Other final : public IHosted {};

} // namespace ModuleCompositionTestTypes

VT_TYPE_NAME(ModuleCompositionTestTypes::IHosted)
VT_TYPE_NAME(ModuleCompositionTestTypes::Probe)
VT_TYPE_NAME(ModuleCompositionTestTypes::Other)

namespace {

using namespace ModuleCompositionTestTypes;

struct Case {
    const char* Name;
    int Probes;
    int Others;
    const char* Refusal; // none when the probe resolves
};

TEST(ModuleComposition, TheModuleResolvesAsItselfOnlyWhenExactlyOneIsRegistered) {
    const Case cases[] = {{"one", 1, 0, nullptr},
                          {"one beside others", 1, 2, nullptr},
                          {"none", 0, 0, "No probe is registered."},
                          {"only others", 0, 1, "No probe is registered."},
                          {"two", 2, 1, "Two probes are registered."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        vt::ServiceCollection services;
        std::shared_ptr<Probe> registered;
        for (int i = 0; i < c.Others; ++i)
            services.AddSingleton<IHosted>(std::make_shared<Other>());
        for (int i = 0; i < c.Probes; ++i) {
            registered = std::make_shared<Probe>();
            services.AddSingleton<IHosted>(registered);
        }
        Vantrel::Markup::AddModuleAsItself<IHosted, Probe>(services, "Two probes are registered.",
                                                           "No probe is registered.");
        auto provider = services.BuildServiceProvider();
        if (!c.Refusal) {
            EXPECT_EQ(provider->GetRequiredService<Probe>(), registered);
            // The same instance every time: it is registered once, as a singleton.
            EXPECT_EQ(provider->GetRequiredService<Probe>(), provider->GetRequiredService<Probe>());
            continue;
        }
        try {
            provider->GetRequiredService<Probe>();
            ADD_FAILURE() << "resolved";
        } catch (const vt::InvalidOperationException& e) {
            EXPECT_EQ(e.Message(), c.Refusal);
        }
    }
}

} // namespace

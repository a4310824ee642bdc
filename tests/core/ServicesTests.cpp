/*
 * Exercises the service container: a ServiceCollection gathers registrations, BuildServiceProvider
 * turns them into a provider, and the provider makes, keeps and disposes the services. The tests
 * cover which registration wins, the singleton, scoped and transient lifetimes, keyed lookup,
 * cycles, disposal and first use from many threads. Factories receive the provider, so they can
 * ask it for further services, which is how a cycle can arise. The small types at the top are
 * named through VT_TYPE_NAME, and error messages show those names with a dot.
 */
#include "vt/disposable.h"
#include "vt/exception.h"
#include "vt/services.h"

#include <gtest/gtest.h>

#include <thread>

namespace ServicesTestTypes {

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};

class Greeter final : public IGreeter, public vt::IDisposable {
public:
    explicit Greeter(std::string text, std::vector<std::string>* disposed = nullptr)
        : m_text(std::move(text)), m_disposed(disposed) {}
    std::string Greet() const override { return m_text; }
    // A second call would add the text again, so the recorded list also shows whether an object
    // was disposed more than once.
    void Dispose() override {
        if (m_disposed) m_disposed->push_back(m_text);
    }

private:
    std::string m_text;
    // Not owned and possibly null. The vector must live longer than the last call of Dispose.
    std::vector<std::string>* m_disposed;
};

// Egg and Chicken point to each other; the forward declaration is enough because a shared_ptr
// member may name an incomplete type.
struct Chicken;
struct Egg {
    std::shared_ptr<Chicken> From;
};
struct Chicken {
    std::shared_ptr<Egg> From;
};
// A service that keeps the provider it was made by.
struct Keeper {
    // This is a strong reference: once the provider keeps the Keeper too, neither is freed until
    // one lets go.
    std::shared_ptr<vt::IServiceProvider> Provider;
};

} // namespace ServicesTestTypes

VT_TYPE_NAME(ServicesTestTypes::IGreeter)
VT_TYPE_NAME(ServicesTestTypes::Greeter)
VT_TYPE_NAME(ServicesTestTypes::Egg)
VT_TYPE_NAME(ServicesTestTypes::Chicken)
VT_TYPE_NAME(ServicesTestTypes::Keeper)

namespace {

using namespace ServicesTestTypes;

TEST(ServicesTests, LastRegistrationWinsAndAllAreEnumerable) {
    vt::ServiceCollection services;
    services.AddSingleton<IGreeter>(std::make_shared<Greeter>("first"));
    services.AddSingleton<IGreeter>(
        [](vt::IServiceProvider&) { return std::make_shared<Greeter>("second"); });
    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetRequiredService<IGreeter>()->Greet(), "second");
    auto all = provider->GetServices<IGreeter>();
    ASSERT_EQ(all.size(), 2u);
    // GetServices returns the services in the order of registration, while a single lookup takes
    // the last one.
    EXPECT_EQ(all[0]->Greet(), "first");
    EXPECT_EQ(all[1], provider->GetService<IGreeter>()); // the singleton is made once
}

TEST(ServicesTests, MissingServicesAndNullsAreRefusedWithSentences) {
    vt::ServiceCollection services;
    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetService<IGreeter>(), nullptr);
    try {
        provider->GetRequiredService<IGreeter>();
        FAIL();
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "No service for type 'ServicesTestTypes.IGreeter' has been registered.");
    }
    try {
        // A null instance is refused at registration, before any provider is built.
        services.AddSingleton<IGreeter>(std::shared_ptr<IGreeter>());
        FAIL();
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "implementationInstance");
    }
}

TEST(ServicesTests, LifetimesAndKeys) {
    vt::ServiceCollection services;
    int made = 0;
    services.AddTransient<IGreeter>([&](vt::IServiceProvider&) {
        ++made;
        return std::make_shared<Greeter>("t");
    });
    services.AddScoped<Egg>([](vt::IServiceProvider&) { return std::make_shared<Egg>(); });
    services.AddKeyedSingleton<IGreeter>("north", std::make_shared<Greeter>("north"));
    services.TryAddSingleton<Egg>([](vt::IServiceProvider&) { return std::make_shared<Egg>(); }); // ignored
    auto provider = services.BuildServiceProvider();

    // A transient is made anew for each lookup, hence two different pointers and a count of 2. The
    // keyed "north" was registered later but does not answer a lookup without a key.
    EXPECT_NE(provider->GetService<IGreeter>(), provider->GetService<IGreeter>());
    EXPECT_EQ(made, 2);
    EXPECT_EQ(provider->GetRequiredKeyedService<IGreeter>("north")->Greet(), "north");
    EXPECT_EQ(provider->GetKeyedService<IGreeter>("south"), nullptr);
    // The scoped Egg was registered first, so TryAdd added nothing, although it asked for another
    // lifetime.
    EXPECT_EQ(provider->GetServices<Egg>().size(), 1u);

    // Within one scope the Egg is made once and reused; the other scope makes its own.
    auto scopeA = provider->CreateScope();
    auto scopeB = provider->CreateScope();
    auto eggA = scopeA->ServiceProvider().GetService<Egg>();
    EXPECT_EQ(eggA, scopeA->ServiceProvider().GetService<Egg>());
    EXPECT_NE(eggA, scopeB->ServiceProvider().GetService<Egg>());
}

TEST(ServicesTests, CyclesFailWithASentence) {
    vt::ServiceCollection services;
    // Asking for Egg runs this factory, which asks for Chicken, whose factory asks for Egg again
    // while it is still being made. The provider must notice this instead of recursing without
    // end, and its message names Egg.
    services.AddSingleton<Egg>(
        [](vt::IServiceProvider& p) { return std::make_shared<Egg>(Egg{p.GetService<Chicken>()}); });
    services.AddSingleton<Chicken>(
        [](vt::IServiceProvider& p) { return std::make_shared<Chicken>(Chicken{p.GetService<Egg>()}); });
    auto provider = services.BuildServiceProvider();
    try {
        provider->GetService<Egg>();
        FAIL();
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(),
                  "A circular dependency was detected for the service of type 'ServicesTestTypes.Egg'.");
    }
}

TEST(ServicesTests, DisposesWhatItMadeNewestFirstButNotRegisteredInstances) {
    // The factories and greeters keep the address of this list. It is declared before the provider
    // and so is destroyed after it.
    std::vector<std::string> disposed;
    vt::ServiceCollection services;
    services.AddSingleton<IGreeter>(std::make_shared<Greeter>("instance", &disposed));
    services.AddSingleton<Greeter>(
        [&](vt::IServiceProvider&) { return std::make_shared<Greeter>("made-1", &disposed); });
    services.AddKeyedSingleton<IGreeter>(
        "k", [&](vt::IServiceProvider&) { return std::make_shared<Greeter>("made-2", &disposed); });
    auto provider = services.BuildServiceProvider();
    // The order of the lookups decides the order of creation: made-1, then made-2. Disposal runs
    // the other way, and "instance" is left out because the provider did not make it.
    provider->GetService<IGreeter>();
    provider->GetService<Greeter>();
    provider->GetKeyedService<IGreeter>("k");
    provider->Dispose();
    // The second Dispose must change nothing; otherwise the names would appear twice.
    provider->Dispose();
    EXPECT_EQ(disposed, (std::vector<std::string>{"made-2", "made-1"}));
    EXPECT_THROW(provider->GetService<IGreeter>(), vt::ObjectDisposedException);
}

TEST(ServicesTests, ADisposedProviderLetsGoOfWhatItMadeThoughAServiceStillHoldsIt) {
    // Before the provider is disposed, it and the keeper keep each other.
    vt::ServiceCollection services;
    std::shared_ptr<vt::ServiceProvider> provider;
    // The factory captures the variable by reference because the provider does not exist yet. It
    // is read when the Keeper is made, after the assignment below.
    services.AddSingleton<Keeper>([&](vt::IServiceProvider&) { return std::make_shared<Keeper>(Keeper{provider}); });
    services.AddScoped<Egg>([](vt::IServiceProvider&) { return std::make_shared<Egg>(); });
    provider = services.BuildServiceProvider();
    // Weak pointers let the test watch the objects without keeping them alive itself.
    std::weak_ptr<Keeper> keeper = provider->GetService<Keeper>();
    std::weak_ptr<vt::ServiceProvider> held = provider;
    auto scope = provider->CreateScope();
    std::weak_ptr<Egg> egg = scope->ServiceProvider().GetService<Egg>();
    // The test gives up its own handle, but the Keeper still holds the provider and the provider
    // the Keeper, so both live on.
    provider.reset();
    ASSERT_FALSE(keeper.expired());
    scope->Dispose();
    EXPECT_TRUE(egg.expired());

    // lock gives a temporary strong pointer that lasts to the end of the statement. It keeps the
    // provider alive while its own Dispose drops the Keeper, which holds the other reference.
    held.lock()->Dispose();
    EXPECT_TRUE(keeper.expired());
    EXPECT_TRUE(held.expired()) << "the provider went with the service that held it";
}

TEST(ServicesTests, SingletonsAreMadeOnceAcrossThreads) {
    vt::ServiceCollection services;
    std::atomic<int> made{0};
    services.AddSingleton<Egg>([&](vt::IServiceProvider&) {
        ++made;
        return std::make_shared<Egg>();
    });
    auto provider = services.BuildServiceProvider();
    std::vector<std::thread> threads;
    // The vector gets its full size in advance, so each thread writes only its own slot and no
    // lock is needed. The slots are read after the joins.
    std::vector<std::shared_ptr<Egg>> seen(16);
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] { seen[i] = provider->GetService<Egg>(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(made.load(), 1);
    for (const auto& egg : seen)
        EXPECT_EQ(egg, seen[0]);
}

} // namespace

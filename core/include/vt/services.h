#pragma once

// The service container: modules register singletons, scoped and transient services as instances or
// factories; the program resolves them by type (and optionally by key). No constructor injection by
// reflection: every registration says how to make its object.

#include "vt/disposable.h"
#include "vt/type_name.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace vt {

enum class ServiceLifetime : int32_t { Singleton = 0, Scoped = 1, Transient = 2 };

class IServiceProvider;

// One registration. The object is held type-erased; `ServiceType` says what it was registered as.
struct ServiceDescriptor {
    std::type_index ServiceType = typeid(void);
    std::string ServiceTypeName;
    std::type_index ImplementationType = typeid(void);
    ServiceLifetime Lifetime = ServiceLifetime::Singleton;
    std::shared_ptr<void> Instance;
    std::function<std::shared_ptr<void>(IServiceProvider&)> Factory;
    std::optional<std::string> ServiceKey;
    // Finds the IDisposable inside an object the container made (null when it is not one).
    std::function<IDisposable*(void*)> AsDisposable;
    bool IsKeyedService() const { return ServiceKey.has_value(); }
};

class IServiceProvider {
public:
    virtual ~IServiceProvider() = default;

    // The last registration of T, or null.
    template <class T> std::shared_ptr<T> GetService() { return Cast<T>(Resolve(typeid(T), nullptr)); }
    // The last registration of T; InvalidOperationException when there is none.
    template <class T> std::shared_ptr<T> GetRequiredService() {
        auto service = GetService<T>();
        if (!service) ThrowNotRegistered(TypeName<T>(), nullptr);
        return service;
    }
    // Every registration of T, in registration order.
    template <class T> std::vector<std::shared_ptr<T>> GetServices() {
        std::vector<std::shared_ptr<T>> services;
        for (auto& service : ResolveAll(typeid(T), nullptr))
            services.push_back(Cast<T>(std::move(service)));
        return services;
    }
    template <class T> std::shared_ptr<T> GetKeyedService(std::string_view key) {
        std::string k(key);
        return Cast<T>(Resolve(typeid(T), &k));
    }
    template <class T> std::shared_ptr<T> GetRequiredKeyedService(std::string_view key) {
        auto service = GetKeyedService<T>(key);
        if (!service) {
            std::string k(key);
            ThrowNotRegistered(TypeName<T>(), &k);
        }
        return service;
    }
    template <class T> std::vector<std::shared_ptr<T>> GetKeyedServices(std::string_view key) {
        std::string k(key);
        std::vector<std::shared_ptr<T>> services;
        for (auto& service : ResolveAll(typeid(T), &k))
            services.push_back(Cast<T>(std::move(service)));
        return services;
    }

protected:
    virtual std::shared_ptr<void> Resolve(std::type_index type, const std::string* key) = 0;
    virtual std::vector<std::shared_ptr<void>> ResolveAll(std::type_index type, const std::string* key) = 0;
    [[noreturn]] static void ThrowNotRegistered(std::string_view typeName, const std::string* key);

private:
    template <class T> static std::shared_ptr<T> Cast(std::shared_ptr<void> p) {
        return std::static_pointer_cast<T>(std::move(p));
    }
};

class ServiceProvider;

class ServiceCollection {
public:
    template <class T> ServiceCollection& AddSingleton(std::shared_ptr<T> instance) {
        ArgumentNullCheck(instance != nullptr, "implementationInstance");
        auto d = Describe<T>(ServiceLifetime::Singleton, nullptr);
        d.Instance = std::move(instance);
        return Add(std::move(d));
    }
    template <class T, class F>
    requires std::is_invocable_v<F, IServiceProvider&> ServiceCollection& AddSingleton(F factory) {
        return AddFactory<T>(ServiceLifetime::Singleton, nullptr, std::move(factory));
    }
    template <class T, class F> ServiceCollection& AddScoped(F factory) {
        return AddFactory<T>(ServiceLifetime::Scoped, nullptr, std::move(factory));
    }
    template <class T, class F> ServiceCollection& AddTransient(F factory) {
        return AddFactory<T>(ServiceLifetime::Transient, nullptr, std::move(factory));
    }
    template <class T> ServiceCollection& AddKeyedSingleton(std::string key, std::shared_ptr<T> instance) {
        ArgumentNullCheck(instance != nullptr, "implementationInstance");
        auto d = Describe<T>(ServiceLifetime::Singleton, &key);
        d.Instance = std::move(instance);
        return Add(std::move(d));
    }
    template <class T, class F>
    requires std::is_invocable_v<F, IServiceProvider&> ServiceCollection& AddKeyedSingleton(std::string key,
                                                                                            F factory) {
        return AddFactory<T>(ServiceLifetime::Singleton, &key, std::move(factory));
    }
    template <class T, class F> ServiceCollection& AddKeyedTransient(std::string key, F factory) {
        return AddFactory<T>(ServiceLifetime::Transient, &key, std::move(factory));
    }

    // Registers only when T has no registration yet.
    template <class T> ServiceCollection& TryAddSingleton(std::shared_ptr<T> instance) {
        if (!Contains<T>()) AddSingleton<T>(std::move(instance));
        return *this;
    }
    template <class T, class F>
    requires std::is_invocable_v<F, IServiceProvider&> ServiceCollection& TryAddSingleton(F factory) {
        if (!Contains<T>()) AddSingleton<T>(std::move(factory));
        return *this;
    }
    template <class T, class F> ServiceCollection& TryAddTransient(F factory) {
        if (!Contains<T>()) AddTransient<T>(std::move(factory));
        return *this;
    }
    // Registers Impl as one more T only when that pair is not registered yet.
    template <class T, class Impl, class F>
    ServiceCollection& TryAddEnumerable(ServiceLifetime lifetime, F factory) {
        for (const auto& d : m_descriptors)
            if (d.ServiceType == typeid(T) && d.ImplementationType == typeid(Impl) && !d.ServiceKey)
                return *this;
        auto d = Describe<T, Impl>(lifetime, nullptr);
        d.Factory = Wrap<T>(std::move(factory));
        return Add(std::move(d));
    }

    template <class T> bool Contains() const { return Contains(typeid(T)); }
    bool Contains(std::type_index type) const;
    // Removes every registration of T.
    template <class T> ServiceCollection& RemoveAll() { return RemoveAll(typeid(T)); }
    ServiceCollection& RemoveAll(std::type_index type);

    ServiceCollection& Add(ServiceDescriptor descriptor);
    const std::vector<ServiceDescriptor>& Descriptors() const { return m_descriptors; }
    size_t Count() const { return m_descriptors.size(); }

    std::shared_ptr<ServiceProvider> BuildServiceProvider() const;

private:
    static void ArgumentNullCheck(bool ok, std::string_view name);

    template <class T, class Impl = T>
    // A null key registers the unkeyed service.
    static ServiceDescriptor Describe(ServiceLifetime lifetime, const std::string* key) {
        ServiceDescriptor d;
        d.ServiceType = typeid(T);
        d.ServiceTypeName = std::string(TypeName<T>());
        d.ImplementationType = typeid(Impl);
        d.Lifetime = lifetime;
        if (key) d.ServiceKey = *key;
        d.AsDisposable = [](void* object) -> IDisposable* {
            return FindDisposable<T>(static_cast<T*>(object));
        };
        return d;
    }

    template <class T> static IDisposable* FindDisposable(T* object) {
        if constexpr (std::is_base_of_v<IDisposable, T>)
            return object;
        else if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<IDisposable*>(object);
        else
            return nullptr;
    }

    template <class T, class F>
    static std::function<std::shared_ptr<void>(IServiceProvider&)> Wrap(F factory) {
        return [factory = std::move(factory)](IServiceProvider& provider) -> std::shared_ptr<void> {
            std::shared_ptr<T> made = factory(provider);
            return made;
        };
    }

    template <class T, class F>
    ServiceCollection& AddFactory(ServiceLifetime lifetime, const std::string* key, F factory) {
        auto d = Describe<T>(lifetime, key);
        d.Factory = Wrap<T>(std::move(factory));
        return Add(std::move(d));
    }

    std::vector<ServiceDescriptor> m_descriptors;
};

class IServiceScope {
public:
    virtual ~IServiceScope() = default;
    virtual IServiceProvider& ServiceProvider() = 0;
    virtual void Dispose() = 0;
};

// The built container. Singletons are made once, lazily and thread-safely; a factory that asks for
// its own service again (directly or through others) is a cycle and fails with a sentence.
class ServiceProvider final : public IServiceProvider, public std::enable_shared_from_this<ServiceProvider> {
public:
    explicit ServiceProvider(std::vector<ServiceDescriptor> descriptors);
    ~ServiceProvider() override;

    std::shared_ptr<IServiceScope> CreateScope();
    // Disposes the disposable services the container made, newest first, then lets go of every
    // service it made, so that what still holds the provider keeps none of them alive; registered
    // instances belong to whoever registered them and are left alone.
    void Dispose();
    bool IsDisposed() const;

    struct State;

protected:
    std::shared_ptr<void> Resolve(std::type_index type, const std::string* key) override;
    std::vector<std::shared_ptr<void>> ResolveAll(std::type_index type, const std::string* key) override;

private:
    std::shared_ptr<State> m_state;
};

} // namespace vt

/*
 * Registers service descriptors and turns requests for them into shared objects, through a root
 * provider or the scopes it opens. Provider and scopes share one State, so a scope keeps working
 * after the provider object itself is destroyed. A request finds its descriptor in State, and Make
 * picks by lifetime which slots cache the object and which Made list will dispose it. Slots run
 * parallel to the descriptors, one per index. Dispose sets its flag first, then disposes the
 * tracked objects, then empties the slots.
 */
#include "vt/services.h"

#include "vt/disposable.h"
#include "vt/exception.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace vt {
namespace {

// The descriptors this thread is making right now, to tell a cycle from a slow factory.
thread_local std::vector<const ServiceDescriptor*> t_making;

// Entries are descriptor addresses, so two registrations of one type never count as a cycle. If
// A's factory asks for B and B's asks for A, the second guard for A finds its address and throws.
class MakingGuard {
public:
    explicit MakingGuard(const ServiceDescriptor& d) {
        // Throws before the push: a constructor that throws runs no destructor, so the outer
        // guard's entry stays for that guard to pop.
        if (std::find(t_making.begin(), t_making.end(), &d) != t_making.end())
            throw InvalidOperationException("A circular dependency was detected for the service of type '" +
                                            d.ServiceTypeName + "'.");
        t_making.push_back(&d);
    }
    ~MakingGuard() { t_making.pop_back(); }
    MakingGuard(const MakingGuard&) = delete;
    MakingGuard& operator=(const MakingGuard&) = delete;
};

// A request without a key sees only registrations without one, and a keyed request only those with
// an equal key.
bool KeyMatches(const ServiceDescriptor& d, const std::string* key) {
    if (key == nullptr) return !d.ServiceKey;
    return d.ServiceKey && *d.ServiceKey == *key;
}

// The gate is held while the factory runs, so other threads wait for the one object. A mutex
// cannot move, so slot vectors get their full size at construction and never grow.
struct Slot {
    std::mutex gate;
    std::shared_ptr<void> value;
};

// Objects a provider or scope made and must dispose, in the order they were made.
class Made {
public:
    // Keeps the object alive until DisposeAll, even after its caller dropped it. The pointer is
    // type-erased, so only the descriptor's own function can find its IDisposable.
    void Track(const ServiceDescriptor& d, const std::shared_ptr<void>& object) {
        if (!object || !d.AsDisposable) return;
        if (IDisposable* disposable = d.AsDisposable(object.get())) {
            std::scoped_lock lock(m_gate);
            m_objects.push_back({object, disposable});
        }
    }
    // When A's factory resolves B, B is tracked before A; walking backwards disposes A while B is
    // still usable. A throwing Dispose does not stop the rest, and the first exception is rethrown
    // at the end.
    void DisposeAll() {
        std::vector<Entry> objects;
        {
            std::scoped_lock lock(m_gate);
            // Swapping the list out lets the Dispose calls run without m_gate, so one that leads
            // back to Track does not deadlock.
            objects.swap(m_objects);
        }
        std::exception_ptr first;
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            try {
                it->disposable->Dispose();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

private:
    struct Entry {
        std::shared_ptr<void> keepAlive;
        IDisposable* disposable;
    };
    std::mutex m_gate;
    std::vector<Entry> m_objects;
};

// Lets go of what the slots hold once their provider or scope is disposed: nothing can be resolved from
// it any more, and a service that holds on to the provider (or to another that does) would otherwise
// keep every service it made alive for as long as anything holds the provider. The objects go after
// the slots' locks are released, since a destructor may ask for other services and be refused.
void Release(std::vector<Slot>& slots) {
    // Popped one by one below, because the vector's own destructor promises no order.
    std::vector<std::shared_ptr<void>> released;
    released.reserve(slots.size());
    for (auto& slot : slots) {
        std::scoped_lock lock(slot.gate);
        if (slot.value) released.push_back(std::move(slot.value));
    }
    // In the reverse of their registration.
    while (!released.empty()) released.pop_back();
}

// Disposes what was made, then lets go of the slots, even when a disposal fails.
void DisposeAndRelease(Made& made, std::vector<Slot>& slots) {
    try {
        made.DisposeAll();
    } catch (...) {
        Release(slots);
        throw;
    }
    Release(slots);
}

} // namespace

void IServiceProvider::ThrowNotRegistered(std::string_view typeName, const std::string* key) {
    if (key != nullptr)
        throw InvalidOperationException("No service for type '" + std::string(typeName) + "' and key '" +
                                        *key + "' has been registered.");
    throw InvalidOperationException("No service for type '" + std::string(typeName) +
                                    "' has been registered.");
}

void ServiceCollection::ArgumentNullCheck(bool ok, std::string_view name) {
    if (!ok) throw ArgumentNullException(std::string(name));
}

bool ServiceCollection::Contains(std::type_index type) const {
    return std::any_of(m_descriptors.begin(), m_descriptors.end(),
                       [&](const ServiceDescriptor& d) { return d.ServiceType == type; });
}

// Goes by type alone, so keyed registrations of the type are removed too.
ServiceCollection& ServiceCollection::RemoveAll(std::type_index type) {
    std::erase_if(m_descriptors, [&](const ServiceDescriptor& d) { return d.ServiceType == type; });
    return *this;
}

ServiceCollection& ServiceCollection::Add(ServiceDescriptor descriptor) {
    // Checked here so that Make can call Factory without testing it.
    if (!descriptor.Instance && !descriptor.Factory)
        throw ArgumentException("A service registration needs an instance or a factory.", "descriptor");
    if (descriptor.Instance && descriptor.Lifetime != ServiceLifetime::Singleton)
        throw ArgumentException("Only singletons can be registered as instances.", "descriptor");
    m_descriptors.push_back(std::move(descriptor));
    return *this;
}

std::shared_ptr<ServiceProvider> ServiceCollection::BuildServiceProvider() const {
    return std::make_shared<ServiceProvider>(m_descriptors);
}

struct ServiceProvider::State {
    std::vector<ServiceDescriptor> descriptors;
    std::vector<Slot> singletons;
    Made made;
    std::atomic<bool> disposed{false};

    // Members initialize in declaration order, so descriptors is already filled when singletons
    // takes its size; d has been moved from by then.
    explicit State(std::vector<ServiceDescriptor> d)
        : descriptors(std::move(d)), singletons(descriptors.size()) {}

    // Scopes resolve through State as well, so disposing the root also stops its open scopes from
    // resolving.
    void ThrowIfDisposed() const {
        if (disposed) throw ObjectDisposedException("IServiceProvider");
    }

    // scopedSlots and scopedMade are the scope's own (the root provider passes its singleton state).
    std::shared_ptr<void> Make(size_t index, IServiceProvider& requester, std::vector<Slot>& scopedSlots,
                               Made& scopedMade) {
        const auto& d = descriptors[index];
        // Returned untracked: an object handed in ready-made is not disposed here.
        if (d.Instance) return d.Instance;
        switch (d.Lifetime) {
        case ServiceLifetime::Singleton:
            // Slot and disposal belong to the root even when a scope asks first, so the singleton
            // outlives that scope.
            return MakeOnce(d, singletons[index], requester, made);
        case ServiceLifetime::Scoped:
            return MakeOnce(d, scopedSlots[index], requester, scopedMade);
        case ServiceLifetime::Transient: {
            MakingGuard guard(d);
            auto object = d.Factory(requester);
            // Each transient that is disposable stays referenced until its scope, or the root, is
            // disposed.
            scopedMade.Track(d, object);
            return object;
        }
        }
        return nullptr;
    }

    static std::shared_ptr<void> MakeOnce(const ServiceDescriptor& d, Slot& slot, IServiceProvider& requester,
                                          Made& owner) {
        // The guard must come before the lock: in a cycle this thread already holds the gate, and
        // locking it again would hang or worse instead of throwing.
        MakingGuard guard(d);
        std::scoped_lock lock(slot.gate);
        if (!slot.value) {
            // If the factory throws or returns null, the slot stays empty and the next request
            // runs the factory again.
            slot.value = d.Factory(requester);
            owner.Track(d, slot.value);
        }
        return slot.value;
    }

    std::shared_ptr<void> Resolve(std::type_index type, const std::string* key, IServiceProvider& requester,
                                  std::vector<Slot>& scopedSlots, Made& scopedMade) {
        ThrowIfDisposed();
        // Walks backwards so the last registration wins: with three descriptors i takes 2, 1, 0.
        // No match gives null, while ResolveAll returns every match in registration order.
        for (size_t i = descriptors.size(); i-- > 0;) {
            const auto& d = descriptors[i];
            if (d.ServiceType == type && KeyMatches(d, key))
                return Make(i, requester, scopedSlots, scopedMade);
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<void>> ResolveAll(std::type_index type, const std::string* key,
                                                  IServiceProvider& requester, std::vector<Slot>& scopedSlots,
                                                  Made& scopedMade) {
        ThrowIfDisposed();
        std::vector<std::shared_ptr<void>> all;
        for (size_t i = 0; i < descriptors.size(); ++i) {
            const auto& d = descriptors[i];
            if (d.ServiceType == type && KeyMatches(d, key))
                all.push_back(Make(i, requester, scopedSlots, scopedMade));
        }
        return all;
    }
};

namespace {

// The scope is its own provider and passes itself to factories, so the services they ask for come
// from the same scope.
class ServiceScope final : public IServiceScope, public IServiceProvider {
public:
    explicit ServiceScope(std::shared_ptr<ServiceProvider::State> state)
        : m_state(std::move(state)), m_slots(m_state->descriptors.size()) {}
    ~ServiceScope() override = default;

    IServiceProvider& ServiceProvider() override { return *this; }
    void Dispose() override {
        // The exchange lets one caller through; later or concurrent calls return at once.
        if (m_disposed.exchange(true)) return;
        DisposeAndRelease(m_made, m_slots);
    }

protected:
    std::shared_ptr<void> Resolve(std::type_index type, const std::string* key) override {
        if (m_disposed) throw ObjectDisposedException("IServiceProvider");
        return m_state->Resolve(type, key, *this, m_slots, m_made);
    }
    std::vector<std::shared_ptr<void>> ResolveAll(std::type_index type, const std::string* key) override {
        if (m_disposed) throw ObjectDisposedException("IServiceProvider");
        return m_state->ResolveAll(type, key, *this, m_slots, m_made);
    }

private:
    // Declared before m_slots, whose size is read through it.
    std::shared_ptr<ServiceProvider::State> m_state;
    std::vector<Slot> m_slots;
    Made m_made;
    std::atomic<bool> m_disposed{false};
};

} // namespace

ServiceProvider::ServiceProvider(std::vector<ServiceDescriptor> descriptors)
    : m_state(std::make_shared<State>(std::move(descriptors))) {}

ServiceProvider::~ServiceProvider() = default;

std::shared_ptr<IServiceScope> ServiceProvider::CreateScope() {
    m_state->ThrowIfDisposed();
    return std::make_shared<ServiceScope>(m_state);
}

void ServiceProvider::Dispose() {
    // Open scopes see this flag, but what they made waits for their own Dispose.
    if (m_state->disposed.exchange(true)) return;
    DisposeAndRelease(m_state->made, m_state->singletons);
}

bool ServiceProvider::IsDisposed() const {
    return m_state->disposed;
}

std::shared_ptr<void> ServiceProvider::Resolve(std::type_index type, const std::string* key) {
    // The root provider is its own scope: scoped services asked of it live as long as it does.
    return m_state->Resolve(type, key, *this, m_state->singletons, m_state->made);
}

std::vector<std::shared_ptr<void>> ServiceProvider::ResolveAll(std::type_index type, const std::string* key) {
    return m_state->ResolveAll(type, key, *this, m_state->singletons, m_state->made);
}

} // namespace vt

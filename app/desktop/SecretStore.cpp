#include "SecretStore.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <libsecret/secret.h>

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace Vantrel::Identity::detail {

namespace {

// The keyring library and the GLib it brings are loaded when a token cache first asks for the keyring,
// not when the program starts: a dozen libraries a start would map and bind for a sign-in that may
// never reach them. Without the library the keyring is taken to be absent, as when no bus answers.
struct KeyringLibrary {
    void (*ErrorFree)(GError*) = nullptr;
    void (*ObjectUnref)(gpointer) = nullptr;
    GDBusConnection* (*BusGetSync)(GBusType, GCancellable*, GError**) = nullptr;
    void (*SetExitOnClose)(GDBusConnection*, gboolean) = nullptr;
    gboolean (*IsClosed)(GDBusConnection*) = nullptr;
    SecretService* (*ServiceGetSync)(SecretServiceFlags, GCancellable*, GError**) = nullptr;
    void (*ServiceDisconnect)() = nullptr;
    SecretCollection* (*CollectionForAliasSync)(SecretService*, const gchar*, SecretCollectionFlags,
                                                GCancellable*, GError**) = nullptr;
    gboolean (*CollectionGetLocked)(SecretCollection*) = nullptr;
    gchar* (*PasswordLookupSync)(const SecretSchema*, GCancellable*, GError**, ...) = nullptr;
    gboolean (*PasswordStoreSync)(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*,
                                  GError**, ...) = nullptr;
    gboolean (*PasswordClearSync)(const SecretSchema*, GCancellable*, GError**, ...) = nullptr;
    void (*PasswordFree)(gchar*) = nullptr;

    // Every entry point, or none: a library missing one of them is not used.
    bool Load() {
        // Kept for the life of the process: GLib's threads and the bus connection stay with it.
        void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        bool found = true;
        // dlsym on the handle also finds what the library's own dependencies (GLib, GIO) define.
        auto take = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
            found = found && entry != nullptr;
        };
        take(ErrorFree, "g_error_free");
        take(ObjectUnref, "g_object_unref");
        take(BusGetSync, "g_bus_get_sync");
        take(SetExitOnClose, "g_dbus_connection_set_exit_on_close");
        take(IsClosed, "g_dbus_connection_is_closed");
        take(ServiceGetSync, "secret_service_get_sync");
        take(ServiceDisconnect, "secret_service_disconnect");
        take(CollectionForAliasSync, "secret_collection_for_alias_sync");
        take(CollectionGetLocked, "secret_collection_get_locked");
        take(PasswordLookupSync, "secret_password_lookup_sync");
        take(PasswordStoreSync, "secret_password_store_sync");
        take(PasswordClearSync, "secret_password_clear_sync");
        take(PasswordFree, "secret_password_free");
        return found;
    }
};

// The loaded library, or null when it cannot be loaded.
const KeyringLibrary* Keyring() {
    static KeyringLibrary library;
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] { loaded = library.Load(); });
    return loaded ? &library : nullptr;
}

// A library that was loaded once: every store reaches it only after Open found it.
const KeyringLibrary& Loaded() {
    return *Keyring();
}

void ClearError(GError*& error) {
    if (error) Loaded().ErrorFree(error);
    error = nullptr;
}

const SecretSchema* Schema() {
    static const SecretSchema schema = {"com.carrowen.TokenCache",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"path", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    return &schema;
}

// The keyring's reason, for the sentence; it names the failure, never the secret.
std::string Reason(GError* error) {
    std::string reason = error && error->message ? error->message : "no reason was given";
    ClearError(error);
    return reason;
}

// Whether the default collection is there and open: storing into a locked one, or making one, would
// ask the user in a prompt nobody may be there to answer.
bool DefaultCollectionIsOpen(SecretService* service) {
    GError* error = nullptr;
    SecretCollection* collection =
        Loaded().CollectionForAliasSync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    ClearError(error);
    if (!collection) return false;
    const bool open = !Loaded().CollectionGetLocked(collection);
    Loaded().ObjectUnref(collection);
    return open;
}

// The session bus, held by the caller. The connection is shared by the process; by default losing it
// ends the program, and one that was lost stays in the keyring library's hands until it is let go.
GDBusConnection* SessionBus() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        GError* error = nullptr;
        GDBusConnection* bus = Loaded().BusGetSync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            ClearError(error);
            return nullptr;
        }
        Loaded().SetExitOnClose(bus, FALSE);
        if (!Loaded().IsClosed(bus)) return bus;
        Loaded().ObjectUnref(bus);
        Loaded().ServiceDisconnect();
    }
    return nullptr;
}

} // namespace

std::unique_ptr<SecretStore> SecretStore::Open(const std::string& service, const std::string& path) {
    if (!Keyring()) return nullptr;
    GDBusConnection* bus = SessionBus();
    if (!bus) return nullptr;
    Loaded().ObjectUnref(bus);
    GError* error = nullptr;
    SecretService* secrets = Loaded().ServiceGetSync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!secrets) {
        ClearError(error);
        Loaded().ServiceDisconnect();
        return nullptr;
    }
    const bool open = DefaultCollectionIsOpen(secrets);
    Loaded().ObjectUnref(secrets);
    std::unique_ptr<SecretStore> store(new SecretStore(service, path));
    try {
        if (open) {
            (void)store->Read();
            return store;
        }
    } catch (const vt::IOException&) {
    }
    // Asked again next time from the start: a keyring that was restarted is then found.
    Loaded().ServiceDisconnect();
    return nullptr;
}

std::optional<std::string> SecretStore::Read() const {
    GError* error = nullptr;
    gchar* secret = Loaded().PasswordLookupSync(Schema(), nullptr, &error, "service", m_service.c_str(), "path",
                                                m_path.c_str(), nullptr);
    if (error)
        throw vt::IOException(
            fmt::format("The keyring did not give the token cache '{}': {}.", m_path, Reason(error)));
    if (!secret) return std::nullopt;
    std::string text(secret);
    Loaded().PasswordFree(secret);
    return text;
}

void SecretStore::Write(const std::string& text) const {
    GError* error = nullptr;
    const std::string label = "Carrowen sign-in (" + m_path + ")";
    if (!Loaded().PasswordStoreSync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr,
                                    &error, "service", m_service.c_str(), "path", m_path.c_str(), nullptr))
        throw vt::IOException(
            fmt::format("The keyring did not keep the token cache '{}': {}.", m_path, Reason(error)));
}

void SecretStore::Clear() const {
    GError* error = nullptr;
    Loaded().PasswordClearSync(Schema(), nullptr, &error, "service", m_service.c_str(), "path", m_path.c_str(),
                               nullptr);
    if (error)
        throw vt::IOException(
            fmt::format("The keyring did not forget the token cache '{}': {}.", m_path, Reason(error)));
}

} // namespace Vantrel::Identity::detail

#include "SecretStore.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <libsecret/secret.h>

namespace Vantrel::Identity::detail {

namespace {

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
    g_clear_error(&error);
    return reason;
}

// Whether the default collection is there and open: storing into a locked one, or making one, would
// ask the user in a prompt nobody may be there to answer.
bool DefaultCollectionIsOpen(SecretService* service) {
    GError* error = nullptr;
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    if (!collection) return false;
    const bool open = !secret_collection_get_locked(collection);
    g_object_unref(collection);
    return open;
}

// The session bus, held by the caller. The connection is shared by the process; by default losing it
// ends the program, and one that was lost stays in the keyring library's hands until it is let go.
GDBusConnection* SessionBus() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return nullptr;
        }
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        if (!g_dbus_connection_is_closed(bus)) return bus;
        g_object_unref(bus);
        secret_service_disconnect();
    }
    return nullptr;
}

} // namespace

std::unique_ptr<SecretStore> SecretStore::Open(const std::string& service, const std::string& path) {
    GDBusConnection* bus = SessionBus();
    if (!bus) return nullptr;
    g_object_unref(bus);
    GError* error = nullptr;
    SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!secrets) {
        g_clear_error(&error);
        secret_service_disconnect();
        return nullptr;
    }
    const bool open = DefaultCollectionIsOpen(secrets);
    g_object_unref(secrets);
    std::unique_ptr<SecretStore> store(new SecretStore(service, path));
    try {
        if (open) {
            (void)store->Read();
            return store;
        }
    } catch (const vt::IOException&) {
    }
    // Asked again next time from the start: a keyring that was restarted is then found.
    secret_service_disconnect();
    return nullptr;
}

std::optional<std::string> SecretStore::Read() const {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "service", m_service.c_str(), "path",
                                                m_path.c_str(), nullptr);
    if (error)
        throw vt::IOException(
            fmt::format("The keyring did not give the token cache '{}': {}.", m_path, Reason(error)));
    if (!secret) return std::nullopt;
    std::string text(secret);
    secret_password_free(secret);
    return text;
}

void SecretStore::Write(const std::string& text) const {
    GError* error = nullptr;
    const std::string label = "Carrowen sign-in (" + m_path + ")";
    if (!secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr,
                                    &error, "service", m_service.c_str(), "path", m_path.c_str(), nullptr))
        throw vt::IOException(
            fmt::format("The keyring did not keep the token cache '{}': {}.", m_path, Reason(error)));
}

void SecretStore::Clear() const {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "service", m_service.c_str(), "path", m_path.c_str(),
                               nullptr);
    if (error)
        throw vt::IOException(
            fmt::format("The keyring did not forget the token cache '{}': {}.", m_path, Reason(error)));
}

} // namespace Vantrel::Identity::detail

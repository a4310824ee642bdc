/*
 * Keeps setting values in three layers (language, workspace, user) above the schema's defaults and
 * answers a read from the first layer that has a value. Set and SetForLanguage write under the
 * mutex and then raise Changed. Get and SourceOf both go through Lookup, so a value and its
 * reported source follow the same order. The typed getters convert what Get returns and give false
 * or 0 when it does not convert.
 */
#include "Settings/SettingsStore.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/number_parse.h"

#include <cmath>
#include <limits>

namespace Vantrel::Settings {

SettingsStore::SettingsStore(std::shared_ptr<const SettingsSchema> schema) : m_schema(std::move(schema)) {
    vt::ArgumentException::ThrowIfNull(m_schema, "schema");
}

// A null value removes the entry, so the next layer shows through again. The id is not checked
// against the schema: a value for an undefined id is stored, but Lookup does not return it.
void SettingsStore::Set(std::string_view id, vt::Object value, int32_t source) {
    {
        std::scoped_lock lock(m_mutex);
        // Any source other than WorkspaceSource writes to the user layer.
        Values& values = source == WorkspaceSource ? m_workspace : m_user;
        if (value.IsNull())
            values.Remove(std::string(id));
        else
            values.Set(std::string(id), std::move(value));
    }
    // Outside the lock: a listener may read the store back.
    Changed.Raise();
}

void SettingsStore::SetForLanguage(std::string_view language, std::string_view id, vt::Object value) {
    {
        std::scoped_lock lock(m_mutex);
        Values* values = m_languages.TryGetValue(std::string(language));
        if (!values) {
            m_languages.Set(std::string(language), Values{});
            // Looked up again because the pointer must refer to the entry inside the map, not to
            // the temporary passed to Set.
            values = m_languages.TryGetValue(std::string(language));
        }
        if (value.IsNull())
            values->Remove(std::string(id));
        else
            values->Set(std::string(id), std::move(value));
    }
    Changed.Raise();
}

std::pair<vt::Object, SettingsStore::Source>
SettingsStore::Lookup(std::string_view id, std::optional<std::string_view> language) const {
    auto definition = m_schema->Find(id);
    if (!definition) return {vt::Object(), Source::None};
    const std::string key(id);
    // Held until the result is built, because the pointers found below lead into maps that a
    // writer may change.
    std::scoped_lock lock(m_mutex);
    // A language without an entry for this id falls through. With 2 in the workspace and 4 for the
    // user, the answer is then 2 from Workspace.
    if (language) {
        if (const Values* values = m_languages.TryGetValue(std::string(*language)))
            if (const vt::Object* value = values->TryGetValue(key)) return {*value, Source::Language};
    }
    if (const vt::Object* value = m_workspace.TryGetValue(key)) return {*value, Source::Workspace};
    if (const vt::Object* value = m_user.TryGetValue(key)) return {*value, Source::User};
    return {definition->Default, Source::Default};
}

vt::Object SettingsStore::Get(std::string_view id, std::optional<std::string_view> language) const {
    return Lookup(id, language).first;
}

std::string SettingsStore::SourceOf(std::string_view id, std::optional<std::string_view> language) const {
    switch (Lookup(id, language).second) {
    case Source::Language:
        return "Language";
    case Source::Workspace:
        return "Workspace";
    case Source::User:
        return "User";
    default:
        // An id without a definition has nothing but the (absent) default.
        return "Default";
    }
}

bool SettingsStore::GetBool(std::string_view id, std::optional<std::string_view> language) const {
    vt::Object value = Get(id, language);
    // Only a bool or text that parses as one can give true: a stored number, even 1, gives false.
    if (const bool* b = value.TryAs<bool>()) return *b;
    if (const std::string* text = value.TryAs<std::string>())
        return vt::Boolean::TryParse(*text).value_or(false);
    return false;
}

int32_t SettingsStore::GetInt(std::string_view id, std::optional<std::string_view> language) const {
    vt::Object value = Get(id, language);
    if (const int32_t* i = value.TryAs<int32_t>()) return *i;
    // Keeps the low 32 bits, unlike the double case below, which clamps: 4294967297 gives 1.
    if (const int64_t* l = value.TryAs<int64_t>()) return static_cast<int32_t>(static_cast<uint32_t>(*l));
    if (const double* d = value.TryAs<double>()) {
        // Casting NaN or an out-of-range double to an integer is undefined in C++, so these cases
        // are settled before the cast. 3e9 gives 2147483647, while 2.9 gives 2 and -2.9 gives -2.
        if (std::isnan(*d)) return 0;
        if (*d >= static_cast<double>(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        if (*d <= static_cast<double>(std::numeric_limits<int32_t>::min()))
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(*d); // toward zero
    }
    if (const std::string* text = value.TryAs<std::string>())
        return vt::Int32::TryParse(*text, vt::NumberStyles::Integer, vt::CultureInfo::CurrentCulture())
            .value_or(0);
    return 0;
}

double SettingsStore::GetDouble(std::string_view id, std::optional<std::string_view> language) const {
    vt::Object value = Get(id, language);
    if (const double* d = value.TryAs<double>()) return *d;
    if (const int32_t* i = value.TryAs<int32_t>()) return *i;
    if (const int64_t* l = value.TryAs<int64_t>()) return static_cast<double>(*l);
    // Text is parsed under the current culture, as in GetInt, so the same stored text can read
    // differently when the culture changes.
    if (const std::string* text = value.TryAs<std::string>())
        return vt::Double::TryParse(*text, vt::Double::DefaultStyles, vt::CultureInfo::CurrentCulture())
            .value_or(0);
    return 0;
}

std::string SettingsStore::GetString(std::string_view id, std::optional<std::string_view> language) const {
    return Get(id, language).ToString();
}

} // namespace Vantrel::Settings

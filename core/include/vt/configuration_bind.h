#pragma once

// Binding configuration onto described records (VT_RECORD): each stored member reads the child section
// of the same name (without regard to case); values are parsed with the invariant culture. A value that
// does not convert throws InvalidOperationException "Failed to convert configuration value at
// 'Relay:Timeout' to type 'System.Int32'." whose inner exception names the text. Members without a
// setting keep the value they had.

#include "vt/configuration.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/type_name.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vt {

class Decimal;
class TimeSpan;
template <class T> class ReadOnlyList;

namespace detail {

// Scalar conversions; they throw the parser's own exception, which the binder wraps.
void ConvertConfigurationValue(std::string_view text, std::string& out);
void ConvertConfigurationValue(std::string_view text, bool& out);
void ConvertConfigurationValue(std::string_view text, int16_t& out);
void ConvertConfigurationValue(std::string_view text, int32_t& out);
void ConvertConfigurationValue(std::string_view text, int64_t& out);
void ConvertConfigurationValue(std::string_view text, uint16_t& out);
void ConvertConfigurationValue(std::string_view text, uint32_t& out);
void ConvertConfigurationValue(std::string_view text, uint64_t& out);
void ConvertConfigurationValue(std::string_view text, double& out);
void ConvertConfigurationValue(std::string_view text, float& out);
void ConvertConfigurationValue(std::string_view text, Decimal& out);
void ConvertConfigurationValue(std::string_view text, TimeSpan& out);

[[noreturn]] void ThrowConfigurationConversion(std::string_view path, std::string_view typeName,
                                               std::exception_ptr inner);

template <class T> struct IsStdVector : std::false_type {};
template <class T> struct IsStdVector<std::vector<T>> : std::true_type {};
template <class T> struct IsReadOnlyList : std::false_type {};
template <class T> struct IsReadOnlyList<ReadOnlyList<T>> : std::true_type {};

template <class T> void BindSection(const IConfigurationSection& section, T& target);

template <class T> void BindMembers(const IConfiguration& configuration, T& target) {
    boost::mp11::mp_for_each<StoredMembers<T>>([&](auto member) {
        auto child = configuration.GetSection(member.name);
        if (child->Exists()) BindSection(*child, target.*member.pointer);
    });
}

template <class T> std::vector<T> BindElements(const IConfigurationSection& section) {
    std::vector<T> items;
    for (const auto& child : section.GetChildren()) {
        T item{};
        BindSection(*child, item);
        items.push_back(std::move(item));
    }
    return items;
}

template <class T> void BindSection(const IConfigurationSection& section, T& target) {
    if constexpr (IsOptional<T>::value) {
        auto value = section.Value();
        if (value && value->empty() && !std::is_same_v<typename T::value_type, std::string>) {
            target.reset(); // an empty setting clears a nullable value, as .NET reads it
            return;
        }
        typename T::value_type inner = target.value_or(typename T::value_type{});
        BindSection(section, inner);
        target = std::move(inner);
    } else if constexpr (DescribedRecord<T>) {
        BindMembers(section, target);
    } else if constexpr (IsStdVector<T>::value) {
        target = BindElements<typename T::value_type>(section);
    } else if constexpr (IsReadOnlyList<T>::value) {
        target = T(BindElements<typename T::value_type>(section));
    } else {
        auto value = section.Value();
        if (!value) return; // a section with children only has nothing to convert
        try {
            if constexpr (DescribedEnum<T>) {
                target = EnumParse<T>(*value, true);
            } else {
                ConvertConfigurationValue(*value, target);
            }
        } catch (...) {
            ThrowConfigurationConversion(section.Path(), TypeName<T>(), std::current_exception());
        }
    }
}

} // namespace detail

// Sets the members of `target` that the configuration holds.
template <DescribedRecord T> void Bind(const IConfiguration& configuration, T& target) {
    detail::BindMembers(configuration, target);
}

// A T built from its declared defaults, then bound.
template <DescribedRecord T> T Bind(const IConfiguration& configuration) {
    T target{};
    detail::BindMembers(configuration, target);
    return target;
}

// The IOptions<T> of the service container: a bound value handed to whoever needs it.
template <class T> class Options {
public:
    Options() = default;
    explicit Options(T value) : m_value(std::move(value)) {}
    // Binds the section (or the whole configuration) onto T's defaults.
    static Options FromConfiguration(const IConfiguration& configuration) {
        return Options(Bind<T>(configuration));
    }
    const T& Value() const { return m_value; }

private:
    T m_value{};
};

} // namespace vt

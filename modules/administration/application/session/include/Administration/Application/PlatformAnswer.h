#pragma once

// The answer of every read and write of the platform: how far the platform answered, the value when
// it did, and one sentence for the user when it did not. Refusals, transport failures, time-outs and
// unreadable answers come back this way rather than as exceptions.

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>

namespace Vantrel::Administration::Application {

VT_DEFINE_ENUM(PlatformReach, int32_t, "Vantrel.Administration.Application.PlatformReach",
               (Answered, Unreachable, Refused, SignedOut, Failed, NotServed))

// "No result": the value of an answered write.
struct Done {};
inline bool operator==(const Done&, const Done&) {
    return true;
}
inline std::string ToString(const Done&) {
    return "Done { }";
}
inline std::ostream& operator<<(std::ostream& stream, const Done&) {
    return stream << "Done { }";
}

template <class T> struct PlatformAnswer {
    PlatformReach Reach = PlatformReach::Answered;
    T Value{};
    std::optional<std::string> Detail;

    bool IsAnswered() const { return Reach == PlatformReach::Answered; }

    static PlatformAnswer Answer(T value) {
        return {PlatformReach::Answered, std::move(value), std::nullopt};
    }
    static PlatformAnswer Unreachable(std::string detail) {
        return {PlatformReach::Unreachable, T{}, std::move(detail)};
    }
    static PlatformAnswer Refused(std::string detail) {
        return {PlatformReach::Refused, T{}, std::move(detail)};
    }
    static PlatformAnswer SignedOut(std::string detail) {
        return {PlatformReach::SignedOut, T{}, std::move(detail)};
    }
    static PlatformAnswer Failed(std::string detail) {
        return {PlatformReach::Failed, T{}, std::move(detail)};
    }
    // The same reach and detail for another value type (an answer that was not answered).
    template <class U> static PlatformAnswer Like(const PlatformAnswer<U>& other) {
        return {other.Reach, T{}, other.Detail};
    }

    friend bool operator==(const PlatformAnswer& a, const PlatformAnswer& b) {
        return a.Reach == b.Reach && a.Value == b.Value && a.Detail == b.Detail;
    }
};

namespace detail {
template <class T> std::string AnswerValueText(const T& value) {
    if constexpr (requires { ToString(value); }) {
        return ToString(value);
    } else if constexpr (requires { vt::ValueText(value); }) {
        return vt::ValueText(value);
    } else {
        return {};
    }
}
} // namespace detail

template <class T> std::string ToString(const PlatformAnswer<T>& answer) {
    return "PlatformAnswer { Reach = " + std::string(vt::EnumName(answer.Reach)) +
           ", Value = " + detail::AnswerValueText(answer.Value) + ", Detail = " + answer.Detail.value_or("") +
           ", IsAnswered = " + (answer.IsAnswered() ? "True" : "False") + " }";
}
template <class T> std::ostream& operator<<(std::ostream& stream, const PlatformAnswer<T>& answer) {
    return stream << ToString(answer);
}

} // namespace Vantrel::Administration::Application

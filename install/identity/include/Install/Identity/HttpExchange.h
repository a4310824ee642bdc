#pragma once

// A request as an install's server read it and the answer its handler makes: the install's own small
// types, which its server writes out through Boost.Beast's message types and serializer (and the tests'
// stand-ins through their own library). Header names are compared without regard to case.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Install {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

inline bool SameHttpName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The first value of the named field, or none.
inline const std::string* FindHttpField(const HttpFields& fields, std::string_view name) {
    const auto found =
        std::ranges::find_if(fields, [&](const auto& field) { return SameHttpName(field.first, name); });
    return found == fields.end() ? nullptr : &found->second;
}

struct HttpRequest {
    std::string Method;
    // The target as sent, and its path before any query, as sent too: routes match the path as it
    // came, so that "/data%2Frelay%2Fcall" is not taken for another address.
    std::string Target;
    std::string Path;
    // "HTTP/1.1" or "HTTP/1.0".
    std::string Version;
    // In the order they came.
    HttpFields Headers;
    // The query's parameters and a form body's, decoded.
    std::multimap<std::string, std::string> Params;
    // The groups of the route's pattern in Path.
    std::smatch Matches;
    std::string Body;

    bool HasHeader(std::string_view name) const { return FindHttpField(Headers, name) != nullptr; }
    // The first value of the header; empty when it has none.
    std::string Header(std::string_view name) const {
        const auto* value = FindHttpField(Headers, name);
        return value ? *value : std::string();
    }
    bool HasParam(const std::string& name) const { return Params.contains(name); }
    // The first value of the parameter; empty when it has none.
    std::string Param(const std::string& name) const {
        const auto found = Params.lower_bound(name);
        return found == Params.end() || found->first != name ? std::string() : found->second;
    }
};

struct HttpAnswer {
    // Takes the next bytes of a body made a piece at a time; false when it takes no more.
    using Sink = std::function<bool(std::string_view bytes)>;
    // Gives the sink the body's bytes from `offset` on, at most `length` of them; false when it fails.
    using Provider = std::function<bool(size_t offset, size_t length, const Sink& sink)>;

    // 200 when left at 0.
    int Status = 0;
    HttpFields Headers;
    // The body, held whole; or, when Provide is set, one of ProvidedLength bytes made as the caller
    // takes it.
    std::string Body;
    Provider Provide;
    size_t ProvidedLength = 0;

    bool HasHeader(std::string_view name) const { return FindHttpField(Headers, name) != nullptr; }
    // Sets the header, in place of any value it had.
    void SetHeader(std::string_view name, std::string value) {
        std::erase_if(Headers, [&](const auto& field) { return SameHttpName(field.first, name); });
        Headers.emplace_back(std::string(name), std::move(value));
    }
    void SetContent(std::string body, std::string_view type) {
        Body = std::move(body);
        Provide = nullptr;
        ProvidedLength = 0;
        SetHeader("Content-Type", std::string(type));
    }
    void SetContentProvider(size_t length, std::string_view type, Provider provider) {
        Body.clear();
        Provide = std::move(provider);
        ProvidedLength = length;
        SetHeader("Content-Type", std::string(type));
    }
};

} // namespace Vantrel::Install

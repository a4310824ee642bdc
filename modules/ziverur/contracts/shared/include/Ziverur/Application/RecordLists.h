#pragma once

// The two ways the contracts read a record list: one a record carries, which the install may leave
// null, and one an operation takes as its argument, which must not be null.

#include "vt/collections.h"
#include "vt/exception.h"

#include <span>
#include <string>

namespace Vantrel::Ziverur::Application {

// The list, or an empty list when it is null, so that screens iterate it directly.
template <class T> vt::ReadOnlyList<T> ListOrEmpty(const vt::ReadOnlyList<T>& list) {
    return list.IsNull() ? vt::ReadOnlyList<T>::Empty() : list;
}

// The items of a list argument; a null list is refused with an argument-null error naming the
// parameter.
template <class T> std::span<const T> RequiredItems(const vt::ReadOnlyList<T>& list, const char* parameter) {
    if (list.IsNull()) throw vt::ArgumentNullException(std::string(parameter));
    return std::span<const T>(list.Vector());
}

} // namespace Vantrel::Ziverur::Application

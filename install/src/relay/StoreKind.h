#pragma once

// The kind each record is kept under in the install's store: a trait of its type, so that a read or a
// write names the type alone and a type is never kept under two names. Each module's records name
// theirs beside the module's relay (relay/ziverur/StoreKinds.h, relay/accounting/Book.h,
// relay/chat/ChatStoreRelay.h); a type kept under more than one kind names each once, as constants
// beside the type, and has no trait. The names are the ones the store has always held; a store
// written before reads the same after.

#include <string_view>

namespace Vantrel::Install::Relay {

// The kind records of type T are kept under; none for a type the store does not keep under one kind,
// which the typed reads and writes refuse to compile for.
template <class T> inline constexpr std::string_view StoreKind{};

// A type the store keeps under a kind of its own.
template <class T>
concept Kept = !StoreKind<T>.empty();

} // namespace Vantrel::Install::Relay

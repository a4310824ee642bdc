/*
 * Raises the failures of sequence operations out of line: InvalidOperationException, with wording
 * that separates an empty sequence, no match and too many, and OverflowException for a sum.
 */
#include "vt/linq.h"

namespace vt::detail {

void ThrowNoElements() {
    throw InvalidOperationException("Sequence contains no elements.");
}
void ThrowMoreThanOneElement() {
    throw InvalidOperationException("Sequence contains more than one element.");
}
void ThrowNoMatch() {
    throw InvalidOperationException("Sequence contains no matching element.");
}
void ThrowMoreThanOneMatch() {
    throw InvalidOperationException("Sequence contains more than one matching element.");
}
void ThrowSumOverflow() {
    throw OverflowException();
}

} // namespace vt::detail

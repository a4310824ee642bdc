/*
 * Reads the row's two list fields through ListOrEmpty, so a caller can loop over them without
 * testing for absence.
 */
#include "Ziverur/Application/OrderRow.h"

#include "Ziverur/Application/RecordLists.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<TripRow> OrderRow::TripList() const {
    return ListOrEmpty(TripRows);
}

vt::ReadOnlyList<std::string> OrderRow::Numbers() const {
    return ListOrEmpty(ContainerNumbers);
}

} // namespace Vantrel::Ziverur::Application

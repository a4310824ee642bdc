#include "Ziverur/Application/OrderRow.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<TripRow> OrderRow::TripList() const {
    return TripRows.IsNull() ? vt::ReadOnlyList<TripRow>::Empty() : TripRows;
}

vt::ReadOnlyList<std::string> OrderRow::Numbers() const {
    return ContainerNumbers.IsNull() ? vt::ReadOnlyList<std::string>::Empty() : ContainerNumbers;
}

} // namespace Vantrel::Ziverur::Application

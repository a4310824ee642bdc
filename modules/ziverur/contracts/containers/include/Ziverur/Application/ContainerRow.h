#pragma once

// One row of the containers list, every member as the install supplies it.

#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Terminal.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>

namespace Vantrel::Ziverur::Application {

struct ContainerRow {
    Application::Container Container;
    // The shipping line.
    std::optional<OrganizationSummary> Line;
    std::optional<OrganizationSummary> Customer;
    std::optional<Application::Terminal> Terminal;
    // Days from the install's today to the last free day; 0 means today.
    std::optional<int32_t> LfdDays;
    // The orders the container is on.
    vt::ReadOnlyList<Order> Orders;
};
VT_RECORD(ContainerRow, "Vantrel.Ziverur.Application.ContainerRow",
          (Container, Line, Customer, Terminal, LfdDays, Orders), ())

} // namespace Vantrel::Ziverur::Application

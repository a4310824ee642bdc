#pragma once

// A page that arranges itself by the module shell's width: the shell gives it its collapse width
// (ICollapseAware), and the page lays out by that width when it has one, else by its own
// (ArrangeWidth). It holds its subscriptions as long as it lives (Keep). `Base` is the element the page
// is, a panel or a grid. A page that reads through one service holds it (none is an
// ArgumentNullException naming "service") and the dispatcher its reads answer on (ServiceWidthPage).

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/event.h"
#include "vt/exception.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vantrel::Markup {

template <class Base> class ShellWidthPage : public Base, public ICollapseAware {
public:
    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }

protected:
    using Base::Base;

    // The shell's collapse width when it gives one, else the page's own width.
    float ArrangeWidth() const { return m_collapseWidth > 0 ? m_collapseWidth : this->Bounds().Width(); }
    // Held as long as the page.
    void Keep(vt::Subscription subscription) { m_subscriptions.push_back(std::move(subscription)); }

private:
    float m_collapseWidth = 0;
    std::vector<vt::Subscription> m_subscriptions;
};

template <class Service, class Base> class ServiceWidthPage : public ShellWidthPage<Base> {
protected:
    ServiceWidthPage(std::shared_ptr<Service> service, std::shared_ptr<FrameDispatcher> dispatcher)
        : m_service(std::move(service)), m_dispatcher(std::move(dispatcher)) {
        vt::ArgumentException::ThrowIfNull(m_service, "service");
    }

    std::shared_ptr<Service> m_service;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
};

} // namespace Vantrel::Markup

#pragma once

// The registry through which a page supplies the element of a "component" section of the blade: one
// builder per component name (letter case counts), asked for the element when the section is drawn.

#include "vt/type_name.h"
#include "Markup/Entity/MainViewContract.h"

#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Views/ViewItem.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vantrel::Markup {

class IBladeComponentFactory {
public:
    virtual ~IBladeComponentFactory() = default;
    virtual bool Contains(std::string_view component) const = 0;
    // The element of a component section for the record shown in the blade.
    virtual std::shared_ptr<UiElement> Create(std::string_view component, const ViewItem& record,
                                              const MainViewSection& section) const = 0;
};

class BladeComponentFactory : public IBladeComponentFactory,
                              public std::enable_shared_from_this<BladeComponentFactory> {
public:
    using Builder = std::function<std::shared_ptr<UiElement>(const ViewItem& record, const MainViewSection& section)>;

    // A blank name or no builder is refused; a later registration of a name replaces the earlier one.
    BladeComponentFactory& Register(std::string_view component, Builder build);
    bool Contains(std::string_view component) const override;
    // InvalidOperationException "No blade component '<component>' is registered." for an unknown name.
    std::shared_ptr<UiElement> Create(std::string_view component, const ViewItem& record,
                                      const MainViewSection& section) const override;

private:
    std::unordered_map<std::string, Builder> m_builders;
};

} // namespace Vantrel::Markup

VT_TYPE_NAME(Vantrel::Markup::IBladeComponentFactory)

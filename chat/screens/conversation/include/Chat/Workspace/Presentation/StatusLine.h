#pragma once

// A one-line state read-out: a dot and a lead in the state colour (good or not), then a muted detail.

#include "Toolkit/Core/UiElement.h"

#include <string>

namespace Vantrel::Chat::Presentation {

class StatusLine : public UiElement {
public:
    const std::string& Lead() const { return m_lead; }
    void SetLead(std::string value) { m_lead = std::move(value); }
    const std::string& Detail() const { return m_detail; }
    void SetDetail(std::string value) { m_detail = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    bool IsOk() const { return m_isOk; }
    void SetIsOk(bool value) { m_isOk = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_lead;
    std::string m_detail;
    float m_fontSize = 12;
    bool m_isOk = false;
};

} // namespace Vantrel::Chat::Presentation

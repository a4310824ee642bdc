#pragma once

// The terminal editor: one terminal, or a new one entered by hand, in a record form over
// "terminals.form.json": name, kind, port, FIRMS code, time zone, the operator in Accounting, gate
// hours, appointment system, chassis pool, dual transactions and the gate contact with its phone.
// The gate contacts follow the operator, the phone follows the contact, and picking a port fills an
// empty time zone from it. A terminal from the catalogue keeps its name and port as the catalogue
// gave them. An operator, port or contact the choices no longer hold stays the terminal's until the
// person picks another.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/ITerminalCommands.h"
#include "Ziverur/Application/ITerminalQueries.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Toolkit/Core/TextBlock.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class TerminalEditorPage
    : public Markup::RecordEditorOf<TerminalEditorPage, Markup::RecordEditorPage, Application::Terminal,
                                    Application::ITerminalQueries, Application::ITerminalCommands> {
public:
    static constexpr const char* FormFile = "terminals.form.json";
    static constexpr const char* NewTitle = "New terminal";
    static constexpr const char* ByHand = "\u2014 (entered by hand)";

    // Create takes the queries, the terminal (none, or one without an id, for a new one), the commands
    // and the contracts; the commands are tested first.
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::Terminal>& terminal);

    vt::Task<> OperatorChangedAsync(vt::CancellationToken token = {});
    vt::Task<> ShowPhoneAsync(vt::CancellationToken token = {});
    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;

    // The terminal as the form describes it; what the form does not show stays the edited terminal's.
    Application::Terminal Read() const;
    const std::optional<Application::Terminal>& Opened() const { return Record(); }
    const std::map<std::string, std::string>& PortTimeZones() const { return m_timeZones; }
    const std::shared_ptr<TextBlock>& Phone() const { return m_phone; }
    // The selected item of a choice box of the form; empty when none or when the form lacks it.
    std::string Choice(const std::string& key) const;

private:
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void Fill(const std::optional<Application::Terminal>& terminal, const std::string& phone);
    void Pick(const std::string& key, const std::string& text);
    void PortChanged();
    std::shared_ptr<TextBlock> FindPhone() const;

    std::map<std::string, std::string> m_timeZones;
    std::shared_ptr<TextBlock> m_phone;
    bool m_filling = false;
};

using TerminalRecordEditor = PageRecordEditor<TerminalEditorPage>;

} // namespace Vantrel::Ziverur::Presentation

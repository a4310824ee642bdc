#pragma once

// The small dialog that adds a dated version to a tariff or end-dates the version in force: a date
// (and, for a new version, the rate and its unit), sent through the rate commands as typed. A refusal
// opens the error bar where the user acted and leaves the dialog open; a stored answer closes it and
// raises Saved with the tariff as the install now holds it.

#include "Accounting/Application/IRateCommands.h"
#include "Accounting/Application/Pricing/Pricing.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Panel.h"

#include "vt/date_only.h"
#include "vt/event.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {
class DatePicker;
class InfoBar;
class TextBlock;
class TextBox;
} // namespace Vantrel

namespace Vantrel::Accounting::Presentation {

class TariffVersionDialog final : public Dialog {
public:
    // The labelled rows of the dialog: the date, the note of an end date, the rate and unit of a new
    // version, and the error bar that holds a refusal.
    class Body final : public Panel, public IDialogContent {
    public:
        Body(const std::string& dateLabel, bool rateRows, bool note, vt::DateOnly today);

        const std::shared_ptr<DatePicker>& Date() const { return m_date; }
        const std::shared_ptr<TextBox>& Rate() const { return m_rate; }
        const std::shared_ptr<TextBox>& Unit() const { return m_unit; }
        const std::shared_ptr<TextBlock>& Note() const { return m_note; }
        const std::shared_ptr<InfoBar>& Error() const { return m_error; }
        int32_t RowCount() const { return static_cast<int32_t>(m_rows.size()); }

        // The note's sentence for the picked date; empty without one.
        std::string NoteText() const;
        float PreferredHeight() const override;
        ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Free; }
        void Layout() override;

    private:
        std::shared_ptr<DatePicker> m_date;
        std::shared_ptr<TextBox> m_rate;
        std::shared_ptr<TextBox> m_unit;
        std::shared_ptr<TextBlock> m_note;
        std::shared_ptr<InfoBar> m_error;
        std::vector<std::pair<std::shared_ptr<TextBlock>, std::shared_ptr<UiElement>>> m_rows;
    };

    using Submit = std::function<vt::Task<RateOutcome>(const Body&)>;
    using Track = std::function<void(vt::Task<>)>;

    static std::shared_ptr<TariffVersionDialog> NewVersion(std::shared_ptr<IRateCommands> commands,
                                                           const Tariff& tariff, vt::DateOnly today,
                                                           Track track);
    static std::shared_ptr<TariffVersionDialog>
    EndDate(std::shared_ptr<IRateCommands> commands, const Tariff& tariff, vt::DateOnly today, Track track);

    TariffVersionDialog(std::string title, std::string submitLabel, std::shared_ptr<Body> body, Submit submit,
                        Track track);

    vt::Event<std::optional<Tariff>> Saved;

    const std::shared_ptr<Body>& Fields() const { return m_body; }
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_dispatcher = std::move(value); }
    vt::Task<> SubmitAsync();

private:
    std::shared_ptr<Body> m_body;
    Submit m_submit;
    Track m_track;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
};

} // namespace Vantrel::Accounting::Presentation

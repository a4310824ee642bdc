#pragma once

// The record editors the list pages open, by record noun. Each editor registers itself: the noun it
// opens, the ports of the module's bundle it needs, and how it makes its page from a request. The
// registry opens a request through the editor registered under its noun, and the fallback (the
// stand-in editors) for a noun without one or an editor whose ports are not composed. Every editor's
// load and every task it starts go to the tracker the composition passes.

#include "Markup/CarriedContracts.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Presentation/ZiverurUseCases.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class OrderEditorPage;

// The members of the module's bundle an editor needs before it opens, e.g.
// EditorPorts<&ZiverurUseCases::Zones, &ZiverurUseCases::ZoneCommands>; with any of them null its
// record opens the fallback. The ports an editor may go without are not named here.
template <auto... Member> struct EditorPorts {
    static bool ComposedIn(const Presentation::ZiverurUseCases& ports) {
        return (static_cast<bool>(ports.*Member) && ...);
    }
};

class ZiverurRecordEditors final : public IRecordEditors {
public:
    // How a registered editor makes its page from a request; it reads its ports from the registry's.
    using Opener = std::function<std::shared_ptr<IRecordEditor>(ZiverurRecordEditors&, const EditorRequest&)>;

    // Registers every editor of the module over `ports`. Every editor reads its form and list
    // contracts from `contracts`. A null contracts or track is an argument error naming it; a null
    // fallback stands as NotYetRecordEditors.
    ZiverurRecordEditors(Presentation::ZiverurUseCases ports,
                         std::shared_ptr<const Markup::CarriedContracts> contracts,
                         std::shared_ptr<FrameDispatcher> frame, std::function<void(vt::Task<>)> track,
                         std::shared_ptr<IRecordEditors> fallback = nullptr);

    // The editor registered under `noun` (in the place of one registered before): it opens when every
    // port of Needs is composed.
    template <class Needs> void Register(std::string noun, Opener open) {
        m_editors[std::move(noun)] = Entry{&Needs::ComposedIn, std::move(open)};
    }

    // The editor of a page made as its constructor takes them from the first port, the request's record,
    // the other ports and the contracts: it opens when every one of the ports is composed. The record is
    // read through `record`: the member of the list row that holds it (RecordOf), or a function of the
    // request.
    template <class Page, auto Service, auto... Others, class Read> void RegisterPage(std::string noun, Read record) {
        Register<EditorPorts<Service, Others...>>(
            std::move(noun), [record](ZiverurRecordEditors& at, const EditorRequest& request) {
                return at.Opened(Page::Create(at.Ports.*Service, ReadRecord(request, record), (at.Ports.*Others)...,
                                              at.Contracts()));
            });
    }

    // The editor registered under the request's noun; a noun without one, or an editor whose ports are
    // not composed, opens the fallback.
    std::shared_ptr<IRecordEditor> Open(const EditorRequest& request) override;

    // The ports the editors open over; a host may compose them after the registry is made.
    Presentation::ZiverurUseCases Ports;

    // Called with the reference of an order's current trip when an order editor opened after it was
    // set asks for a driver.
    std::function<void(const std::string&)> PickDriver;
    // Shows an editor in the module shell: an order raised from a booking editor, or a rate asked for
    // from a tariff editor, takes its place, and that editor comes back when the other closes. Without
    // it neither opens there.
    std::function<void(std::shared_ptr<UiElement>)> Show;
    // Called after an order raised from a booking editor was saved (the orders list reloads).
    std::function<void()> OrderSaved;
    // The terminals the module knows, for the place editor's Terminals tab.
    std::function<std::vector<Application::TerminalRow>()> PlaceTerminals;

    const Markup::CarriedContracts& Contracts() const { return *m_contracts; }
    void Track(vt::Task<> task) const { m_track(std::move(task)); }

    // The request's record: the record of a list row, or a record passed as it is; none for a new one.
    template <class Record, class Listed>
    static std::optional<Record> RecordOf(const EditorRequest& request, Record Listed::*member) {
        if (!request.Record) return std::nullopt;
        if (const auto* row = request.Record->TryAs<Listed>()) return (*row).*member;
        if (const auto* plain = request.Record->TryAs<Record>()) return *plain;
        return std::nullopt;
    }
    // The request's record when it is passed as that type; none for a new one or another type.
    template <class Record> static std::optional<Record> RecordAs(const EditorRequest& request) {
        if (!request.Record) return std::nullopt;
        if (const auto* plain = request.Record->TryAs<Record>()) return *plain;
        return std::nullopt;
    }
    // The request's record read through a member of its list row, or through a function of the request.
    template <class Read> static auto ReadRecord(const EditorRequest& request, Read read) {
        if constexpr (std::is_member_object_pointer_v<Read>)
            return RecordOf(request, read);
        else
            return read(request);
    }
    // A made editor page as the shell holds it: on the composition's frame, every task it starts
    // tracked, its load started.
    template <class Page> std::shared_ptr<IRecordEditor> Opened(const std::shared_ptr<Page>& page) {
        page->SetFrame(m_frame);
        page->Working.Add([track = m_track](const vt::Task<>& task) { track(task); });
        m_track(page->LoadAsync());
        return std::make_shared<PageRecordEditor<Page>>(page);
    }

private:
    struct Entry {
        bool (*Composed)(const Presentation::ZiverurUseCases&) = nullptr;
        Opener Open;
    };
    std::map<std::string, Entry, std::less<>> m_editors;

    std::shared_ptr<const Markup::CarriedContracts> m_contracts;
    std::shared_ptr<FrameDispatcher> m_frame;
    std::function<void(vt::Task<>)> m_track;
    std::shared_ptr<IRecordEditors> m_fallback;
};

// The order editor as the module shell holds it.
using OrderRecordEditor = PageRecordEditor<OrderEditorPage>;

} // namespace Vantrel::Ziverur::Presentation

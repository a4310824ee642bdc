/*
 * Shows a form described by a JSON file and swaps in a new rendering when the file's text changes.
 * Text flows from ReloadIfChanged through ApplyIfChanged to Apply, which parses it, checks its
 * sources and control types, loads it and only then replaces the content. A failure that Apply
 * handles goes to ShowError, which puts an error bar above a fresh rendering of the last text that
 * applied. The page holds one content element at a time, and the text last read is remembered
 * apart from the text last applied well.
 */
#include "Desktop/LiveFormPage.h"

#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/Label.h"
#include "Markup/AnimationView.h"
#include "Markup/Form.h"
#include "Markup/FormFiles.h"
#include "Markup/FormLoader.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Vantrel::Desktop {

namespace {

// Keeps what follows the last dot, so "a.b.C" becomes "C"; a name without a dot is returned whole.
std::string SimpleName(std::string_view fullName) {
    const auto dot = fullName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

std::string Canonical(const std::string& path) {
    return Markup::FormFiles::Canonical(path);
}

// Visits the parent before its children, in document order. This overload hands out mutable nodes
// so that ResolveSources can rewrite properties in place.
template <class F> void Walk(Markup::MarkupNode& node, F&& visit) {
    visit(node);
    for (auto& child : node.Children)
        Walk(child, visit);
}

template <class F> void Walk(const Markup::MarkupNode& node, F&& visit) {
    visit(node);
    for (const auto& child : node.Children)
        Walk(child, visit);
}

// Two items A and B come out as 'A', 'B'; an empty list gives an empty string.
std::string Quoted(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "'" : ", '") + item + "'";
    return text;
}

// The failures of a document that the page shows instead of throwing.
template <class F> std::optional<std::string> ShownFailure(F&& attempt) {
    // No value means the attempt succeeded. Exception types not listed here pass through to the
    // caller.
    try {
        attempt();
        return std::nullopt;
    } catch (const Markup::MarkupException& e) {
        return e.Message();
    } catch (const vt::ArgumentException& e) {
        return e.Message();
    } catch (const vt::InvalidOperationException& e) {
        return e.Message();
    } catch (const vt::KeyNotFoundException& e) {
        return e.Message();
    } catch (const vt::FormatException& e) {
        return e.Message();
    }
}

} // namespace

// A null registry is replaced by a newly created one, because later code dereferences m_controls
// without checking. The single star-sized cell lets whatever SetContent adds fill the page.
LiveFormPage::LiveFormPage(std::string path, std::shared_ptr<Markup::ControlRegistry> controls)
    : m_path(std::move(path)),
      m_controls(controls ? std::move(controls) : Markup::ControlRegistry::Create()) {
    if (vt::text::IsNullOrWhiteSpace(m_path))
        throw vt::ArgumentException("A form page needs the path of its form file.", "path");
    SetColumnSpacing(0);
    SetRowSpacing(0);
    SetColumns({GridLength::Star()});
    SetRows({GridLength::Star()});
}

std::optional<std::string> LiveFormPage::ReadFile() const {
    return ReadFormFile(m_path);
}

std::optional<std::string> LiveFormPage::ReadFormFile(const std::string& path) {
    return Markup::FormFiles::Read(path);
}

// Every early return goes through ShowError and leaves m_lastGoodText alone, so a broken edit
// never displaces the version to fall back on. The count rises for failed attempts too.
void LiveFormPage::Apply(const std::string& text) {
    ++m_applyCount;
    Markup::FormDocument document;
    try {
        document = Markup::FormJson::Deserialize(text);
    } catch (const vt::JsonException& e) {
        ShowError("the document is not valid JSON \u2014 " + e.Message());
        return;
    } catch (const Markup::MarkupException& e) {
        ShowError(e.Message());
        return;
    } catch (const vt::ArgumentException& e) {
        ShowError(e.Message());
        return;
    } catch (const vt::NotSupportedException& e) {
        ShowError(e.Message());
        return;
    }
    // Sources are resolved before loading because the loader must see the rewritten canonical
    // paths. A document without a root skips both checks and is left to the loader.
    if (document.Root) {
        const auto rejected = ResolveAssetSources(*document.Root);
        if (!rejected.empty()) {
            ShowError(Markup::FormFiles::OutsideMessage(rejected));
            return;
        }
        const auto unknown = UnknownTypes(*document.Root);
        if (unknown.size() == 1) {
            ShowError("control type '" + unknown[0] + "' is not registered.");
            return;
        }
        if (unknown.size() > 1) {
            ShowError("these control types are not registered: " + Quoted(unknown) + ".");
            return;
        }
    }
    // Set as the last step of the attempt, so a failure halfway through never puts a partly
    // prepared form on the page.
    std::shared_ptr<UiElement> shown;
    if (auto failure = ShownFailure([&] {
            auto instance = Markup::FormLoader(m_controls.get()).Load(document);
            GiveUnsizedControlsAHeight(*instance.Root);
            ConfineAnimations(*instance.FormElement);
            shown = instance.FormElement;
        })) {
        ShowError(*failure);
        return;
    }
    SetContent(shown);
    // The original text is stored, not the rewritten document, so Render has to resolve its
    // sources again.
    m_lastGoodText = text;
    m_error.reset();
    Layout();
}

// Builds a form without changing the page's state. Failures are thrown instead of shown: ShowError
// is the caller, and showing them from here would lead back into it.
std::shared_ptr<UiElement> LiveFormPage::Render(const std::string& text) const {
    auto document = Markup::FormJson::Deserialize(text);
    // The last good version goes through the same source check as any apply.
    std::set<std::string> references;
    // A local set is used so that m_references keeps describing the document applied most
    // recently, not the older one drawn under the error bar.
    if (document.Root && !ResolveSources(*document.Root, references).empty())
        throw vt::InvalidOperationException("The last good version names files outside the forms folder.");
    auto instance = Markup::FormLoader(m_controls.get()).Load(document);
    GiveUnsizedControlsAHeight(*instance.Root);
    ConfineAnimations(*instance.FormElement);
    return instance.FormElement;
}

std::vector<std::string> LiveFormPage::ResolveAssetSources(Markup::MarkupNode& root) {
    // Cleared before the walk, so paths from an earlier document stop matching. If parsing fails
    // this is not reached and the earlier set stays in force.
    m_references.clear();
    return ResolveSources(root, m_references);
}

// Replaces each accepted Source with its canonical path and collects that path in references. The
// result lists rejected sources as written in the document, each once; empty means all were
// accepted.
std::vector<std::string> LiveFormPage::ResolveSources(Markup::MarkupNode& root,
                                                      std::set<std::string>& references) const {
    const auto folder = Folder();
    std::vector<std::string> rejected;
    Walk(root, [&](Markup::MarkupNode& node) {
        auto* source = node.Properties.Find("Source");
        // Nodes with no Source, a non-string one or an empty one are left as they are.
        if (!source || source->ValueKind() != vt::json::JsonValueKind::String || source->GetString().empty())
            return;
        const auto written = source->GetString();
        const auto full = FullPath(written);
        if (IsInside(folder, full)) {
            const auto canonical = Canonical(full);
            references.insert(canonical);
            *source = vt::json::Value::String(canonical);
        } else if (std::find(rejected.begin(), rejected.end(), written) == rejected.end()) {
            rejected.push_back(written);
        }
    });
    return rejected;
}

// Returns unregistered type names in the order met. Names differing only in case count as one,
// with the first spelling kept: "Foo" then "foo" reports "Foo".
std::vector<std::string> LiveFormPage::UnknownTypes(const Markup::MarkupNode& root) const {
    const auto& registry = *m_controls;
    std::vector<std::string> unknown;
    Walk(root, [&](const Markup::MarkupNode& node) {
        if (node.Type.empty() || registry.IsRegistered(node.Type)) return;
        for (const auto& seen : unknown)
            if (vt::text::EqualsIgnoreCase(seen, node.Type)) return;
        unknown.push_back(node.Type);
    });
    return unknown;
}

std::string LiveFormPage::FullPath(const std::string& text) const {
    return Markup::FormFiles::FullPath(vt::Path::GetDirectoryName(m_path), text);
}

bool LiveFormPage::IsInside(const std::string& folder, const std::string& path) {
    return Markup::FormFiles::IsInside(folder, path);
}

std::string LiveFormPage::Folder() const {
    return vt::Path::GetDirectoryName(vt::Path::GetFullPath(m_path));
}

void LiveFormPage::ConfineAnimations(UiElement& root) const {
    // The form's animations read their documents and pictures only from the form's own folder.
    const auto folder = Folder();
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse.
    auto visit = [&folder](auto& self, UiElement& element) -> void {
        if (auto* view = dynamic_cast<Markup::AnimationView*>(&element)) view->SetAssetFolder(folder);
        for (const auto& child : element.Children())
            self(self, *child);
    };
    visit(visit, root);
}

// Returns how many views were reloaded. Both paths are made full and canonical before comparison,
// so different spellings of one file can match. The walk starts at m_content and so also reaches a
// last good form shown below an error bar.
int32_t LiveFormPage::ReloadAnimations(const std::string& path) {
    if (!m_content || vt::text::IsNullOrWhiteSpace(path)) return 0;
    const auto changed = Canonical(FullPath(path));
    int32_t count = 0;
    auto visit = [&](auto& self, UiElement& element) -> void {
        if (auto* view = dynamic_cast<Markup::AnimationView*>(&element);
            view && !view->Source().empty() && Canonical(FullPath(view->Source())) == changed) {
            view->Reload();
            ++count;
        }
        for (const auto& child : element.Children())
            self(self, *child);
    };
    visit(visit, *m_content);
    return count;
}

void LiveFormPage::GiveUnsizedControlsAHeight(UiElement& element) {
    // Only the layout containers are walked: a control's own parts (a JSON view's scroller, a strip's
    // buttons) are its business, and the control itself is what needs the height.
    if (!element.Children().empty() && Markup::Form::IsLayoutContainer(element)) {
        for (const auto& child : element.Children())
            GiveUnsizedControlsAHeight(*child);
        return;
    }
    auto bounds = element.Bounds();
    // A height that is already positive is kept; only zero or negative ones are replaced.
    if (bounds.Bottom - bounds.Top > 0) return;
    float height = 28;
    // A label's height follows its font: size 14 gives 22.4, rounded to 22. Other elements get 28.
    if (const auto* label = dynamic_cast<const Label*>(&element))
        height = static_cast<float>(std::nearbyint(label->FontSize() * 1.6));
    bounds.Bottom = bounds.Top + height;
    element.SetBounds(bounds);
}

bool LiveFormPage::ReloadIfChanged() {
    return ApplyIfChanged(ReadFile());
}

bool LiveFormPage::ApplyIfChanged(std::optional<std::string> text) {
    // An unreadable file leaves the page as it is, as does text equal to the last read.
    if (!text || (m_lastReadText && *m_lastReadText == *text)) return false;
    // Recorded before applying, so a text that fails is not tried again on each poll; it takes a
    // different text to trigger another attempt.
    m_lastReadText = text;
    Apply(*text);
    return true;
}

// Answers from the sources accepted at the last resolution, even if that document then failed to
// load.
bool LiveFormPage::References(const std::string& path) const {
    if (vt::text::IsNullOrWhiteSpace(path)) return false;
    return m_references.contains(Canonical(FullPath(path)));
}

// Shows an exception caught elsewhere as its short type name and message, with the last good form
// kept below.
void LiveFormPage::ReportDispatchError(std::exception_ptr error) {
    if (!error) throw vt::ArgumentNullException("error");
    ShowError(SimpleName(vt::TypeFullNameOf(error)) + ": " + vt::MessageOf(error));
}

void LiveFormPage::ShowError(const std::string& message) {
    m_error = message;
    auto view = std::make_shared<Grid>();
    view->SetColumnSpacing(0);
    view->SetRowSpacing(0);
    view->SetColumns({GridLength::Star()});
    view->SetRows({GridLength::Pixel(ErrorRowHeight), GridLength::Star()});
    auto bar = std::make_shared<InfoBar>();
    bar->SetSeverity(InfoBarSeverity::Error);
    bar->SetTitle(vt::Path::GetFileName(m_path));
    bar->SetMessage(message);
    bar->SetWrapMessage(true);
    view->Add(bar, 0, 0);
    // The form is rendered anew for the second row. Before any text has applied, that row stays
    // empty.
    if (m_lastGoodText) {
        try {
            view->Add(Render(*m_lastGoodText), 1, 0);
        } catch (...) {
            // The bar alone still says what is wrong.
        }
    }
    SetContent(view);
    Layout();
}

void LiveFormPage::SetContent(std::shared_ptr<UiElement> element) {
    // Removal needs the old pointer, so it comes before the member is overwritten; on the first
    // call there is nothing to remove.
    if (m_content) Children().Remove(m_content.get());
    m_content = std::move(element);
    Add(m_content, 0, 0);
}

} // namespace Vantrel::Desktop

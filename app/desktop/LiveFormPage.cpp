#include "Vantrel/Desktop/LiveFormPage.h"

#include "Vantrel/Desktop/HomeForms.h"
#include "Vantrel/InfoBar.h"
#include "Vantrel/Label.h"
#include "Vantrel/StackPanel.h"
#include "Vantrel/TextBlock.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <fstream>
#include <iterator>

namespace Vantrel::Desktop {

namespace {

// A form document is the user's own file, but it still comes from outside: one bigger than this is
// not a form anybody typed.
constexpr std::uintmax_t MaxFormBytes = 4u << 20;

std::string SimpleName(std::string_view fullName) {
    const auto dot = fullName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

} // namespace

LiveFormPage::LiveFormPage(std::string path) : m_path(std::move(path)) {
    if (vt::text::IsNullOrWhiteSpace(m_path))
        throw vt::ArgumentException("A form page needs the path of its form file.", "path");
    SetColumnSpacing(0);
    SetRowSpacing(0);
    SetColumns({GridLength::Star()});
    SetRows({GridLength::Star()});
}

std::optional<std::string> LiveFormPage::ReadFile() const {
    // Read while an editor may hold the file open; a file that cannot be read changes nothing.
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > MaxFormBytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return bytes;
}

void LiveFormPage::Apply(const std::string& text) {
    ++m_applyCount;
    try {
        (void)vt::json::Parse(text);
    } catch (const vt::JsonException& e) {
        ShowError("the document is not valid JSON \u2014 " + e.Message());
        return;
    }
    SetContent(Render(text));
    m_lastGoodText = text;
    m_error.reset();
    Layout();
}

std::shared_ptr<UiElement> LiveFormPage::Render(const std::string&) const {
    auto page = std::make_shared<StackPanel>();
    page->SetOrientation(Orientation::Vertical);
    page->SetSpacing(8);
    page->SetPadding(40);
    page->SetStretchCross(true);
    auto heading = std::make_shared<Label>();
    heading->SetText(HomeForms::LabelFor(m_path));
    heading->SetFontSize(24);
    heading->SetBold(true);
    heading->SetBounds({0, 0, 0, 36});
    page->Children().Add(heading);
    auto state = std::make_shared<TextBlock>(std::string(NotAvailableText));
    state->SetFontSize(14);
    page->Children().Add(state);
    return page;
}

bool LiveFormPage::ReloadIfChanged() {
    auto text = ReadFile();
    if (!text || (m_lastReadText && *m_lastReadText == *text)) return false;
    m_lastReadText = text;
    Apply(*text);
    return true;
}

bool LiveFormPage::References(const std::string& path) const {
    // Documents reference files through the markup runtime, which this build lacks.
    (void)path;
    return false;
}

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
    if (m_content) Children().Remove(m_content.get());
    m_content = std::move(element);
    Add(m_content, 0, 0);
}

} // namespace Vantrel::Desktop

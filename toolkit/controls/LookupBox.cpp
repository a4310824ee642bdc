#include "Toolkit/Controls/LookupBox.h"

#include "Toolkit/Core/ComposedText.h"

namespace Vantrel {

namespace {

// What the label's leading part is cut at when an id has to be read from a composed label.
constexpr std::string_view PartSeparator = " · ";

} // namespace

// --- LookupRow -----------------------------------------------------------------------------------------

const void* LookupRow::Identity() const {
    return std::visit(
        [](const auto& value) -> const void* {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
                return nullptr;
            } else {
                return value.get();
            }
        },
        m_value);
}

std::optional<std::string> LookupRow::Field(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (const auto* map = std::get_if<std::shared_ptr<const FieldMap>>(&m_value)) {
        if (!*map) return std::nullopt;
        const auto found = (*map)->find(name);
        if (found == (*map)->end() || found->second.IsNull()) return std::nullopt;
        return found->second.ToString();
    }
    if (const auto* fields = std::get_if<std::shared_ptr<const IRowFields>>(&m_value)) {
        if (!*fields) return std::nullopt;
        return (*fields)->GetField(name);
    }
    return std::nullopt;
}

std::string LookupRow::ToString() const {
    if (const auto* map = std::get_if<std::shared_ptr<const FieldMap>>(&m_value))
        return *map ? "System.Collections.Generic.Dictionary`2[System.String,System.Object]" : std::string();
    if (const auto* fields = std::get_if<std::shared_ptr<const IRowFields>>(&m_value))
        return *fields ? (*fields)->ToString() : std::string();
    if (const auto* object = std::get_if<std::shared_ptr<const vt::Object>>(&m_value))
        return *object ? (*object)->ToString() : std::string();
    return {};
}

// --- LookupBox -----------------------------------------------------------------------------------------

std::optional<std::string> LookupBox::FieldOf(const LookupRow& row, const std::string& field) {
    if (row.IsNull() || field.empty()) return std::nullopt;
    return row.Field(field);
}

std::string LookupBox::FillPlaceholders(const std::string& part, const LookupRow& row) {
    // A placeholder is "{", one or more characters other than braces, and "}"; everything else,
    // stray braces included, is copied as it is.
    std::string result;
    result.reserve(part.size());
    size_t i = 0;
    while (i < part.size()) {
        if (part[i] == '{') {
            const size_t close = part.find_first_of("{}", i + 1);
            if (close != std::string::npos && part[close] == '}' && close > i + 1) {
                result += FieldOf(row, part.substr(i + 1, close - i - 1)).value_or(std::string());
                i = close + 1;
                continue;
            }
        }
        result += part[i];
        ++i;
    }
    return result;
}

std::string LookupBox::LabelOf(const LookupRow& row) const {
    if (!m_displayTemplate.empty()) {
        return ComposedText::Compose(m_displayTemplate,
                                     [&row](const std::string& part) { return FillPlaceholders(part, row); });
    }
    if (auto display = FieldOf(row, m_displayField)) return *display;
    if (auto id = FieldOf(row, m_idField)) return *id;
    return row.ToString();
}

std::optional<std::string> LookupBox::IdOf(const LookupRow& row) const {
    if (auto id = FieldOf(row, m_idField)) return id;
    auto label = LabelOf(row);
    if (label.empty()) return std::nullopt;
    const size_t cut = label.find(PartSeparator);
    if (cut != std::string::npos) label.resize(cut);
    return label;
}

int32_t LookupBox::Resolve(const std::string& id) const {
    const int32_t count = static_cast<int32_t>(m_rows.size());
    for (int32_t i = 0; i < count; ++i)
        if (FieldOf(m_rows[static_cast<size_t>(i)], m_idField) == id) return i;
    std::vector<std::string> labels;
    labels.reserve(m_rows.size());
    for (const auto& row : m_rows)
        labels.push_back(LabelOf(row));
    for (int32_t i = 0; i < count; ++i)
        if (labels[static_cast<size_t>(i)] == id) return i;
    const std::string prefix = id + std::string(PartSeparator);
    for (int32_t i = 0; i < count; ++i)
        if (labels[static_cast<size_t>(i)].starts_with(prefix)) return i;
    return -1;
}

void LookupBox::Sync() {
    if (m_syncing) return;
    std::string key = m_displayField + "\n" + m_displayTemplate;
    if (m_snapshot.size() == m_rows.size() && key == m_syncKey) {
        bool same = true;
        for (size_t i = 0; i < m_rows.size() && same; ++i)
            same = m_snapshot[i].Identity() == m_rows[i].Identity();
        if (same) return;
    }
    m_syncing = true;
    try {
        const int32_t index = ComboBox::SelectedIndex();
        const auto remembered = index >= 0 && index < static_cast<int32_t>(m_snapshot.size())
                                    ? IdOf(m_snapshot[static_cast<size_t>(index)])
                                    : m_pendingId;
        m_snapshot = m_rows;
        m_syncKey = std::move(key);
        auto& items = Items();
        items.clear();
        items.reserve(m_rows.size());
        for (const auto& row : m_rows)
            items.push_back(LabelOf(row));
        StoreSelectedIndex(remembered ? Resolve(*remembered) : -1);
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
}

int32_t LookupBox::SelectedIndex() {
    Sync();
    return ComboBox::SelectedIndex();
}

void LookupBox::SetSelectedIndex(int32_t value) {
    if (value < 0) m_pendingId.reset();
    Sync();
    StoreSelectedIndex(value);
}

std::optional<std::string> LookupBox::SelectedId() {
    Sync();
    const int32_t index = ComboBox::SelectedIndex();
    if (index >= 0 && index < static_cast<int32_t>(m_rows.size()))
        return IdOf(m_rows[static_cast<size_t>(index)]);
    return m_pendingId;
}

void LookupBox::SetSelectedId(std::optional<std::string> value) {
    m_pendingId = std::move(value);
    Sync();
    StoreSelectedIndex(m_pendingId ? Resolve(*m_pendingId) : -1);
}

void LookupBox::OnDraw(Gfx::Canvas& canvas) {
    Sync();
    ComboBox::OnDraw(canvas);
}

void LookupBox::OnClick() {
    Sync();
    ComboBox::OnClick();
}

} // namespace Vantrel

// A record editor of 200 fields (ten tabs of four sections of five fields: text boxes, combo boxes,
// dates and check boxes, every fifth field required and every tenth shown only while its neighbour is
// set): parsing its contract, building and wiring the form, loading a record into every field, one
// keystroke in a required field that drives a visibility rule, and a collection tab of 200 lines
// refreshed after a cell edit.

#include "Markup/ControlRegistry.h"
#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/RecordForm.h"

#include "Toolkit/Controls/TextBox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel;
using namespace Vantrel::Markup;

namespace {

// The form benchmarks share one generated contract text and time its stages apart: parsing it,
// building a form from it, loading values, and typing in one field. Whatever comes before a
// benchmark's loop is setup and is not timed. The collection tab has a small contract of its own
// and goes through Show once, then through edit and Refresh. All of them take their controls from
// one registry, created on first use and held in a static, so the raw pointer handed out stays
// valid until the program ends.
ControlRegistry* Controls() {
    static const auto registry = ControlRegistry::Create();
    return registry.get();
}

// Builds the JSON by appending text. Each comma goes in front of an element unless it is the first
// of its list, so none is left trailing.
std::string FormJson() {
    // The position in this table is k % 5. The texts in RecordFormLoadRecord follow the same order
    // and must change with it.
    static const char* controls[] = {"TextBox", "ComboBox", "DatePicker", "CheckBox", "TextBox"};
    std::string json = R"({"entity":"orders","label":"Order","saveRule":"Fill the required fields","tabs":[)";
    int k = 0;
    for (int t = 0; t < 10; ++t) {
        json += (t ? "," : "") + std::string(R"({"label":"Tab )") + std::to_string(t) + R"(","sections":[)";
        for (int s = 0; s < 4; ++s) {
            json += (s ? "," : "") + std::string(R"({"label":"Section )") + std::to_string(t) + "." + std::to_string(s) +
                    R"(","fields":[)";
            // k runs on through all sections and tabs while f starts again, so keys are unique
            // from f0 to f199. Tab 3, section 2, field 4 is 3 * 20 + 2 * 5 + 4 = f74.
            for (int f = 0; f < 5; ++f, ++k) {
                const std::string control = controls[f];
                json += (f ? "," : "") + std::string(R"({"key":"f)") + std::to_string(k) + R"(","label":"Field )" +
                        std::to_string(k) + R"(","control":")" + control + R"(","width":"section")";
                if (control == "ComboBox") json += R"(,"options":{"literal":["Ocean","Air","Rail"]})";
                if (k % 5 == 0) json += R"(,"required":true)";
                // Ties f9 to f0, f19 to f10 and so on, 20 rules in all. The field asked about is a
                // required text box that opens the section before.
                if (k % 10 == 9) json += R"(,"visibleWhen":"f)" + std::to_string(k - 9) + R"( is set")";
                json += "}";
            }
            json += "]}";
        }
        json += "]}";
    }
    return json + "]}";
}

void RecordFormParse(benchmark::State& state) {
    const std::string json = FormJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordFormContract::Parse(json));
}
BENCHMARK(RecordFormParse)->Unit(benchmark::kMillisecond);

void RecordFormBuildAndWire(benchmark::State& state) {
    auto contract = RecordFormContract::Parse(FormJson());
    // The contract is parsed once and shared by the passes. The built form is a temporary, so
    // letting go of it falls within the timed pass too.
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordForm::Build(contract, false, Controls()));
}
BENCHMARK(RecordFormBuildAndWire)->Unit(benchmark::kMillisecond);

void RecordFormLoadRecord(benchmark::State& state) {
    auto form = RecordForm::Build(RecordFormContract::Parse(FormJson()), false, Controls());
    std::vector<std::pair<std::string, std::string>> values;
    for (int k = 0; k < 200; ++k) {
        static const char* texts[] = {"Text", "Air", "2024-03-05", "True", "More"};
        // Only the first text of each five gets its number: f0 is "Text0", f5 is "Text5", f1 is
        // "Air".
        values.emplace_back("f" + std::to_string(k), std::string(texts[k % 5]) + (k % 5 == 0 ? std::to_string(k) : ""));
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        form->Frame()->LoadRecord([&] {
            // Odd rounds fill the fields and even rounds clear them, so each round changes the
            // values and what the visibility rules depend on. Setting the same values every time
            // would leave nothing to change after the first round. The reported time is the mean
            // of both kinds.
            for (const auto& [key, value] : values)
                form->SetValue(key, round % 2 ? value : std::string());
        });
        form->RefreshSave();
    }
}
BENCHMARK(RecordFormLoadRecord)->Unit(benchmark::kMillisecond);

void RecordFormKeystroke(benchmark::State& state) {
    auto form = RecordForm::Build(RecordFormContract::Parse(FormJson()), false, Controls());
    // f0 is a required text box and decides whether f9 shows.
    auto box = form->Field<TextBox>("f0");
    std::string text;
    for (auto _ : state) {
        // Grows to 21 characters and then starts again from empty, a cycle of 22 passes. Only two
        // of these, the clearing and the first "x" after it, change whether f0 is set.
        text = text.size() > 20 ? std::string() : text + "x";
        box->SetText(text);
    }
}
BENCHMARK(RecordFormKeystroke)->Unit(benchmark::kMicrosecond);

void CollectionTabRefreshAfterEdit(benchmark::State& state) {
    auto contract = RecordFormContract::Parse(R"({"tabs":[{"label":"Charges","kind":"collection",
        "columns":[{"key":"code","label":"Code","width":"120px","edit":{"control":"TextBox"}},
                   {"key":"kind","label":"Kind","width":"120px","edit":{"control":"ComboBox","options":{"literal":["A","B"]}}},
                   {"key":"amount","label":"Amount","width":"90px","align":"right","edit":{"control":"TextBox"}},
                   {"key":"n","label":"#","width":"40px","derive":"position"}],
        "rowActions":[{"act":"add","label":"Add"},{"act":"remove","label":"Remove"}]}]})");
    // Points at the collection inside the contract but shares ownership of the whole contract, so
    // the collection can't outlive what holds it.
    auto collection = std::shared_ptr<const RecordFormCollection>(contract, &*contract->Tabs[0].Collection);
    CollectionTab tab("Charges", collection, Controls(), true);
    std::vector<CollectionTab::Row> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({{"code", "C" + std::to_string(i)}, {"kind", "A"}, {"amount", std::to_string(i)}});
    tab.Show(rows);
    // Child 504 is the first cell of row 100, counting four header children and five per row (four
    // columns and the row actions). A change to the columns needs both numbers changed, or the
    // cast gives null or another cell.
    auto editor = std::dynamic_pointer_cast<TextBox>(tab.Table()->Children().Items()[4 + 5 * 100]);
    int round = 0;
    for (auto _ : state) {
        // The rising number makes each text new, so every Refresh follows a real change.
        editor->SetText("edit " + std::to_string(++round));
        tab.Refresh();
    }
}
BENCHMARK(CollectionTabRefreshAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace

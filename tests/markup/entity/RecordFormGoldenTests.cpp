#include "Markup/Entity/PartiesTab.h"
#include "Markup/Entity/RecordForm.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vantrel::Markup {
namespace {

const char* const Contract = R"J({
  "entity": "orders", "label": "Order", "subline": "Ocean import", "footer": "Saves to orders",
  "tabs": [
    {"label": "General", "sections": [
      {"label": "Identity", "kicker": "who and what", "fields": [
        {"key": "ref", "label": "Reference", "control": "TextBox", "width": 150, "required": true},
        {"key": "po", "label": "Customer PO", "control": "TextBox", "width": 150, "pair": true},
        {"key": "mode", "label": "Mode", "control": "ComboBox", "width": "section", "options": {"literal": ["Ocean", "Air"]}},
        {"key": "hazmat", "label": "Hazardous cargo", "control": "CheckBox", "width": "section"}]},
      {"label": "Dates", "fields": [
        {"key": "eta", "label": "Arrival", "control": "DatePicker", "width": "section", "hint": "As the line last said"},
        {"key": "note", "label": "Note", "control": "ReadOnly", "width": "section"}]},
      {"label": "Sizes", "span": 2, "fields": [
        {"key": "scale", "label": "Priced sizes", "control": "ScaleTable", "width": "section", "rows": {"literal": ["20", "40", "40HC"]}}]},
      {"label": "Charges", "fields": [
        {"key": "table", "label": "Last invoice", "control": "ReadOnlyTable", "width": "section", "columns": ["Code", "Amount"]}]}]},
    {"label": "Parties", "kind": "parties", "roles": [{"key": "shipper", "label": "Shipper", "required": true}]}]
})J";

void Render(int width, const std::string& name) {
    auto form =
        RecordForm::Build(RecordFormContract::Parse(Contract), false, Vantrel::Testing::TestControls().get());
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, float(width), 760));
    form->Frame()->Root()->SetBounds(Gfx::Rect::FromXYWH(0, 0, float(width), 760));
    root->Children().Add(form->Frame()->Root());
    scene->SetRoot(root);
    form->Frame()->ApplyWidth(float(width));
    form->Frame()->LoadRecord([&] {
        form->SetValue("ref", "ORD-1042");
        form->SetValue("mode", "Ocean");
        form->SetValue("hazmat", "False");
        form->SetValue("eta", "2024-03-05");
        form->SetValue("note", "Booked by the depot");
    });
    form->RefreshSave();
    form->Field<TextBox>("po")->SetText("PO-77");
    auto surface = Gfx::Surface::MakeRaster(width, 760, 1);
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, name));
}

struct ShownForm {
    std::shared_ptr<RecordForm> Form;
    std::shared_ptr<UiScene> Scene;
    std::unique_ptr<Gfx::Surface> Surface;
    void Draw() {
        for (int i = 0; i < 4; ++i)
            Scene->Render(Surface->GetCanvas(), 1.0f / 60);
    }
};

ShownForm ShowNew(int width) {
    ShownForm shown{
        RecordForm::Build(RecordFormContract::Parse(Contract), true, Vantrel::Testing::TestControls().get()),
        std::make_shared<UiScene>(), Gfx::Surface::MakeRaster(width, 760, 1)};
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, float(width), 760));
    shown.Form->Frame()->Root()->SetBounds(Gfx::Rect::FromXYWH(0, 0, float(width), 760));
    root->Children().Add(shown.Form->Frame()->Root());
    shown.Scene->SetRoot(root);
    shown.Form->Frame()->ApplyWidth(float(width));
    shown.Form->RefreshSave();
    shown.Draw();
    return shown;
}

// The required cue under a field goes blank once the field is filled, but keeps its line: the fields
// below stay where the user's eye and pointer are.
TEST(RecordFormLayout, FillingARequiredFieldMovesNothingBelowIt) {
    auto shown = ShowNew(1280);
    auto below = std::dynamic_pointer_cast<UiElement>(shown.Form->Field<ComboBox>("mode"));
    ASSERT_TRUE(below);
    const float before = below->Bounds().Top;
    shown.Form->Field<TextBox>("ref")->SetText("ORD-1");
    shown.Form->RefreshSave();
    shown.Draw();
    EXPECT_FLOAT_EQ(below->Bounds().Top, before);
    shown.Form->Field<TextBox>("ref")->SetText("");
    shown.Form->RefreshSave();
    shown.Draw();
    EXPECT_FLOAT_EQ(below->Bounds().Top, before);
}

// A refusal beside Save is drawn in the theme's failure colour; a hint in the muted tone of help text.
TEST(RecordFormFooter, RefusalsReadAsErrorsAndHintsAsHelp) {
    auto shown = ShowNew(1280);
    auto footer = shown.Form->Frame()->Footer();
    ASSERT_TRUE(footer);
    auto label = std::dynamic_pointer_cast<Label>(footer->Component().FindElement("hintLabel"));
    ASSERT_TRUE(label);
    const auto& tokens = shown.Scene->Theme().Colors;
    shown.Form->Frame()->ShowRefusal("The per diem is an amount of zero or more.", true);
    shown.Draw();
    EXPECT_TRUE(shown.Form->Frame()->FooterShowsRefusal());
    EXPECT_EQ(label->Color(), std::optional<Gfx::Color>(tokens.StatusFail));
    shown.Form->Frame()->ShowFooter("Saves to orders", true);
    shown.Draw();
    EXPECT_FALSE(shown.Form->Frame()->FooterShowsRefusal());
    EXPECT_EQ(label->Color(), std::optional<Gfx::Color>(tokens.TextMuted));
}

// The pixels in the element's box nearest the colour: how many lie within a small distance of it.
int PixelsNear(Gfx::Surface& surface, const Gfx::Rect& box, Gfx::Color colour) {
    int near = 0;
    for (int y = int(box.Top); y < int(box.Bottom); ++y)
        for (int x = int(box.Left); x < int(box.Right); ++x) {
            const auto p = surface.PixelAt(x, y);
            const int d = std::abs(int(p.Red()) - int(colour.Red())) + std::abs(int(p.Green()) - int(colour.Green())) +
                          std::abs(int(p.Blue()) - int(colour.Blue()));
            if (d < 24) ++near;
        }
    return near;
}

// A refusal at the foot is drawn in the failure colour of the theme shown, after a switch either way
// round: the footer's pattern colour, given again on the switch, does not take it back.
TEST(RecordFormFooter, ARefusalKeepsTheFailureColourOfTheThemeShownAfterASwitch) {
    for (const bool toLight : {true, false}) {
        SCOPED_TRACE(toLight ? "dark to light" : "light to dark");
        const auto before = toLight ? ThemeData::Dark() : ThemeData::Light();
        const auto after = toLight ? ThemeData::Light() : ThemeData::Dark();
        auto shown = ShowNew(1280);
        shown.Scene->SetTheme(before);
        shown.Draw();
        auto label = std::dynamic_pointer_cast<Label>(
            shown.Form->Frame()->Footer()->Component().FindElement("hintLabel"));
        ASSERT_TRUE(label);
        shown.Form->Frame()->ShowRefusal("The per diem is an amount of zero or more.", true);
        shown.Draw();
        ASSERT_GT(PixelsNear(*shown.Surface, label->Bounds(), before->Colors.StatusFail), 10);
        shown.Scene->SetTheme(after);
        shown.Draw();
        EXPECT_EQ(label->Color(), std::optional<Gfx::Color>(after->Colors.StatusFail));
        EXPECT_GT(PixelsNear(*shown.Surface, label->Bounds(), after->Colors.StatusFail), 10);
        EXPECT_EQ(PixelsNear(*shown.Surface, label->Bounds(), after->Colors.TextMuted), 0);
        // A hint afterwards is help text again, in the muted tone of the theme shown.
        shown.Form->Frame()->ShowFooter("Saves to orders", true);
        shown.Draw();
        EXPECT_EQ(label->Color(), std::optional<Gfx::Color>(after->Colors.TextMuted));
    }
}

// A refusal said before the form first met its scene (a load that failed at once) is drawn as a refusal
// once the form is shown, not in the hint's tone.
TEST(RecordFormFooter, ARefusalSaidBeforeTheFormIsShownReadsAsAnError) {
    auto form = RecordForm::Build(RecordFormContract::Parse(Contract), false, Vantrel::Testing::TestControls().get());
    form->Frame()->ShowRefusal("The crate could not be loaded: the install did not answer.", false);
    ShownForm shown{form, std::make_shared<UiScene>(), Gfx::Surface::MakeRaster(1280, 760, 1)};
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 760));
    form->Frame()->Root()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 760));
    root->Children().Add(form->Frame()->Root());
    shown.Scene->SetRoot(root);
    form->Frame()->ApplyWidth(1280);
    shown.Draw();
    auto label = std::dynamic_pointer_cast<Label>(form->Frame()->Footer()->Component().FindElement("hintLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), "The crate could not be loaded: the install did not answer.");
    EXPECT_EQ(label->Color(), std::optional<Gfx::Color>(shown.Scene->Theme().Colors.StatusFail));
}

// What the footer cannot hold whole stays readable in its tooltip: a sentence of more lines than the
// footer grows to ends its last kept line in an ellipsis, and a word longer than the room (an address)
// is cut at the room's edge, never drawn under the buttons.
TEST(RecordFormFooter, WhatDoesNotFitIsCutAtTheRoomAndKeptWholeInTheTooltip) {
    const std::string clause = "the install refused the record because its reference is already held by "
                               "another order of the same customer in the same week";
    std::string many = "Not saved:";
    for (int i = 0; i < 8; ++i)
        many += " " + clause + ";";
    const std::string address = "Not saved: http://127.0.0.1:5271/relay/" + std::string(300, 'x');
    for (const auto& sentence : {many, address}) {
        SCOPED_TRACE(sentence.substr(0, 40));
        auto shown = ShowNew(760);
        auto plain = ShowNew(760);
        shown.Form->Frame()->ShowRefusal(sentence, true);
        plain.Form->Frame()->ShowRefusal("", true);
        shown.Draw();
        plain.Draw();
        const auto lines = shown.Form->Frame()->FooterText();
        ASSERT_TRUE(lines);
        ASSERT_FALSE(lines->Lines().empty());
        EXPECT_LE(lines->Lines().size(), RecordFormFrame::FooterLines);
        EXPECT_EQ(lines->Tooltip(), std::optional<std::string>(sentence));
        const auto footer = shown.Form->Frame()->Footer();
        const auto cancel = footer->Component().Find<Button>("cancelButton")->Bounds();
        const auto save = footer->Component().Find<Button>("saveButton")->Bounds();
        EXPECT_LE(save.Right, 760);
        EXPECT_LE(lines->Bounds().Right, cancel.Left);
        if (sentence == many) {
            EXPECT_EQ(lines->Lines().size(), RecordFormFrame::FooterLines);
            EXPECT_TRUE(lines->Lines().back().ends_with("\u2026")) << lines->Lines().back();
            EXPECT_LE(footer->Bounds().Bottom, 760);
        } else {
            // The footer keeps its height here, so the buttons and the room right of the sentence draw
            // exactly as beside an empty footer.
            const auto b = footer->Bounds();
            int differing = 0;
            for (int y = int(b.Top); y < int(b.Bottom); ++y)
                for (int x = int(std::ceil(lines->Bounds().Right)); x < int(b.Right); ++x)
                    if (!(shown.Surface->PixelAt(x, y) == plain.Surface->PixelAt(x, y))) ++differing;
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(RecordFormGolden, Desktop) {
    Render(1280, "markup/entity-record-form-desktop");
}

TEST(RecordFormGolden, Tablet) {
    Render(900, "markup/entity-record-form-tablet");
}

// Each party card is as tall as its heading, pickers and facts, and the cards stack without overlapping.
TEST(RecordFormLayout, PartyCardsHoldTheirPickersAndFacts) {
    auto form =
        RecordForm::Build(RecordFormContract::Parse(Contract), false, Vantrel::Testing::TestControls().get());
    auto contract = form->Parties("Parties")->Contract();
    contract.Roles.push_back({.Key = "consignee", .Label = "Consignee"});
    auto tab = std::make_shared<PartiesTab>(contract);
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 900, 760));
    tab->SetBounds(Gfx::Rect::FromXYWH(0, 0, 900, 0));
    root->Children().Add(tab);
    scene->SetRoot(root);
    auto surface = Gfx::Surface::MakeRaster(900, 760, 1);
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    float previousBottom = 0;
    int cards = 0;
    for (const auto& card : tab->Children().Items()) {
        if (card->Children().Items().empty()) continue;
        ++cards;
        const auto& box = card->Bounds();
        EXPECT_GE(box.Top, previousBottom) << "card " << cards << " overlaps the one above";
        // The card's content (heading, pickers, facts) lies inside it.
        const auto& content = card->Children().Items().front();
        EXPECT_GT(content->Bounds().Height(), 80) << "card " << cards;
        for (const auto& part : content->Children().Items())
            EXPECT_LE(part->Bounds().Bottom, box.Bottom + 0.5f) << "card " << cards;
        previousBottom = box.Bottom;
    }
    EXPECT_EQ(cards, 2);
}

} // namespace
} // namespace Vantrel::Markup

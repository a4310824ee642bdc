#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Barcode.h"
#include "Toolkit/Controls/Code128.h"

#include <numeric>

using namespace Vantrel;

namespace {

class BarcodeTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        // Print elements draw ink for white paper.
        Add(std::make_shared<Testing::Swatch>(0xFFFFFFFF), Gfx::Rect::FromXYWH(0, 0, Width, Height));
    }
    std::shared_ptr<Barcode> MakeBarcode(std::string value, Gfx::Rect bounds) {
        auto barcode = Add(std::make_shared<Barcode>(), bounds);
        barcode->SetValue(std::move(value));
        return barcode;
    }
    static constexpr Gfx::Color Ink = PrintElement::Ink;
};

TEST(BarcodeStateTest, StateAndReasonFollowContextValueAndSymbology) {
    struct Case {
        std::string Value;
        BarcodeSymbology Symbology;
        bool TextMode;
        BarcodeState State;
        const char* Reason;
    };
    const char* ascii = "Code 128 accepts ASCII 0–127 only";
    const char* qr = "QR is not available yet";
    const Case cases[] = {
        {"ABC", BarcodeSymbology::Code128, false, BarcodeState::Bars, ascii},
        {"", BarcodeSymbology::Code128, false, BarcodeState::Empty, ascii},
        {"Gr\xc3\xbc\xc3\x9f"
         "e",
         BarcodeSymbology::Code128, false, BarcodeState::Invalid, ascii},
        {"ABC", BarcodeSymbology::Qr, false, BarcodeState::Invalid, qr},
        {"", BarcodeSymbology::Qr, false, BarcodeState::Empty, qr},
        {"ABC", BarcodeSymbology::Code128, true, BarcodeState::TextMode, ascii},
        {"", BarcodeSymbology::Qr, true, BarcodeState::TextMode, qr},
    };
    for (const auto& c : cases) {
        Barcode barcode;
        barcode.SetValue(c.Value);
        barcode.SetSymbology(c.Symbology);
        if (c.TextMode) barcode.SetContext(PrintContext{1, 1, vt::DateTime(2024, 5, 1), true});
        EXPECT_EQ(barcode.State(), c.State) << c.Value;
        EXPECT_EQ(barcode.Reason(), c.Reason) << c.Value;
    }
    Barcode barcode;
    EXPECT_FALSE(barcode.IsHitTestVisible());
    EXPECT_TRUE(barcode.ShowText());
}

TEST_F(BarcodeTest, WholePixelModulesCentreTheSymbolWithItsQuietZones) {
    // Start, five data symbols and the check of 11 modules each, and the 13-module stop: 90 modules,
    // 110 with the quiet zones; 200 / 110 rounds down to 1 px, leaving 45 px either side.
    const auto modules = Code128::Modules("ABCDE");
    ASSERT_EQ(std::accumulate(modules.begin(), modules.end(), 0), 90);
    auto barcode = MakeBarcode("ABCDE", Gfx::Rect::FromXYWH(10, 20, 200, 60));
    barcode->SetShowText(false);
    Frame();
    EXPECT_FLOAT_EQ(barcode->ModuleWidth(), 1);
    EXPECT_FLOAT_EQ(barcode->SymbolLeft(), 10 + 45 + 10);
    // Start B opens with a 2-module bar and a 1-module space; the quiet zone is blank.
    EXPECT_EQ(CountOf(Gfx::Rect::FromXYWH(10, 20, 55, 60), Ink), 0);
    EXPECT_EQ(Pixel(65, 40), Ink);
    EXPECT_EQ(Pixel(66, 40), Ink);
    EXPECT_EQ(Pixel(67, 40), Gfx::Color(0xFFFFFFFF));
    // The stop ends with its 2-module bar 10 modules before the right quiet zone's end.
    EXPECT_EQ(Pixel(10 + 45 + 10 + 89, 40), Ink);
    EXPECT_EQ(CountOf(Gfx::Rect::FromXYWH(10 + 45 + 10 + 90, 20, 55, 60), Ink), 0);
    // Without the text band the bars run the full height.
    EXPECT_EQ(Pixel(65, 20), Ink);
    EXPECT_EQ(Pixel(65, 79), Ink);

    // With the text the bars stop above a band of the monospaced font's height + 3.
    barcode->SetShowText(true);
    Frame();
    const auto metrics = ThemeData::Default()->Typography.MonoFont(10).Metrics();
    const float barBottom = 80 - (metrics.Descent - metrics.Ascent + 3);
    EXPECT_EQ(Pixel(65, barBottom - 1), Ink);
    EXPECT_NE(Pixel(65, barBottom + 1), Ink);
}

TEST_F(BarcodeTest, NarrowElementKeepsFractionalModules) {
    auto barcode = MakeBarcode("ABCDEF", Gfx::Rect::FromXYWH(10, 20, 60, 40));
    Frame();
    EXPECT_FLOAT_EQ(barcode->ModuleWidth(), 60.0f / 121);
    EXPECT_FLOAT_EQ(barcode->SymbolLeft(), 10 + 10 * 60.0f / 121);
    // Something is inked inside the symbol rather than nothing at all.
    EXPECT_GT(CountOf(Gfx::Rect::FromXYWH(10, 20, 60, 10), Ink), 0);
}

TEST_F(BarcodeTest, StatesMatchGoldenAt1x) {
    MakeBarcode("CONT-4711", Gfx::Rect::FromXYWH(20, 20, 240, 70));
    auto noText = MakeBarcode("abc\t123", Gfx::Rect::FromXYWH(280, 20, 100, 50));
    noText->SetShowText(false);
    MakeBarcode("", Gfx::Rect::FromXYWH(20, 110, 170, 50));
    MakeBarcode("Stra\xc3\x9f"
                "e",
                Gfx::Rect::FromXYWH(210, 110, 170, 50));
    auto qr = MakeBarcode("ABC", Gfx::Rect::FromXYWH(20, 180, 170, 50));
    qr->SetSymbology(BarcodeSymbology::Qr);
    auto textMode = MakeBarcode("ABC", Gfx::Rect::FromXYWH(210, 180, 170, 50));
    textMode->SetContext(PrintContext{1, 1, vt::DateTime(2024, 5, 1), true});
    MakeBarcode("NARROW", Gfx::Rect::FromXYWH(20, 250, 50, 30));
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/barcode-states"));
}

} // namespace

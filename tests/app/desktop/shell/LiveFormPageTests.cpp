#include "Desktop/LiveFormPage.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/Image.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Views/JsonView.h"
#include "Toolkit/Core/Label.h"
#include "Markup/AnimationView.h"
#include "Markup/Form.h"

#include "TempDirectory.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vantrel::Desktop {
namespace {

class LiveFormPageTest : public ::testing::Test {
protected:
    std::string Forms() const { return (m_temp / "forms").string(); }
    std::shared_ptr<LiveFormPage> Page() {
        vt::Directory::CreateDirectory(Forms());
        return std::make_shared<LiveFormPage>(vt::Path::Combine(Forms(), "quote.form.json"));
    }
    static std::shared_ptr<InfoBar> Bar(const LiveFormPage& page) {
        auto view = std::dynamic_pointer_cast<Grid>(page.Content());
        if (!view || view->Children().empty()) return nullptr;
        return std::dynamic_pointer_cast<InfoBar>(view->Children()[0]);
    }
    vt::testing::TempDirectory m_temp;
};

TEST_F(LiveFormPageTest, ShowsTheFormAndItsErrorsOverTheLastGoodVersion) {
    auto page = Page();
    page->Apply(
        R"({"root":{"type":"StackPanel","children":[{"type":"Label","name":"t","properties":{"text":"Hi"}}]}})");
    EXPECT_FALSE(page->Error());
    EXPECT_NE(std::dynamic_pointer_cast<Markup::Form>(page->Content()), nullptr);

    page->Apply("{ nope");
    ASSERT_TRUE(page->Error());
    EXPECT_TRUE(page->Error()->starts_with("the document is not valid JSON \u2014 "));
    auto bar = Bar(*page);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Title(), "quote.form.json");
    EXPECT_EQ(page->Content()->Children().size(), 2u) << "the last good version stays under the bar";

    page->Apply("null");
    EXPECT_TRUE(
        page->Error()->starts_with("the document is not valid JSON \u2014 The document is not a form."))
        << *page->Error();
}

TEST_F(LiveFormPageTest, FirstFailureLeavesOnlyTheBar) {
    auto page = Page();
    page->Apply(
        R"({"root":{"type":"Grid","children":[{"type":"Wibble"},{"type":"Wobble"},{"type":"wibble"}]}})");
    EXPECT_EQ(page->Error(), "these control types are not registered: 'Wibble', 'Wobble'.");
    EXPECT_EQ(page->Content()->Children().size(), 1u);
    page->Apply(R"({"root":{"type":"Grid","children":[{"type":"Wibble"}]}})");
    EXPECT_EQ(page->Error(), "control type 'Wibble' is not registered.");
    page->Apply(R"({"root":{"type":"Label","properties":{"nothing":1}}})");
    EXPECT_EQ(page->Error(), "Label has no property 'nothing'.");
}

TEST_F(LiveFormPageTest, SourcesMustStayInsideTheFormsFolder) {
    auto page = Page();
    vt::File::WriteAllText(vt::Path::Combine(Forms(), "logo.png"), "x");
    page->Apply(R"({"root":{"type":"Image","properties":{"source":"logo.png"}}})");
    EXPECT_FALSE(page->Error()) << *page->Error();
    EXPECT_TRUE(page->References(vt::Path::Combine(Forms(), "logo.png")));
    EXPECT_TRUE(page->References("logo.png"));
    const auto logo = std::filesystem::weakly_canonical(m_temp / "forms" / "logo.png").string();
    auto shown = std::dynamic_pointer_cast<Markup::Form>(page->Content());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Image>(shown->Content())->Source(), logo);

    // Under the error bar the last good version's sources are resolved the same way.
    page->Apply("{ broken");
    auto under = std::dynamic_pointer_cast<Markup::Form>(page->Content()->Children()[1]);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Image>(under->Content())->Source(), logo);

    page->Apply(R"({"root":{"type":"Image","properties":{"source":"../secret.png"}}})");
    EXPECT_EQ(page->Error(),
              "'../secret.png' is outside the forms folder. A document may only reference files beside it.");
    page->Apply(R"({"root":{"type":"Grid","children":[{"type":"Image","properties":{"source":"/etc/passwd"}},
        {"type":"Image","properties":{"source":"../Forms/x.png"}}]}})");
    EXPECT_EQ(page->Error(),
              "these are outside the forms folder: '/etc/passwd', '../Forms/x.png'. A document may "
              "only reference files beside it.");
}

TEST_F(LiveFormPageTest, AFormsAnimationsAreConfinedToItsFolderAndReadAgainWhenTheyChange) {
    auto page = Page();
    page->Apply(R"({"root":{"type":"Grid","children":[
        {"type":"AnimationView","name":"wave","properties":{"source":"wave.animation.json"}}]}})");
    ASSERT_FALSE(page->Error()) << *page->Error();
    auto form = std::dynamic_pointer_cast<Markup::Form>(page->Content());
    ASSERT_NE(form, nullptr);
    const auto view = std::dynamic_pointer_cast<Markup::AnimationView>(form->Content()->Children()[0]);
    ASSERT_NE(view, nullptr);
    const auto folder = vt::Path::GetFullPath(Forms());
    EXPECT_EQ(view->AssetFolder(), folder);
    EXPECT_EQ(form->Island()->AssetFolder(), folder) << "the island belongs to the form as well";
    EXPECT_TRUE(page->References("wave.animation.json"));

    view->Update(0);
    EXPECT_TRUE(view->IsLoading());
    EXPECT_EQ(page->ReloadAnimations(vt::Path::Combine(Forms(), "wave.animation.json")), 1);
    EXPECT_EQ(page->ReloadAnimations(vt::Path::Combine(Forms(), "other.animation.json")), 0);
    EXPECT_EQ(page->ApplyCount(), 1) << "the form itself is not rebuilt";

    page->Apply(R"({"root":{"type":"AnimationView","properties":{"source":"../wave.animation.json"}}})");
    EXPECT_EQ(page->Error(), "'../wave.animation.json' is outside the forms folder. A document may only "
                             "reference files beside it.");
}

TEST_F(LiveFormPageTest, InsideComparesCanonicalComponents) {
    namespace fs = std::filesystem;
    const auto root = m_temp.Path();
    fs::create_directories(root / "forms");
    fs::create_directories(root / "forms-old");
    fs::create_directories(root / "outside");
    fs::create_symlink(root / "outside", root / "forms" / "escape");
    const auto forms = (root / "forms").string();
    EXPECT_TRUE(LiveFormPage::IsInside(forms, (root / "forms" / "a.png").string()));
    EXPECT_TRUE(LiveFormPage::IsInside(forms + "/", (root / "forms" / "sub" / "a.png").string()));
    EXPECT_FALSE(LiveFormPage::IsInside(forms, (root / "forms-old" / "a.png").string()))
        << "a sibling prefix";
    EXPECT_FALSE(LiveFormPage::IsInside(forms, (root / "Forms" / "a.png").string()))
        << "another case is another folder";
    EXPECT_FALSE(LiveFormPage::IsInside(forms, (root / "forms" / "escape" / "a.png").string()))
        << "a link escapes";
    EXPECT_FALSE(LiveFormPage::IsInside(forms, (root / "forms" / ".." / "a.png").string()));
    EXPECT_FALSE(LiveFormPage::IsInside(forms, forms));
}

TEST_F(LiveFormPageTest, UnsizedLeavesGetAHeight) {
    auto panel = std::make_shared<Grid>();
    auto label = std::make_shared<Label>();
    label->SetFontSize(13);
    auto other = std::make_shared<Grid>();
    auto sized = std::make_shared<Label>();
    sized->SetBounds({0, 0, 10, 40});
    panel->Children().Add(label);
    panel->Children().Add(other);
    panel->Children().Add(sized);
    LiveFormPage::GiveUnsizedControlsAHeight(*panel);
    EXPECT_EQ(label->Bounds().Height(), 21);
    EXPECT_EQ(other->Bounds().Height(), 28);
    EXPECT_EQ(sized->Bounds().Height(), 40);

    // A control with parts of its own is sized itself; its parts are left to it.
    auto strip = std::make_shared<Grid>();
    auto control = std::make_shared<JsonView>();
    strip->Children().Add(control);
    LiveFormPage::GiveUnsizedControlsAHeight(*strip);
    EXPECT_EQ(control->Bounds().Height(), 28);
    for (const auto& part : control->Children())
        EXPECT_EQ(part->Bounds().Height(), 0);
}

} // namespace
} // namespace Vantrel::Desktop

/*
 * Checks the walk that draws an app's screens to PNG files and reports on them in text. The first
 * tests pin its parts on made-up input: file names, printed lines, the ink measure and the
 * command-line flag. The later ones run the whole walk into a temporary directory, then read back
 * the summary and pictures it left there. Both walk tests split the summary with the same helper
 * and take the module names from its lines, so a change to the printed form breaks them along with
 * the test of that form.
 */
#include "Desktop/ScreenWalk.h"
#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"

#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Vantrel::Desktop {
namespace {

// Gives the text between CR LF pairs, so "a\r\nb\r\n" becomes "a" and "b" with no empty entry at
// the end. A tail without CR LF fails the test and is dropped. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(ScreenWalkTest, FileNamesAndPrintedForms) {
    // Each parenthesis turns into a dash of its own, next to the two that part module from screen,
    // hence three in a row. Runs are not merged: in "A/B: C?" the colon and the space give two
    // dashes.
    EXPECT_EQ(ScreenWalk::FileNameFor("ziverur", "(landing)"), "ziverur---landing-.png");
    EXPECT_EQ(ScreenWalk::FileNameFor("home", "Get started"), "home--get-started.png");
    EXPECT_EQ(ScreenWalk::FileNameFor("acc", "A/B: C?"), "acc--a-b--c-.png");

    // 5.25 is exact in binary, so printing 5.2 and not 5.3 pins how a tie is rounded.
    ScreenWalk::Screen drawn{"home", "(landing)", nullptr, 0.1234, 5.25};
    EXPECT_EQ(drawn.ToString(), "ok      home / (landing)  12.3% ink  5.2 ms");
    // A failed screen prints the exception's type without its namespace and just the first line of
    // its message, which keeps the summary at one line for each screen.
    ScreenWalk::Screen failed{
        "chat", "Threads", std::make_exception_ptr(vt::InvalidOperationException("No thread.\nSecond line.")),
        0, 0};
    EXPECT_EQ(failed.ToString(), "FAILED  chat / Threads  InvalidOperationException: No thread.");

    // A load failure is no screen: it leaves the "1 of 2" tally alone and adds a line after the
    // screens, without the exception's type.
    const std::vector<ZiverurApp::LoadFailure> loads{
        {"ziverur", std::make_exception_ptr(vt::InvalidOperationException("Unreachable.\nDetails."))}};
    EXPECT_EQ(ScreenWalk::Summary({drawn, failed}, loads),
              "1 of 2 screens drew; 1 threw; 5 ms rendering.\r\n" + drawn.ToString() + "\r\n" +
                  failed.ToString() + "\r\nload    ziverur: Unreachable.\r\n");
}

TEST(ScreenWalkTest, InkCountsEveryFourthPixelThatDiffersFromTheCorner) {
    // At this width every fourth pixel gives 320 sampled columns.
    auto surface = Gfx::Surface::MakeRaster(1280, 820);
    surface->GetCanvas().Clear(Gfx::Color(0xFF202020));
    EXPECT_EQ(ScreenWalk::Ink(*surface->Snapshot()), 0.0);
    // The right half differs: 160 of every 320 sampled columns.
    surface->GetCanvas().DrawRect(Gfx::Rect::FromXYWH(640, 0, 640, 820),
                                  Gfx::Paint(Gfx::Color(0xFFFFFFFF), true));
    // The corner lies in the dark left half, so the white columns are the ones counted: 160 / 320
    // = 0.5.
    EXPECT_DOUBLE_EQ(ScreenWalk::Ink(*surface->Snapshot()), 0.5);
}

TEST(ScreenWalkTest, DirectoryOfTheFlag) {
    const std::vector<std::string> none{"--data-dir", "x"};
    EXPECT_FALSE(ScreenWalk::DirectoryOf(none));
    // With the flag given twice, the first directory wins.
    const std::vector<std::string> given{"--screen-walk", "out", "--screen-walk", "other"};
    EXPECT_EQ(ScreenWalk::DirectoryOf(given), "out");
    // The flag as the last argument and the flag followed by another flag are refused alike;
    // "--data-dir" is not taken for a directory name.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--screen-walk"}, {"--screen-walk", "--data-dir"}}) {
        try {
            ScreenWalk::DirectoryOf(args);
            ADD_FAILURE() << "no refusal";
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.Message(),
                      "'--screen-walk' needs a directory: '--screen-walk <dir>'. (Parameter 'args')");
        }
    }
}

TEST(ScreenWalkTest, WalksEveryScreenOfTheDesktopApp) {
    vt::testing::TempDirectory temp;
    const auto profile = (temp / "profile").string();
    const auto out = (temp / "walk").string();
    // The form has to be in the profile before the walk runs, since the "Quote request" screen
    // expected below comes from this file.
    vt::Directory::CreateDirectory(vt::Path::Combine(profile, "forms"));
    vt::File::WriteAllText(vt::Path::Combine(profile, "forms/quote-request.form.json"), R"({"type":"Grid"})");
    ZiverurAppOptions options;
    options.DataDir = profile;
    options.Isolated = true;

    std::ostringstream printed;
    EXPECT_EQ(ScreenWalk::Run(ZiverurApps::Desktop(), options, out, printed), 0);

    const auto summary = vt::File::ReadAllText(vt::Path::Combine(out, "screen-walk.txt"));
    EXPECT_EQ(summary, printed.str());
    const auto lines = Lines(summary);
    // Fatal, because the lines are indexed right after it.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(lines[0].find(" screens drew; 0 threw; ") != std::string::npos) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("ok      home / (landing)  ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("ok      home / Quote request  ")) << lines[2];
    std::vector<std::string> modules;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("ok      ")) << lines[i];
        // "ok" and its padding take 8 characters. In "ok      home / (landing)" the " / " is found
        // at 12, so the name is 12 - 8 = 4 characters long.
        const auto module = lines[i].substr(8, lines[i].find(" / ") - 8);
        // Only neighbouring repeats are merged, so a module whose screens were split by another
        // module's would be listed twice and fail the comparison below.
        if (modules.empty() || modules.back() != module) modules.push_back(module);
    }
    EXPECT_EQ(modules, (std::vector<std::string>{"home", "ziverur", "accounting", "chat", "settings"}));

    size_t images = 0;
    for (const auto& file : vt::Directory::EnumerateFiles(out, "*.png")) {
        SCOPED_TRACE(file);
        ++images;
        const auto bytes = vt::File::ReadAllBytes(file);
        auto image = Gfx::Image::Decode(bytes);
        EXPECT_EQ(image->Width(), 1280);
        EXPECT_EQ(image->Height(), 820);
        // A page of one flat colour has no ink at all; more than one sampled pixel in a hundred
        // must differ from the corner.
        EXPECT_GT(ScreenWalk::Ink(*image), 0.01);
    }
    // One picture for each line after the tally. Two screens with the same file name would
    // overwrite each other and leave too few.
    EXPECT_EQ(images, lines.size() - 1);
    EXPECT_TRUE(vt::File::Exists(vt::Path::Combine(out, "home--quote-request.png")));
    EXPECT_TRUE(vt::File::Exists(vt::Path::Combine(out, "ziverur---landing-.png")));
    EXPECT_TRUE(vt::File::Exists(vt::Path::Combine(out, "settings---landing-.png")));

    // The destinations after one that opens an editor show their own pages, not that editor.
    const auto picture = [&](const char* name) { return vt::File::ReadAllBytes(vt::Path::Combine(out, name)); };
    const auto editor = picture("accounting--new-invoice.png");
    for (const char* name : {"accounting--dashboard.png", "accounting--bills.png", "accounting--journal.png"})
        EXPECT_NE(picture(name), editor) << name;
    EXPECT_NE(picture("accounting--bills.png"), picture("accounting--journal.png"));
}

TEST(ScreenWalkTest, RefusesABlankDirectory) {
    ZiverurAppOptions options;
    std::ostringstream out;
    EXPECT_THROW(ScreenWalk::Run(ZiverurApps::Desktop(), options, " ", out), vt::ArgumentException);
}

} // namespace
} // namespace Vantrel::Desktop

namespace Vantrel::Desktop {

TEST(ScreenWalkTest, WalksTheAdministrationApp) {
    vt::testing::TempDirectory temp;
    ZiverurAppOptions options;
    options.DataDir = (temp / "profile").string();
    options.Isolated = true;
    const auto out = (temp / "walk").string();
    std::ostringstream printed;
    // The printed summary is attached so that a failing run names the screens that threw.
    EXPECT_EQ(ScreenWalk::Run(ZiverurApps::Admin(), options, out, printed), 0) << printed.str();
    const auto lines = Lines(vt::File::ReadAllText(vt::Path::Combine(out, "screen-walk.txt")));
    std::vector<std::string> modules;
    for (size_t i = 1; i < lines.size(); ++i) {
        // Other lines are passed over here, where the desktop walk fails on them.
        if (!lines[i].starts_with("ok      ")) continue;
        const auto module = lines[i].substr(8, lines[i].find(" / ") - 8);
        if (modules.empty() || modules.back() != module) modules.push_back(module);
    }
    EXPECT_EQ(modules.front(), "home");
    EXPECT_NE(std::find(modules.begin(), modules.end(), "administration"), modules.end());
    // Without a platform the administration module's rail holds only Settings, and its landing
    // explains why.
    EXPECT_TRUE(vt::File::Exists(vt::Path::Combine(out, "administration---landing-.png")));
    EXPECT_TRUE(vt::File::Exists(vt::Path::Combine(out, "administration--settings.png")));

    // "New pipeline" opens its dialog over a scrim; the screens after it are drawn without it: the
    // window's bar reads as it does on the module's landing, not darkened.
    const auto barPixel = [&](const char* name) {
        auto image = Gfx::Image::Decode(vt::File::ReadAllBytes(vt::Path::Combine(out, name)));
        const size_t rowBytes = static_cast<size_t>(image->Width()) * 4;
        std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(image->Height()));
        image->ReadPixels(pixels, rowBytes);
        // The pixel 20 rows down and 8 from the left, at four bytes a pixel: with 1280 pixels a
        // row that is byte 20 * 5120 + 32 = 102432.
        const uint8_t* p = pixels.data() + 20 * rowBytes + 8 * 4;
        // The four bytes are copied out because the buffer they point into ends with the lambda.
        return std::vector<uint8_t>(p, p + 4);
    };
    const auto landing = barPixel("datafactory---landing-.png");
    EXPECT_NE(barPixel("datafactory--new-pipeline.png"), landing) << "the dialog's scrim covers the bar";
    // The last name belongs to another module, so the scrim must not outlive a change of module
    // either.
    for (const char* name : {"datafactory--home.png", "datafactory--pipelines.png", "monitor---landing-.png"})
        EXPECT_EQ(barPixel(name), landing) << name;
}

} // namespace Vantrel::Desktop

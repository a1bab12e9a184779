// discgen: writes the sample disc that `make run-menu` shows: the menu
// scripts, their pictures (drawn here), a click sound and background music
// (written here), a read-me page and a setup script that registers the
// sample program in the registry tree. The video clip is made by the build
// with GStreamer's test sources.
//
//   discgen FOLDER
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DiscArt.h"
#include "DiscSounds.h"

namespace {

using discgen::ButtonState;
using discgen::Rgb;

// Top and bottom colours of the first page's background gradient; kMainBottom also sets the colour
// drawn around the round exit button further down.
constexpr Rgb kMainTop{24, 48, 104}, kMainBottom{8, 18, 44};
// Top and bottom colours of the second page's background gradient.
constexpr Rgb kMoreTop{12, 88, 96}, kMoreBottom{4, 30, 36};
// Face colour shared by every rectangular button, compact or four-picture, so all of them match.
constexpr Rgb kButtonFace{52, 104, 190};
// Face colour of the round exit button only.
constexpr Rgb kExitFace{176, 48, 48};

// Cleared by any failed write. The program keeps going after a failure, so every file that cannot
// be written is reported in one run, and main turns this flag into exit status 1.
bool g_ok = true;

// Writes the bitmap with WriteBmp. A failure is reported and recorded in g_ok but does not stop
// the program.
void Picture(const plat::Bitmap& bitmap, const std::string& path) {
    if (!discgen::WriteBmp(bitmap, path)) {
        std::fprintf(stderr, "discgen: cannot write %s\n", path.c_str());
        g_ok = false;
    }
}

// Opens in binary mode so the "\n" line ends reach the file as written. A file that cannot be
// opened leaves the stream failed, so the one check after the write catches both an open failure
// and a write failure.
void Text(const std::string& text, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "discgen: cannot write %s\n", path.c_str());
        g_ok = false;
    }
}

// A compact button: the four state faces in one picture.
void CompactButton(const std::string& dir, const std::string& name, const std::string& label) {
    // The four faces are collected in the fixed order NORMAL, CLICK, DISABLE, HILIGHT, and Stack
    // joins them in that order into one picture.
    std::vector<plat::Bitmap> faces;
    for (ButtonState s : {ButtonState::NORMAL, ButtonState::CLICK, ButtonState::DISABLE, ButtonState::HILIGHT})
        faces.push_back(discgen::ButtonFace(180, 44, kButtonFace, label, s));
    // Written as NAME.bmp, the single file that CompactSection names in BitmapNormalMode.
    Picture(discgen::Stack(faces), dir + "/" + name + ".bmp");
}

// A button with one picture per state.
void FourPictureButton(const std::string& dir, const std::string& name, const std::string& label) {
    // The suffixes give file names such as more-normal.bmp and more-hilight.bmp, which are exactly
    // the names FourPictureSection builds for the same button name.
    const std::pair<ButtonState, const char*> states[] = {{ButtonState::NORMAL, "normal"},
                                                          {ButtonState::CLICK, "click"},
                                                          {ButtonState::DISABLE, "disable"},
                                                          {ButtonState::HILIGHT, "hilight"}};
    // One 180 x 44 file per state, the same size and face colour as the compact buttons.
    for (auto& [state, suffix] : states)
        Picture(discgen::ButtonFace(180, 44, kButtonFace, label, state), dir + "/" + name + "-" + suffix + ".bmp");
}

// Font keys shared by every page. MainScript, MoreScript and ResultScript each insert them into
// their [Frame] section, so all pages describe in the same font.
const char* const kDescriptionFont =
    "DescriptionFontSize=-17\n"
    "DescriptionFontStyle=BOLD\n"
    "DescriptionFontFace=DejaVu Sans\n"
    "DescriptionFontColorRed=250\n"
    "DescriptionFontColorGreen=236\n"
    "DescriptionFontColorBlue=200\n";

// Builds a [ButtonN] section with CompactBitmap=NO and four state pictures derived from `name`.
// For example, name "more" yields %APP_DIR%/pictures/more-normal.bmp through more-hilight.bmp, the
// files FourPictureButton writes. %APP_DIR% is written literally.
std::string FourPictureSection(int n, int x, int y, const std::string& name, const std::string& description,
                               const std::string& run) {
    const std::string pictures = "%APP_DIR%/pictures/" + name;
    return "[Button" + std::to_string(n) + "]\nCompactBitmap=NO\nClickSound=%APP_DIR%/sounds/click.wav\nBitmapPosX=" +
           std::to_string(x) + "\nBitmapPosY=" + std::to_string(y) + "\nBitmapNormalMode=" + pictures +
           "-normal.bmp\nBitmapClickMode=" + pictures + "-click.bmp\nBitmapDisableMode=" + pictures +
           "-disable.bmp\nBitmapHilightMode=" + pictures + "-hilight.bmp\nDescription=" + description +
           "\nRun=" + run + "\n";
}

// Builds a [ButtonN] section with CompactBitmap=YES. Only BitmapNormalMode is given, and it names
// the one stacked picture that CompactButton writes as NAME.bmp.
std::string CompactSection(int n, int x, int y, const std::string& name, const std::string& description,
                           const std::string& run) {
    return "[Button" + std::to_string(n) + "]\nCompactBitmap=YES\nClickSound=%APP_DIR%/sounds/click.wav\nBitmapPosX=" +
           std::to_string(x) + "\nBitmapPosY=" + std::to_string(y) + "\nBitmapNormalMode=%APP_DIR%/pictures/" + name +
           ".bmp\nDescription=" + description + "\nRun=" + run + "\n";
}

// TotalButtons=6 must agree with the six sections [Button1] to [Button6] that follow. Buttons 1 to
// 4 and 6 sit at x=40, 60 pixels apart from y=130 to y=370, which leaves 16 pixels between the
// 44-pixel faces. Button5 is written out by hand because it alone has a ButtonMask and uses the
// round exit pictures. MajorKey and CurrentVersion in [Check Driver] match the key path and
// version folder that kSetup creates. The three Find sections open the check pages that main
// writes.
std::string MainScript() {
    // The first literal is wrapped in std::string so that `+ kDescriptionFont` concatenates
    // strings. Two raw char pointers cannot be added together.
    return std::string("; The sample disc's first page.\n"
                       "[Frame]\n"
                       "BackgroundBitmap=%APP_DIR%/pictures/main.bmp\n"
                       "DescriptionAreaPosX=260\n"
                       "DescriptionAreaPosY=130\n"
                       "DescriptionAreaWidth=340\n"
                       "DescriptionAreaHeight=210\n") +
           kDescriptionFont +
           "DescriptionFontTransparency=24\n"
           "Description=Welcome to the Zephyrix sample disc.%CRLF%%CRLF%Point at a button to read what it does.\n"
           "BackgroundMidi=%APP_DIR%/sounds/theme.mid\n"
           "ReplayMidi=YES\n"
           "TotalButtons=6\n" +
           CompactSection(1, 40, 130, "install",
                          "Install the sample program. Its setup registers version 1.0 on this computer.",
                          "%EXECUTE%\"%APP_DIR%/setup/setup.sh\"") +
           FourPictureSection(2, 40, 190, "more", "More of the disc: pictures taking turns.",
                              "%NEW_FRAME%%APP_DIR%/more.ini") +
           CompactSection(3, 40, 250, "check", "Check which version of the sample this computer has.",
                          "%CHECK_DRIVER%") +
           FourPictureSection(4, 40, 310, "readme", "Read about the disc in your web browser.",
                              "%LINK_WEB%%APP_DIR%/ReadMe.html") +
           "[Button5]\nCompactBitmap=NO\nClickSound=%APP_DIR%/sounds/click.wav\nBitmapPosX=548\nBitmapPosY=392\n"
           "ButtonMask=%APP_DIR%/pictures/exit-mask.bmp\n"
           "BitmapNormalMode=%APP_DIR%/pictures/exit-normal.bmp\n"
           "BitmapClickMode=%APP_DIR%/pictures/exit-click.bmp\n"
           "BitmapDisableMode=%APP_DIR%/pictures/exit-disable.bmp\n"
           "BitmapHilightMode=%APP_DIR%/pictures/exit-hilight.bmp\n"
           "Description=Leave the disc menu.\nRun=%EXIT%\n" +
           CompactSection(6, 40, 370, "video", "Watch a short clip. Esc or a click ends it.",
                          "%PLAY_AVI%%APP_DIR%/video/intro.avi") +
           "[Check Driver]\nMajorKey=SOFTWARE\\Zephyrix\\Sample\nCurrentVersion=1.0\n"
           "[Find New Ver]\nRun=%NEW_FRAME%%APP_DIR%/check-new.ini\n"
           "[Find Old Ver]\nRun=%NEW_FRAME%%APP_DIR%/check-old.ini\n"
           "[Find Nothing]\nRun=%NEW_FRAME%%APP_DIR%/check-none.ini\n";
}

// Always [Button1], returning to Autodeck3.INI, the file main writes the first page to. It is
// shared by the second page and all three check pages.
std::string BackButton() {
    return FourPictureSection(1, 40, 410, "back", "Back to the first page.", "%NEW_FRAME%%APP_DIR%/Autodeck3.INI");
}

// TotalButtons=1 matches the single BackButton section. BitmapNumbers=3 matches Bitmap1 to
// Bitmap3, the slide files main writes as slide1.bmp to slide3.bmp.
std::string MoreScript() {
    return std::string("; The second page: a slideshow that starts again after its last picture.\n"
                       "[Frame]\n"
                       "BackgroundBitmap=%APP_DIR%/pictures/more.bmp\n"
                       "DescriptionAreaPosX=250\n"
                       "DescriptionAreaPosY=410\n"
                       "DescriptionAreaWidth=350\n"
                       "DescriptionAreaHeight=50\n") +
           kDescriptionFont +
           "DescriptionFontTransparency=0\n"
           "Description=Three pictures take turns, blending into each other.\n"
           "TotalButtons=1\n" +
           BackButton() +
           "[Sliding Bitmaps]\nBitmapNumbers=3\nBitmapPosX=200\nBitmapPosY=130\nSlidingDuration=10\n"
           "RemainSlideDuration=15\nReplay=YES\nSlidingEffect=Transparency\nCompactBitmap=NO\n"
           "Bitmap1=%APP_DIR%/pictures/slide1.bmp\nBitmap2=%APP_DIR%/pictures/slide2.bmp\n"
           "Bitmap3=%APP_DIR%/pictures/slide3.bmp\n";
}

// `picture` is the base name of a background main writes (check-new, check-old, check-none), and
// the page file takes the same name. `text` follows Description= unchanged, so it must stay on one
// line.
std::string ResultScript(const std::string& picture, const std::string& text) {
    return "[Frame]\nBackgroundBitmap=%APP_DIR%/pictures/" + picture +
           ".bmp\nDescriptionAreaPosX=40\nDescriptionAreaPosY=140\nDescriptionAreaWidth=560\n"
           "DescriptionAreaHeight=120\n" +
           kDescriptionFont + "DescriptionFontTransparency=0\nDescription=" + text + "\nTotalButtons=1\n" + BackButton();
}

// Stores the registry root in $root, taking ZX_REGISTRY_ROOT when set and a fixed folder
// otherwise. Registering creates the version folder with mkdir -p and fails with status 1 if that
// fails. --uninstall runs rmdir on the version folder with its errors discarded and always exits
// 0, leaving the parent folders in place.
const char* const kSetup =
    "#!/bin/sh\n"
    "# Setup of the sample program: registers version 1.0 in the registry tree\n"
    "# (a key is a folder); \"setup.sh --uninstall\" removes it again.\n"
    "root=\"${ZX_REGISTRY_ROOT:-/var/lib/zephyrix/registry}\"\n"
    "key=\"$root/HKEY_LOCAL_MACHINE/SOFTWARE/Zephyrix/Sample/1.0\"\n"
    "if [ \"$1\" = \"--uninstall\" ]; then\n"
    "  rmdir \"$key\" 2>/dev/null\n"
    "  exit 0\n"
    "fi\n"
    "mkdir -p \"$key\" || exit 1\n"
    "echo \"setup: the sample is registered in $key\"\n";

// A fixed page that the readme button opens through %LINK_WEB%.
const char* const kReadMe =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Zephyrix sample disc</title></head>\n"
    "<body>\n<h1>Zephyrix sample disc</h1>\n"
    "<p>This disc shows the disc menu: its pages are menu scripts (Autodeck3.INI, more.ini and the check\n"
    "pages), its pictures are BMP files in <code>pictures/</code>.</p>\n"
    "<p><b>Install</b> runs <code>setup/setup.sh</code>, which registers version 1.0 of the sample in the\n"
    "registry tree. <b>Check</b> then finds it.</p>\n</body></html>\n";

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder. Anything else exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: discgen FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The parent folder comes first in the list so the subfolders can be made inside it. mkdir
    // results are ignored, so folders that already exist are fine, and a folder that cannot be
    // made shows up later as failed writes. No video folder is made here.
    for (const std::string& d : {dir, dir + "/pictures", dir + "/sounds", dir + "/setup"}) ::mkdir(d.c_str(), 0755);
    const std::string pictures = dir + "/pictures";

    // main.bmp and more.bmp are the two pages' backgrounds. The three check-* pictures are the
    // backgrounds whose base names ResultScript receives.
    Picture(discgen::Background(kMainTop, kMainBottom, "Zephyrix", "Sample disc for the digital microscope"),
            pictures + "/main.bmp");
    Picture(discgen::Background(kMoreTop, kMoreBottom, "More", "Pictures taking turns"), pictures + "/more.bmp");
    Picture(discgen::Background(Rgb{30, 100, 50}, Rgb{8, 36, 16}, "Installed", "The sample is up to date"),
            pictures + "/check-new.bmp");
    Picture(discgen::Background(Rgb{120, 90, 20}, Rgb{44, 32, 6}, "Older version", "The sample needs an update"),
            pictures + "/check-old.bmp");
    Picture(discgen::Background(Rgb{90, 40, 40}, Rgb{34, 12, 12}, "Not installed", "The sample is not on this computer"),
            pictures + "/check-none.bmp");

    // Compact or four-picture per button, matching the section type MainScript and BackButton use
    // for the same name. A mismatch would point a script at files that do not exist.
    CompactButton(pictures, "install", "Install");
    FourPictureButton(pictures, "more", "More");
    CompactButton(pictures, "check", "Check");
    FourPictureButton(pictures, "readme", "Read me");
    FourPictureButton(pictures, "back", "Back");
    CompactButton(pictures, "video", "Video");
    const std::pair<ButtonState, const char*> states[] = {{ButtonState::NORMAL, "normal"},
                                                          {ButtonState::CLICK, "click"},
                                                          {ButtonState::DISABLE, "disable"},
                                                          {ButtonState::HILIGHT, "hilight"}};
    // The exit button sits where the main page's gradient is almost at its bottom colour.
    const Rgb around{kMainBottom.r + 2, kMainBottom.g + 3, kMainBottom.b + 7};
    // The round exit button, 64 pixels across, with one file per state named exit-SUFFIX.bmp, as
    // the hand-written [Button5] section expects.
    for (auto& [state, suffix] : states)
        Picture(discgen::RoundButton(64, kExitFace, around, "Exit", state),
                pictures + "/exit-" + suffix + ".bmp");
    // The mask that [Button5] names in ButtonMask.
    Picture(discgen::RoundMask(64), pictures + "/exit-mask.bmp");
    // i runs from 0 to 2, but the file numbers start at 1 (slide1 to slide3) to match Bitmap1 to
    // Bitmap3 in MoreScript.
    for (int i = 0; i < 3; ++i)
        Picture(discgen::SlidePicture(240, 180, i), pictures + "/slide" + std::to_string(i + 1) + ".bmp");

    // With ||, a failed click sound skips the theme entirely. Either failure gives the same one
    // message.
    if (!discgen::WriteClickSound(dir + "/sounds/click.wav") || !discgen::WriteTheme(dir + "/sounds/theme.mid")) {
        std::fprintf(stderr, "discgen: cannot write the sounds in %s/sounds\n", dir.c_str());
        g_ok = false;
    }
    // The script is made executable right after writing, so the %EXECUTE% entry can run it. The
    // chmod result is not checked.
    Text(kSetup, dir + "/setup/setup.sh");
    ::chmod((dir + "/setup/setup.sh").c_str(), 0755);
    // The remaining pages. Each Text call reports its own failure through g_ok.
    Text(kReadMe, dir + "/ReadMe.html");
    Text(MoreScript(), dir + "/more.ini");
    Text(ResultScript("check-new", "Version 1.0 of the sample is installed: nothing to do."), dir + "/check-new.ini");
    Text(ResultScript("check-old", "An older version of the sample is installed. Install updates it."),
         dir + "/check-old.ini");
    Text(ResultScript("check-none", "The sample is not installed yet. Go back and choose Install."),
         dir + "/check-none.ini");
    // Written last: its presence says the disc is complete.
    Text(MainScript(), dir + "/Autodeck3.INI");
    // Status 1 if any picture, sound or text failed at any point.
    return g_ok ? 0 : 1;
}

/*
 * Tests how the current lens calibration is written into a JPEG by TagCalibration and read back
 * with exiftool as EXIF resolution, an image description, a file comment and JFIF density. The
 * fixture resets the global unit manager to one model, "Scope", with one selected lens, "10X", and
 * turns measure mode on; each test then changes the lens through SetLens before tagging. The
 * pixels must decode unchanged, and tagging twice must leave a single APP1 and a single COM right
 * after APP0. A missing calibration, a broken file or a missing file must leave the file as it
 * was. The last test checks how SixDigitRational turns a double into a numerator and denominator.
 */
#include <kelvara/UnitManager.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/DataStores.h"
#include "image/DibImage.h"
#include "image/JpegSegmentEditor.h"
#include "measure/CalibrationTag.h"
#include "measure/MeasureState.h"
#include "platform/os/RegularFile.h"

namespace {

// What `exiftool -n -s` says about a file, tag name to value.
std::map<std::string, std::string> ExifTool(const std::string& path) {
    std::map<std::string, std::string> tags;
    // -G0 puts each tag's group in brackets before its name, -a keeps duplicate tags and -n prints
    // raw numbers. Stderr is discarded, so if exiftool prints nothing the map stays empty and
    // every lookup below compares against an empty string.
    const std::string command = "exiftool -n -s -G0 -a " + path + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return tags;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // Lines without exiftool's " : " separator are skipped; the name before it is padded with
        // spaces, which are trimmed next.
        const size_t colon = text.find(" : ");
        if (colon == std::string::npos) continue;
        std::string name = text.substr(0, colon);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // "[EXIF]          XResolution" -> "EXIF:XResolution"
        const size_t close = name.find(']');
        if (name.size() > 1 && name[0] == '[' && close != std::string::npos) {
            size_t start = close + 1;
            while (start < name.size() && name[start] == ' ') ++start;
            // The text between the brackets becomes the group, and the name after the padding
            // follows the colon.
            name = name.substr(1, close - 1) + ":" + name.substr(start);
        }
        // If a name repeats, the later line's value wins.
        tags[name] = text.substr(colon + 3);
    }
    pclose(pipe);
    return tags;
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    plat::os::ReadRegularFile(path, bytes);
    return bytes;
}

// A 2048 x 1536 (or other) JPEG with a gradient.
std::string MakeJpeg(const char* name, int width, int height) {
    CDibImage picture;
    picture.Create(width, height, 24, IMAGE_TYPE_JPEG);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by GetEffWidth() bytes rather than by 3 * width.
        uint8_t* row = picture.GetBits() + size_t(y) * size_t(picture.GetEffWidth());
        for (int x = 0; x < width; ++x) {
            // Each channel wraps every 256 pixels because of the uint8_t cast, which gives a
            // repeating gradient.
            row[3 * x] = uint8_t(x);
            row[3 * x + 1] = uint8_t(y);
            row[3 * x + 2] = uint8_t(x + y);
        }
    }
    EXPECT_TRUE(picture.Save(name, IMAGE_TYPE_JPEG));
    return name;
}

std::vector<uint8_t> Decoded(const std::string& path) {
    CDibImage picture;
    EXPECT_TRUE(picture.Load(path.c_str(), IMAGE_TYPE_JPEG));
    // The whole buffer is compared, including any bytes between rows.
    const size_t size = size_t(picture.GetEffWidth()) * size_t(picture.GetHeight());
    return std::vector<uint8_t>(picture.GetBits(), picture.GetBits() + size);
}

class CalibrationTagTest : public ::testing::Test {
protected:
    void SetUp() override {
        CUnitManager& units = GetUnitManager();
        units.ReleaseAll();
        units.AddModel("Scope");
        units.SetCurSelModel(0);
        units.AddUnit("10X", UNIT_UM, 70, 1, 1 / 70.0f);
        units.SetCurSelUnit(0);
        // Measure mode is global state, so TearDown turns it off again for the tests that follow.
        GetMeasureState().measureMode = true;
    }
    void TearDown() override { GetMeasureState().measureMode = false; }

    void SetLens(float pixels, float value, UNIT_TYPE type) {
        CUnitManager& units = GetUnitManager();
        units.SetUnitPixels(pixels, -1);
        units.SetUnitValue(value, -1);
        units.SetUnitType(type, -1);
    }
};

}  // namespace

TEST_F(CalibrationTagTest, ExifToolReadsTheLensCalibration) {
    struct Case {
        float pixels, value;
        UNIT_TYPE type;
        const char* resolution;
        const char* scale;
        const char* jfifUnit;
        const char* jfifDensity;
    };
    const Case cases[] = {
        {70, 1, UNIT_UM, "2240000", "0.00446428571", "0", "1"},
        {200, 0.5f, UNIT_MM, "12800", "0.00078125", "2", "12800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        SetLens(c.pixels, c.value, c.type);
        const std::string path = MakeJpeg("tagged.jpg", 2048, 1536);
        const std::vector<uint8_t> before = Decoded(path);
        ASSERT_TRUE(TagCalibration(path));
        std::map<std::string, std::string> tags = ExifTool(path);
        EXPECT_EQ(tags["EXIF:XResolution"], c.resolution);
        EXPECT_EQ(tags["EXIF:YResolution"], c.resolution);
        EXPECT_EQ(tags["EXIF:ResolutionUnit"], "3");
        const std::string text = std::string("calibration; scale=") + c.scale + "; unit=" + UnitTypeName(c.type) +
                                 "; model=Scope; lens=10X; lens_pixels=" + (c.pixels == 70 ? "70" : "200") +
                                 "; lens_value=" + (c.value == 1 ? "1" : "0.5") + "; view=640x480";
        EXPECT_EQ(tags["EXIF:ImageDescription"], text);
        EXPECT_EQ(tags["File:Comment"], text);
        EXPECT_EQ(tags["JFIF:ResolutionUnit"], c.jfifUnit);
        EXPECT_EQ(tags["JFIF:XResolution"], c.jfifDensity);
        // Only the segments in front of the scan changed.
        EXPECT_EQ(Decoded(path), before);
        // Tagging again replaces what was there.
        ASSERT_TRUE(TagCalibration(path));
        CJpegSegmentEditor editor;
        const std::vector<uint8_t> bytes = Bytes(path);
        ASSERT_TRUE(editor.Parse(bytes.data(), bytes.size()));
        int exif = 0, comments = 0;
        // The tag is counted by segment markers, so a second run that appended rather than
        // replaced would count 2.
        for (const auto& s : editor.Segments()) {
            exif += s.marker == CJpegSegmentEditor::APP1 ? 1 : 0;
            comments += s.marker == CJpegSegmentEditor::COM ? 1 : 0;
        }
        EXPECT_EQ(exif, 1);
        EXPECT_EQ(comments, 1);
        ASSERT_GE(editor.Segments().size(), 3u);
        EXPECT_EQ(editor.Segments()[0].marker, CJpegSegmentEditor::APP0);
        EXPECT_EQ(editor.Segments()[1].marker, CJpegSegmentEditor::APP1);
        EXPECT_EQ(editor.Segments()[2].marker, CJpegSegmentEditor::COM);
    }
}

TEST_F(CalibrationTagTest, NothingIsWrittenWithoutACalibration) {
    const std::string path = MakeJpeg("plain.jpg", 640, 480);
    const std::vector<uint8_t> original = Bytes(path);
    GetMeasureState().measureMode = false;
    EXPECT_FALSE(TagCalibration(path));
    GetMeasureState().measureMode = true;
    // A negative lens value is refused, just as measure mode off is.
    SetLens(200, -1, UNIT_MM);
    EXPECT_FALSE(TagCalibration(path));
    // So is a lens with zero pixels.
    SetLens(0, 1, UNIT_MM);
    EXPECT_FALSE(TagCalibration(path));
    EXPECT_EQ(Bytes(path), original);
    EXPECT_EQ(ExifTool(path).count("EXIF:ImageDescription"), 0u);
}

TEST_F(CalibrationTagTest, ABrokenFileIsLeftAlone) {
    const std::string path = MakeJpeg("broken.jpg", 64, 48);
    std::vector<uint8_t> bytes = Bytes(path);
    // The JFIF segment's length now runs past the end of the file.
    bytes.resize(40);
    bytes[4] = 0x7F;
    FILE* fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), fp);
    std::fclose(fp);
    EXPECT_FALSE(TagCalibration(path));
    EXPECT_EQ(Bytes(path), bytes);
    // A file that does not exist also gives false.
    EXPECT_FALSE(TagCalibration("missing.jpg"));
}

TEST(SixDigitRational, KeepsSixSignificantDigitsOrGivesUp) {
    struct Case {
        double value;
        bool fits;
        uint32_t num, den;
    };
    const Case cases[] = {
        {2240000, true, 2240000, 1}, {12800, true, 12800, 1},       {1234.56789, true, 123457, 100},
        {0.5, true, 5, 10},          {1e12, false, 0, 0},           {0, false, 0, 0},
        {-3, false, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t num = 0, den = 0;
        EXPECT_EQ(SixDigitRational(c.value, num, den), c.fits) << c.value;
        if (c.fits) {
            EXPECT_EQ(num, c.num) << c.value;
            EXPECT_EQ(den, c.den) << c.value;
        }
    }
}

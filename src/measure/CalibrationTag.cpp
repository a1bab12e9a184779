/*
 * Writes the current measurement calibration into an existing JPEG file without decoding the
 * picture. TagCalibration first reads the picture height from the frame header. CurrentCalibration
 * then turns the selected lens's pixels and value into units per stored pixel and pixels per
 * centimetre. From that one Calibration the code builds a text line, an Exif APP1 payload (through
 * SixDigitRational and ExifPayload) and a JFIF density. Old Exif and calibration comment segments
 * are removed before the new ones go in, so tagging a file again replaces them rather than
 * stacking them.
 */
#include "measure/CalibrationTag.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/LittleEndian.h"
#include "files/DataStores.h"
#include "image/JpegSegmentEditor.h"
#include "measure/MeasureState.h"

namespace {

// The length is given explicitly because the two NUL bytes would otherwise end the view after
// "Exif".
constexpr std::string_view EXIF_SIGNATURE("Exif\0\0", 6);
// Matches the start of Calibration::Text, so the COM segment from an earlier tagging is found and
// removed.
constexpr std::string_view COMMENT_PREFIX = "calibration;";
constexpr uint16_t TAG_IMAGE_DESCRIPTION = 0x010E;
constexpr uint16_t TAG_X_RESOLUTION = 0x011A;
constexpr uint16_t TAG_Y_RESOLUTION = 0x011B;
constexpr uint16_t TAG_RESOLUTION_UNIT = 0x0128;
constexpr uint16_t TYPE_ASCII = 2;
constexpr uint16_t TYPE_SHORT = 3;
constexpr uint16_t TYPE_RATIONAL = 5;
// TIFF ResolutionUnit 3 means centimetres; JFIF density units 2 mean dots per centimetre.
constexpr uint16_t RESOLUTION_CM = 3;
constexpr uint8_t JFIF_DOTS_PER_CM = 2;
constexpr int SIGNIFICANT_DIGITS = 6;

// Centimetres in one unit of UNIT_TYPE 0 (mm) to 5 (am).
double CentimetresPerUnit(int type) {
    static constexpr double PER_UNIT[] = {1e-1, 1e-4, 1e-7, 1e-10, 1e-13, 1e-16};
    // Any type outside 0 to 5 is treated as micrometres.
    return type >= 0 && type <= 5 ? PER_UNIT[type] : PER_UNIT[1];
}

// One IFD entry before layout: values of up to four bytes go into the entry itself, and longer
// ones are placed after the IFD and referenced by an offset.
struct IfdEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> data;  // the value's bytes
};

// SOF markers C0 to CF, leaving out C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning), which share the range but carry no frame header.
bool StartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

std::string Calibration::Text() const {
    // Text longer than the buffer is cut by snprintf, so very long model or lens names shorten the
    // line instead of overflowing it.
    char text[256];
    std::snprintf(text, sizeof text,
                  "calibration; scale=%.9g; unit=%s; model=%s; lens=%s; lens_pixels=%g; lens_value=%g; view=640x480",
                  scale, unit.c_str(), model.c_str(), lens.c_str(), double(lensPixels), double(lensValue));
    return text;
}

bool CurrentCalibration(int height, Calibration& out) {
    CUnitManager& units = GetUnitManager();
    const float pixels = units.GetUnitPixels(-1);
    const float value = units.GetUnitValue(-1);
    if (!GetMeasureState().measureMode || !(pixels > 0) || !(value > 0) || height <= 0) return false;
    const int type = units.GetUnitType(-1);
    char model[UNIT_MODEL_NAME_SIZE + 1] = "";
    char lens[UNIT_UNIT_NAME_SIZE + 1] = "";
    // Example: a lens of 70 pixels per 1 um and a stored picture 1536 high give 1 / 70 * 480 /
    // 1536 = 0.004464 um per stored pixel, since the lens was calibrated on the 480-high preview.
    out.scale = double(value) / double(pixels) * MEASURE_PREVIEW_HEIGHT / height;
    out.unit = UnitTypeName(type);
    out.model = units.GetModelName(model, -1);
    out.lens = units.GetUnitName(lens, -1);
    out.lensPixels = pixels;
    out.lensValue = value;
    // Continuing the example, 1 / (0.004464 * 1e-4 cm) gives about 2,240,000 pixels per
    // centimetre.
    out.pixelsPerCm = 1 / (out.scale * CentimetresPerUnit(type));
    return true;
}

bool SixDigitRational(double value, uint32_t& numerator, uint32_t& denominator) {
    if (!std::isfinite(value) || value <= 0) return false;
    // shift moves the leading digit into the sixth place: 123.456789 has exponent 2 and shift 3,
    // giving 123457 / 1000.
    const int exponent = int(std::floor(std::log10(value)));
    const int shift = SIGNIFICANT_DIGITS - 1 - exponent;
    double num = 0;
    double den = 1;
    if (shift >= 0) {
        den = std::pow(10.0, shift);
        num = std::round(value * den);
    } else {
        // For large values the digits beyond six are rounded away while the denominator stays 1,
        // so 1234567890 becomes 1234570000 / 1.
        const double step = std::pow(10.0, -shift);
        num = std::round(value / step) * step;
    }
    // Trailing zeros are cancelled, so 50 comes out as 50 / 1 rather than 500000 / 10000.
    while (den >= 10 && std::fmod(num, 10) == 0) {
        num /= 10;
        den /= 10;
    }
    // Fails when a part exceeds 32 bits; for example, 1.23456e-6 needs the denominator 1e11.
    if (num < 1 || num > UINT32_MAX || den > UINT32_MAX) return false;
    numerator = uint32_t(num);
    denominator = uint32_t(den);
    return true;
}

std::vector<uint8_t> ExifPayload(const Calibration& calibration) {
    const std::string text = calibration.Text();
    std::vector<IfdEntry> entries;
    // Entries are pushed in ascending tag order, the order TIFF requires within an IFD; the count
    // includes the terminating NUL added next.
    entries.push_back({TAG_IMAGE_DESCRIPTION, TYPE_ASCII, uint32_t(text.size() + 1),
                       std::vector<uint8_t>(text.begin(), text.end())});
    entries.back().data.push_back(0);
    uint32_t num = 0, den = 0;
    // Without a representable resolution, only the description is written.
    if (SixDigitRational(calibration.pixelsPerCm, num, den)) {
        std::vector<uint8_t> rational(8);
        zx::PutLe32(rational.data(), num);
        zx::PutLe32(rational.data() + 4, den);
        entries.push_back({TAG_X_RESOLUTION, TYPE_RATIONAL, 1, rational});
        entries.push_back({TAG_Y_RESOLUTION, TYPE_RATIONAL, 1, rational});
        std::vector<uint8_t> unit(2);
        zx::PutLe16(unit.data(), RESOLUTION_CM);
        entries.push_back({TAG_RESOLUTION_UNIT, TYPE_SHORT, 1, unit});
    }

    // "Exif\0\0", then TIFF: "II", 42, IFD0 at 8; the IFD; the values too
    // long for their entries after it.
    const size_t tiff = EXIF_SIGNATURE.size();
    // Each IFD entry is 12 bytes, plus the 2-byte entry count and the 4-byte next-IFD offset.
    const size_t ifdSize = 2 + entries.size() * 12 + 4;
    std::vector<uint8_t> out(tiff + 8 + ifdSize);
    std::memcpy(out.data(), EXIF_SIGNATURE.data(), tiff);
    uint8_t* header = out.data() + tiff;
    header[0] = 'I';
    header[1] = 'I';
    zx::PutLe16(header + 2, 42);
    zx::PutLe32(header + 4, 8);
    zx::PutLe16(out.data() + tiff + 8, uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const IfdEntry& e = entries[i];
        // at is the entry's position in out; because the vector starts zero-filled, unused bytes
        // of a short value field stay 0.
        const size_t at = tiff + 8 + 2 + i * 12;
        zx::PutLe16(out.data() + at, e.tag);
        zx::PutLe16(out.data() + at + 2, e.type);
        zx::PutLe32(out.data() + at + 4, e.count);
        if (e.data.size() <= 4) {
            std::copy(e.data.begin(), e.data.end(), out.begin() + std::ptrdiff_t(at + 8));
        } else {
            // Offsets count from the TIFF header, not from the Exif signature, which is why tiff
            // is subtracted.
            zx::PutLe32(out.data() + at + 8, uint32_t(out.size() - tiff));
            out.insert(out.end(), e.data.begin(), e.data.end());
            if (out.size() % 2) out.push_back(0);  // values start on word boundaries
        }
    }
    zx::PutLe32(out.data() + tiff + 8 + 2 + entries.size() * 12, 0);  // no next IFD
    return out;
}

bool TagCalibration(const std::string& path) {
    return CJpegSegmentEditor::EditFile(path, [](CJpegSegmentEditor& editor) {
        int height = 0;
        // The height is in bytes 1-2 of the frame header, after the precision byte; the last such
        // segment wins. With no frame header it stays 0, and CurrentCalibration refuses.
        for (const CJpegSegmentEditor::Segment& s : editor.Segments())
            if (StartOfFrame(s.marker) && s.payload.size() >= 5) height = zx::GetBe16(s.payload.data() + 1);
        Calibration calibration;
        if (!CurrentCalibration(height, calibration)) return false;
        // Removing first keeps a single Exif segment and a single calibration comment, however
        // often a file is tagged.
        editor.Remove(CJpegSegmentEditor::APP1, EXIF_SIGNATURE);
        editor.Remove(CJpegSegmentEditor::COM, COMMENT_PREFIX);
        const std::string text = calibration.Text();
        if (!editor.InsertAfterJfif(CJpegSegmentEditor::APP1, ExifPayload(calibration)) ||
            !editor.InsertAfterJfif(CJpegSegmentEditor::COM, std::vector<uint8_t>(text.begin(), text.end())))
            return false;
        // Densities outside the 16-bit JFIF field, such as the 2,240,000 of the example above,
        // fall back to units 0 with a 1:1 aspect.
        const double density = std::round(calibration.pixelsPerCm);
        if (density >= 1 && density <= 65535)
            editor.SetJfifDensity(JFIF_DOTS_PER_CM, uint16_t(density), uint16_t(density));
        else
            editor.SetJfifDensity(0, 1, 1);
        return true;
    });
}

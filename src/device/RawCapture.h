// The raw 10-bit capture: the camera's sensor picture through the chip
// library into "Rawdata10.dat" in the current directory (the save folder),
// then our own white balance, mosaic interpolation, colour matrix and tone
// table into a 24-bit BMP. Runs on the user-interface thread and blocks it,
// with the wait cursor shown and the progress bar painted meanwhile.
#pragma once

#include <ctime>
#include <string>

#include "device/RawConvert.h"
#include "device/VendorChannel.h"
#include "platform/Types.h"

class CRawCapture {
public:
    static constexpr const char* RAW_FILE_NAME = "Rawdata10.dat";

    explicit CRawCapture(CVendorChannel& channel);

    // The window that owns the message boxes (none by default).
    void SetMessageOwner(plat::HWND owner) { m_owner = owner; }

    // Capture raw picture: 1 when the BMP was written (under WrittenPath()),
    // 0 otherwise; every failure has been shown.
    int CaptureRawPicture(const std::string& bmpPath);

    // Convert raw file: "Rawdata10.dat" of `width` x `height` into a BMP at
    // `bmpPath`, with the colour settings of the last capture (or the ones
    // set). An existing file is never replaced: the picture then takes the
    // next free capture name. False, with the reason shown and no BMP left,
    // when anything fails.
    bool ConvertRawFile(const std::string& bmpPath, int width, int height);

    void SetColour(const RawColour& colour) { m_colour = colour; }
    const RawColour& Colour() const { return m_colour; }
    // Where the last conversion wrote its BMP; empty after a failure.
    const std::string& WrittenPath() const { return m_writtenPath; }

    // The capture panel's Raw button: the picture taken at `localTime`
    // named "%y%m%d-%H%M%S.BMP" in the save folder. Returns the file to open
    // after capture: empty unless the capture gave 1, `openAfterCapture` is
    // on and the file exists.
    std::string CaptureForPanel(const std::tm& localTime, bool openAfterCapture);
    static std::string FileName(const std::tm& localTime);

private:
    void Show(const char* text, bool errorIcon) const;
    void ShowSystemError(int error) const;

    CVendorChannel& m_channel;
    plat::HWND m_owner = 0;
    RawColour m_colour;
    std::string m_writtenPath;
};

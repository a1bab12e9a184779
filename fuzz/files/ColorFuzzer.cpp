// Feeds arbitrary bytes as a user colour setting file and as "SysWb.trn":
// once as they came, once as a 100-byte record with its CRC, which must be
// accepted by both readers; the values read are saved and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../support/Check.h"
#include "../support/ScratchDirectory.h"
#include "files/AppDirectory.h"
#include "files/ColorSettings.h"
#include "files/SkinArchiveFormat.h"
#include "platform/test/TestSeam.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ZX_DISPLAY", "headless", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::ScratchDirectory dir("color");
    SetAppDirectory(dir.Path());
    const std::string user = dir.File("user.csd");
    int presets[9];
    int r = 0, g = 0, b = 0;

    dir.Write("user.csd", data, size);
    dir.Write(SYSTEM_WB_FILE, data, size);
    LoadUserColorSetting(&r, &g, &b, user.c_str());
    LoadSystemWhiteBalance(presets);

    std::vector<uint8_t> record(data, data + (size < sizeof(COLORSETTINGRECORD) ? size : sizeof(COLORSETTINGRECORD)));
    record.resize(sizeof(COLORSETTINGRECORD));
    AppendTrailingCrc(record);
    dir.Write("user.csd", record.data(), record.size());
    dir.Write(SYSTEM_WB_FILE, record.data(), record.size());
    Check(LoadUserColorSetting(&r, &g, &b, user.c_str()));
    Check(LoadSystemWhiteBalance(presets));
    for (int v : presets) Check(v >= 0 && v <= 255);

    const std::string saved = dir.File("saved.csd");
    Check(SaveUserColorSetting(r, g, b, saved.c_str()));
    int r2 = 0, g2 = 0, b2 = 0;
    Check(LoadUserColorSetting(&r2, &g2, &b2, saved.c_str()));
    Check(r2 == r && g2 == g && b2 == b);
    plat::test::ClearMessageBoxes();
    return 0;
}

// Feeds arbitrary bytes as the state file: once as they came (mostly
// refused and replaced by defaults), once made into a block of 356 bytes
// with its CRC, which must load with every field inside its range and
// survive a save and a second load unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../support/Check.h"
#include "../support/ScratchDirectory.h"
#include "files/AppDirectory.h"
#include "files/SkinArchiveFormat.h"
#include "files/StateFile.h"
#include "platform/test/TestSeam.h"

namespace {

using fuzzing::Check;

void CheckRanges(const StateBlock& s) {
    Check(s.wbMode >= 0 && s.wbMode <= 4);
    Check(s.brightness >= 0 && s.brightness <= 100);
    Check(s.wbGain7 >= 0 && s.wbGain7 <= 255 && s.wbGain8 >= 0 && s.wbGain8 <= 255);
    Check(s.wbGain9 >= 0 && s.wbGain9 <= 255);
    Check(s.autoExposure == 0 || s.autoExposure == 1);
    Check(s.exposure >= 1 && s.exposure <= 120);
    Check(s.crossLine >= 0 && s.crossLine <= 2);
    Check(s.openViewer <= 1);
    Check(s.resolution >= 0 && s.resolution <= 8);
    Check(s.quality >= 0 && s.quality <= 2);
    Check(s.interval >= 10 && s.pictureCount >= 1);
    Check(GetSaveFolder().size() <= size_t(STATE_PATH_SIZE));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ZX_DISPLAY", "headless", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::ScratchDirectory dir("state");
    const fuzzing::CurrentDirectory inside(dir.Path());
    SetAppDirectory(dir.Path());

    dir.Write(STATE_FILE_NAME, data, size);
    if (LoadState()) CheckRanges(GetStateBlock());

    std::vector<uint8_t> block(data, data + (size < sizeof(StateBlock) ? size : sizeof(StateBlock)));
    block.resize(sizeof(StateBlock));
    AppendTrailingCrc(block);
    dir.Write(STATE_FILE_NAME, block.data(), block.size());
    Check(LoadState());
    CheckRanges(GetStateBlock());
    StateBlock loaded = GetStateBlock();
    Check(SaveState());
    Check(LoadState());
    // Saving writes the tag and format numbers; nothing else may change.
    Check(std::memcmp(&loaded.wbMode, &GetStateBlock().wbMode, sizeof(StateBlock) - offsetof(StateBlock, wbMode)) == 0);
    plat::test::ClearMessageBoxes();
    return 0;
}

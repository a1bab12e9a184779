// Feeds arbitrary bytes as the supported camera list "Model.trn": once as
// they came, once with the header's CRC of the entries made right, so that
// the entries are reached. Every entry is read and checked against itself
// and its neighbours' names, and a list that loaded must save and load back.
#include <kelvara/kelvara.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../support/Check.h"
#include "../support/ScratchDirectory.h"

namespace {

using fuzzing::Check;

constexpr size_t HEADER_SIZE = 20;

void Walk(CSupportManager& m) {
    for (int i = -1; i <= m.GetListLength(); ++i) {
        std::string name = m.GetModelName(i);
        Check(name.size() < size_t(SUPPORT_NAME_SIZE));
        Check(std::strlen(m.GetExtraCode(i)) < size_t(SUPPORT_CODE_SIZE));
        const int major = m.GetMajorVersion(i), minor = m.GetMinorVersion(i);
        Check(m.GetEmpty(i) == (major < 0));
        if (major < 0) continue;
        int required = -1;
        const int version = major * 100 + minor;
        const int check = m.CheckSupportFW(name.c_str(), version, &required);
        Check(check == KV_OK || check == KV_ERR_UNSUPPORTED || check == KV_ERR_FIRMWARE);
        m.CheckSupportFW(name.c_str(), version - 1, &required);
    }
    m.FindFirstEmptyEntry();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // "Model.trn" is opened in the current directory.
    static const fuzzing::ScratchDirectory dir("models");
    const fuzzing::CurrentDirectory inside(dir.Path());
    std::vector<uint8_t> bytes(data, data + size);
    fuzzing::WriteFile("Model.trn", bytes.data(), bytes.size());
    CSupportManager raw;
    raw.LoadData();
    Walk(raw);

    if (bytes.size() < HEADER_SIZE) return 0;
    const size_t entries = size_t(raw.GetListLength()) * sizeof(_CameraInfo);
    if (bytes.size() > HEADER_SIZE) {
        FastCrc crc(KELVARA_CRC_POLY);
        crc.Put(bytes.data() + HEADER_SIZE, std::min(entries, bytes.size() - HEADER_SIZE));
        uint32_t value = crc.Done();
        for (int i = 0; i < 4; ++i) bytes[16 + i] = uint8_t(value >> (8 * i));
    }
    fuzzing::WriteFile("Model.trn", bytes.data(), bytes.size());
    CSupportManager m;
    const int result = m.LoadData();
    Walk(m);
    if (result != KV_OK) return 0;
    Check(m.SaveData() == KV_OK);
    CSupportManager back;
    Check(back.LoadData() == KV_OK);
    return 0;
}

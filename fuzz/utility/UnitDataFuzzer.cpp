// Feeds arbitrary bytes as the unit data file "measureI.trn": once as they
// came, once with their trailing CRC made right, so that the model and unit
// records are reached. Whatever loads is walked through every accessor, and
// a list that loaded is saved as "measureII.trn" and must load back alike.
#include <kelvara/kelvara.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../support/Check.h"
#include "../support/ScratchDirectory.h"

namespace {

using fuzzing::Check;

constexpr int MODELS_WALKED = 8;
constexpr int UNITS_WALKED = 8;

// The library opens its files in the directory the process started in,
// which is still current: this target never changes directory.
void WriteStartFile(const char* name, const std::vector<uint8_t>& bytes) {
    fuzzing::WriteFile(name, bytes.data(), bytes.size());
}

void AppendCrc(std::vector<uint8_t>& bytes) {
    FastCrc crc(KELVARA_CRC_POLY);
    crc.Put(bytes.data(), bytes.size());
    uint32_t value = crc.Done();
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

void Walk(CUnitManager& m) {
    char name[UNIT_MODEL_NAME_SIZE + 1];
    const int models = m.GetModelCount();
    Check(models == 0 || (m.GetCurSelModel() >= 0 && m.GetCurSelModel() < models));
    for (int i = 0; i < models && i < MODELS_WALKED; ++i) {
        m.SetCurSelModel(i);
        Check(std::strlen(m.GetModelName(name, i)) <= size_t(UNIT_MODEL_NAME_SIZE));
        const int units = m.GetUnitCount();
        for (int u = -1; u < units && u < UNITS_WALKED; ++u) {
            char unitName[UNIT_UNIT_NAME_SIZE + 1] = "";
            Check(std::strlen(m.GetUnitName(unitName, u)) <= size_t(UNIT_UNIT_NAME_SIZE));
            m.GetUnitType(u);
            m.GetUnitPixels(u);
            m.GetUnitValue(u);
            m.GetUnitConverter(u);
        }
        m.GetUnitPixels(units + 5);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    WriteStartFile("measureI.trn", bytes);
    CUnitManager raw;
    raw.LoadData(UNITDATA_MEASURE_I);
    Walk(raw);

    AppendCrc(bytes);
    WriteStartFile("measureI.trn", bytes);
    CUnitManager m;
    const int result = m.LoadData(UNITDATA_MEASURE_I);
    Walk(m);
    if (result != KV_OK || m.GetModelCount() == 0) return 0;

    const int selModel = m.GetCurSelModel(), selUnit = m.GetCurSelUnit();
    Check(m.SaveData(UNITDATA_MEASURE_II) == KV_OK);
    CUnitManager back;
    Check(back.LoadData(UNITDATA_MEASURE_II) == KV_OK);
    Check(back.GetModelCount() == m.GetModelCount());
    Check(back.GetCurSelModel() == selModel && back.GetCurSelUnit() == selUnit);
    return 0;
}

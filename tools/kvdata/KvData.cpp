// Writes the product's data files into the current directory: the supported
// camera list "Model.trn" and the unit data file "measureI.trn". The library
// opens the unit data file in its start directory, which is the directory
// this program is started in.
#include <kelvara/kelvara.h>

#include <cstdio>

namespace {

struct Lens {
    const char* name;
    float pixels;  // preview pixels of the reference distance
    float value;   // the reference distance in micrometres
};

// Objective lenses of the default microscope, scaled from 70 pixels per
// 10 micrometres at 10X.
constexpr Lens DEFAULT_LENSES[] = {
    {"4X", 28.0f, 10.0f},
    {"10X", 70.0f, 10.0f},
    {"40X", 280.0f, 10.0f},
    {"100X", 700.0f, 10.0f},
};

int WriteModelList() {
    CSupportManager list;
    for (int i = 0; i < list.GetListLength(); ++i)
        list.EraseInfo(i);
    // The two cameras of the product, usable from firmware 1.00 on.
    if (list.SetData(0, "PX-455  ", 1, 0, nullptr, true) != KV_OK ||
        list.SetData(1, "KV-718  ", 1, 0, nullptr, true) != KV_OK) {
        std::fprintf(stderr, "kvdata: cannot fill the camera list\n");
        return 1;
    }
    if (int rc = list.SaveData(); rc != KV_OK) {
        std::fprintf(stderr, "kvdata: Model.trn: %s (%d)\n", GetUtilErrorMessage(), rc);
        return 1;
    }
    return 0;
}

int WriteUnitData() {
    CUnitManager units;
    units.AddModel("Default");
    for (const Lens& lens : DEFAULT_LENSES)
        units.AddUnit(lens.name, UNIT_UM, lens.pixels, lens.value, lens.value / lens.pixels);
    units.SetCurSelModel(0);
    units.SetCurSelUnit(1);  // 10X
    if (int rc = units.SaveData(UNITDATA_MEASURE_I); rc != KV_OK) {
        std::fprintf(stderr, "kvdata: measureI.trn: %s (%d)\n", GetUtilErrorMessage(), rc);
        return 1;
    }
    return 0;
}

}  // namespace

int main() {
    int failures = WriteModelList() + WriteUnitData();
    return failures == 0 ? 0 : 1;
}

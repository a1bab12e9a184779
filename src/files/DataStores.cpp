/*
 * Hands out the process-wide support list and unit store, each built on its first call, and which
 * unit file applies.
 */
#include "files/DataStores.h"

CSupportManager& GetSupportManager() {
    static CSupportManager supportList;
    return supportList;
}

CUnitManager& GetUnitManager() {
    static CUnitManager units;
    return units;
}

bool& UnitFileOverride() {
    static bool on = false;
    return on;
}

// Without the override the user's file is used.
UNITDATA_FILETYPE UnitFileType() { return UnitFileOverride() ? UNITDATA_MEASURE_I : UNITDATA_MEASURE_II; }

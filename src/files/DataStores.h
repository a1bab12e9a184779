// The process-wide stores of the utility library the application keeps for
// its whole run: the supported camera list ("Model.trn") and the microscope
// units ("measureI.trn", "measureII.trn"). Start-up constructs and loads
// them; they are destroyed after the application, in reverse order.
#pragma once

#include <kelvara/SupportManager.h>
#include <kelvara/UnitManager.h>

CSupportManager& GetSupportManager();
CUnitManager& GetUnitManager();

// Set by the "unit" switch: the units are read from and saved to
// "measureI.trn" instead of the user's "measureII.trn".
bool& UnitFileOverride();
// The unit data file the application reads and saves.
UNITDATA_FILETYPE UnitFileType();

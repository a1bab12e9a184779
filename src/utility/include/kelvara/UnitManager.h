// Calibration store: microscope models, each with its lenses ("units"), and
// the unit data file they are kept in (in the library's start directory).
#pragma once

#include <cstdint>

#include <kelvara/Export.h>

enum UNIT_TYPE : int32_t {
    UNIT_MM = 0,
    UNIT_UM = 1,
    UNIT_NM = 2,
    UNIT_PM = 3,
    UNIT_FM = 4,
    UNIT_AM = 5,
};

// 0 selects "measureI.trn", any other value "measureII.trn".
enum UNITDATA_FILETYPE : int {
    UNITDATA_MEASURE_I = 0,
    UNITDATA_MEASURE_II = 1,
};

constexpr int UNIT_MODEL_NAME_SIZE = 48;  // a full-length name has no terminator
constexpr int UNIT_UNIT_NAME_SIZE = 16;

struct _unit_node {
    UNIT_TYPE type;
    char name[UNIT_UNIT_NAME_SIZE];
    float pixels;     // length of the calibration line in pixels
    float value;      // the same length in the unit
    float converter;  // kept for the application, not used here
    _unit_node* next;
};

struct _model_node {
    char name[UNIT_MODEL_NAME_SIZE];
    int unitCount;
    _unit_node* units;
    _model_node* next;
};

// Index arguments take -1 for the current selection; an index beyond the end
// gives the last model or unit.
class KELVARA_API CUnitManager {
public:
    CUnitManager();
    ~CUnitManager();
    CUnitManager(const CUnitManager&) = delete;
    CUnitManager& operator=(const CUnitManager&) = delete;

    // Result codes of KelvaraLib.h. A file that cannot be used leaves the
    // built-in default (model "Default", unit "10x") in place.
    int LoadData(UNITDATA_FILETYPE type);
    int SaveData(UNITDATA_FILETYPE type);

    int GetModelCount();
    void SetCurSelModel(int index);
    int GetCurSelModel();
    int GetCurSelUnit();
    // dest holds UNIT_MODEL_NAME_SIZE + 1 bytes and is always terminated;
    // unchanged when there is no model.
    char* GetModelName(char* dest, int index);
    void SetModelName(const char* name, int index);
    void AddModel(const char* name);
    void DelModel(int index);

    int GetUnitCount();
    void SetCurSelUnit(int index);
    // dest holds UNIT_UNIT_NAME_SIZE + 1 bytes and is always terminated.
    char* GetUnitName(char* dest, int index);
    void SetUnitName(const char* name, int index);
    void AddUnit(const char* name, UNIT_TYPE type, float pixels, float value, float converter);
    void DelUnit(int index);

    UNIT_TYPE GetUnitType(int index);
    void SetUnitType(UNIT_TYPE type, int index);
    float GetUnitPixels(int index);
    void SetUnitPixels(float pixels, int index);
    float GetUnitValue(int index);
    void SetUnitValue(float value, int index);
    float GetUnitConverter(int index);
    void SetUnitConverter(float converter, int index);

    void ReleaseAll();

    _model_node* m_models;
    int m_curSelModel;
    int m_curSelUnit;

private:
    _model_node* FindModel(int index);
    _unit_node* FindUnit(int index);
    void SetDefault();
};

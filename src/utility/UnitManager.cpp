/*
 * Keeps a list of models, each owning a list of units with a type, a name and three floats, along
 * with the selected model and unit. It reads and writes them as measureI.trn or measureII.trn in
 * the start directory. LoadData replaces the lists from the file, checked by a CRC trailer, and
 * falls back to one default model on any failure. SaveData builds the whole file in memory and
 * hands it to WriteFileReplacing. Most accessors take an index where -1 means the current
 * selection, resolved through FindModel and FindUnit.
 */
#include <kelvara/UnitManager.h>
#include <kelvara/Crc.h>
#include <kelvara/KelvaraLib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "FileUtil.h"
#include "LibState.h"

namespace {

constexpr char UNIT_FILE_TAG[] = "ZEPHYRIX UNIT@@@";  // 16 bytes in the file, no terminator
constexpr size_t TAG_SIZE = 16;
// Header layout: tag at 0, model count at 16, header size at 20, and the selected model and unit
// as 16-bit values at 24 and 26; the rest is zero.
constexpr size_t HEADER_SIZE = 64;
// Unit record: type at 0, name at 4, and pixels, value and converter as little-endian floats at
// 20, 24 and 28.
constexpr size_t UNIT_RECORD_SIZE = 32;
// Model head: the name field, then its unit count in 32 bits.
constexpr size_t MODEL_HEAD_SIZE = UNIT_MODEL_NAME_SIZE + 4;

const char* UnitFileName(UNITDATA_FILETYPE type) {
    return type == UNITDATA_MEASURE_I ? "measureI.trn" : "measureII.trn";
}

// Copies at most size characters and zero-fills the rest of the field, so a
// full-length name is stored without terminator.
void CopyField(char* field, size_t size, const char* text) {
    size_t len = text != nullptr ? strnlen(text, size) : 0;
    if (len != 0)
        std::memcpy(field, text, len);
    std::memset(field + len, 0, size - len);
}

// Writes up to size characters plus a terminator, so dest needs size + 1 bytes.
void CopyOut(char* dest, const char* field, size_t size) {
    size_t len = strnlen(field, size);
    std::memcpy(dest, field, len);
    dest[len] = '\0';
}

void FreeUnits(_unit_node* unit) {
    while (unit != nullptr) {
        _unit_node* next = unit->next;
        delete unit;
        unit = next;
    }
}

_unit_node* NewUnit(const char* name, UNIT_TYPE type, float pixels, float value, float converter) {
    _unit_node* unit = new (std::nothrow) _unit_node;
    if (unit != nullptr) {
        unit->type = type;
        CopyField(unit->name, sizeof unit->name, name);
        unit->pixels = pixels;
        unit->value = value;
        unit->converter = converter;
        unit->next = nullptr;
    }
    return unit;
}

_model_node* NewModel(const char* name) {
    _model_node* model = new (std::nothrow) _model_node;
    if (model != nullptr) {
        CopyField(model->name, sizeof model->name, name);
        model->unitCount = 0;
        model->units = nullptr;
        model->next = nullptr;
    }
    return model;
}

// Reads through the CRC; on a short read sets the error text and returns false.
bool ReadChecked(FILE* file, FastCrc& crc, uint8_t* buffer, size_t size) {
    size_t got = std::fread(buffer, 1, size, file);
    crc.Put(buffer, got);
    if (got == size)
        return true;
    // A read error reports errno's text; a plain end of file gets its own message.
    if (std::ferror(file))
        kelvara::SetErrorFromErrno(errno);
    else
        kelvara::SetErrorText("Unexpected end of file");
    return false;
}

// Clamps into 0..count-1. A count of 0 yields 0, and with 3 models a stored 7 becomes 2 and -1
// becomes 0.
int Clamp(int value, int count) { return std::clamp(value, 0, std::max(count - 1, 0)); }

}  // namespace

CUnitManager::CUnitManager() : m_models(nullptr), m_curSelModel(0), m_curSelUnit(0) {}

CUnitManager::~CUnitManager() { ReleaseAll(); }

// Frees every model with its units and leaves m_models null; the selection indices are not
// touched.
void CUnitManager::ReleaseAll() {
    while (m_models != nullptr) {
        _model_node* next = m_models->next;
        FreeUnits(m_models->units);
        delete m_models;
        m_models = next;
    }
}

// Replaces everything with one model "Default" holding the unit "10x"; a failed allocation leaves
// fewer nodes, down to an empty list.
void CUnitManager::SetDefault() {
    ReleaseAll();
    m_models = NewModel("Default");
    if (m_models != nullptr) {
        m_models->units = NewUnit("10x", UNIT_UM, 20.0f, 1.0f, 20.0f);
        m_models->unitCount = m_models->units != nullptr ? 1 : 0;
    }
}

int CUnitManager::LoadData(UNITDATA_FILETYPE type) {
    // The old lists go before the file is opened, and every failure path below ends in SetDefault.
    ReleaseAll();
    std::string path = std::string(kelvara::StartDirectory()) + UnitFileName(type);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        kelvara::SetErrorFromErrno(errno);
        SetDefault();
        return KV_ERR_OPEN;
    }

    FastCrc crc(KELVARA_CRC_POLY);
    uint8_t header[HEADER_SIZE];
    int result = KV_OK;
    // The tail pointer appends models in file order without walking the list.
    _model_node** tail = &m_models;
    if (!ReadChecked(file, crc, header, sizeof header)) {
        result = KV_ERR_READ;
    } else if (std::memcmp(header, UNIT_FILE_TAG, TAG_SIZE) != 0) {
        kelvara::SetErrorText("Invalid filehead (%s)", UNIT_FILE_TAG);
        result = KV_ERR_HEAD;
    } else if (int32_t(kelvara::GetLe32(header + 16)) < 0) {
        kelvara::SetErrorText("Invalid model count (%d)", int32_t(kelvara::GetLe32(header + 16)));
        result = KV_ERR_HEAD;
    }

    // Zero after a header error, so the loop is skipped and the result is kept.
    int32_t modelCount = result == KV_OK ? int32_t(kelvara::GetLe32(header + 16)) : 0;
    for (int32_t m = 0; m < modelCount && result == KV_OK; ++m) {
        uint8_t head[MODEL_HEAD_SIZE];
        if (!ReadChecked(file, crc, head, sizeof head)) {
            result = KV_ERR_READ;
            break;
        }
        int32_t unitCount = int32_t(kelvara::GetLe32(head + UNIT_MODEL_NAME_SIZE));
        if (unitCount < 0) {
            kelvara::SetErrorText("Invalid unit count (%d)", unitCount);
            result = KV_ERR_RECORDS;
            break;
        }
        _model_node* model = NewModel(nullptr);
        if (model == nullptr) {
            kelvara::SetErrorFromErrno(ENOMEM);
            result = KV_ERR_MEMORY;
            break;
        }
        // Copied as the raw field, possibly without a terminator; CopyOut bounds its reads of it.
        std::memcpy(model->name, head, UNIT_MODEL_NAME_SIZE);
        *tail = model;
        tail = &model->next;

        _unit_node** unitTail = &model->units;
        for (int32_t u = 0; u < unitCount; ++u) {
            uint8_t rec[UNIT_RECORD_SIZE];
            if (!ReadChecked(file, crc, rec, sizeof rec)) {
                result = KV_ERR_READ;
                break;
            }
            _unit_node* unit = NewUnit(nullptr, UNIT_TYPE(int32_t(kelvara::GetLe32(rec))),
                                       kelvara::GetFloat(rec + 20), kelvara::GetFloat(rec + 24),
                                       kelvara::GetFloat(rec + 28));
            if (unit == nullptr) {
                kelvara::SetErrorFromErrno(ENOMEM);
                result = KV_ERR_MEMORY;
                break;
            }
            std::memcpy(unit->name, rec + 4, UNIT_UNIT_NAME_SIZE);
            *unitTail = unit;
            unitTail = &unit->next;
            // Counts only the units actually linked, so it matches the chain even after a failure
            // part way through.
            ++model->unitCount;
        }
    }

    if (result == KV_OK) {
        // The register over all the data, kept only for the error message.
        uint32_t computed = crc.m_reg;
        uint8_t trailer[4];
        if (!ReadChecked(file, crc, trailer, sizeof trailer)) {
            result = KV_ERR_READ;
        } else if (crc.Done() != 0) {
            kelvara::SetErrorText("CRC error (%x : %x)", kelvara::GetBe32(trailer), computed);
            result = KV_ERR_CRC;
        }
    }
    std::fclose(file);

    if (result != KV_OK) {
        SetDefault();
        return result;
    }
    // A selection outside the lists would leave the caller's choosers
    // pointing nowhere; a file without models selects 0 and 0.
    m_curSelModel = Clamp(int16_t(kelvara::GetLe16(header + 24)), GetModelCount());
    const _model_node* selected = FindModel(m_curSelModel);
    // Clamped against the units of the model that the clamped index names.
    m_curSelUnit = Clamp(int16_t(kelvara::GetLe16(header + 26)), selected ? selected->unitCount : 0);
    return KV_OK;
}

int CUnitManager::SaveData(UNITDATA_FILETYPE type) {
    int modelCount = GetModelCount();
    // Nothing is written when there are no models, so an earlier file stays.
    if (modelCount == 0)
        return KV_ERR_NOTHING;

    std::vector<uint8_t> data;
    std::string path;
    try {
        data.assign(HEADER_SIZE, 0);
        std::memcpy(data.data(), UNIT_FILE_TAG, TAG_SIZE);
        kelvara::PutLe32(&data[16], uint32_t(modelCount));
        kelvara::PutLe32(&data[20], HEADER_SIZE);
        kelvara::PutLe16(&data[24], uint16_t(m_curSelModel));
        kelvara::PutLe16(&data[26], uint16_t(m_curSelUnit));
        for (_model_node* model = m_models; model != nullptr; model = model->next) {
            size_t at = data.size();
            // resize may move the buffer, so positions are kept as offsets rather than pointers.
            data.resize(at + MODEL_HEAD_SIZE);
            std::memcpy(&data[at], model->name, UNIT_MODEL_NAME_SIZE);
            uint32_t units = 0;
            for (_unit_node* unit = model->units; unit != nullptr; unit = unit->next) {
                size_t u = data.size();
                data.resize(u + UNIT_RECORD_SIZE);
                kelvara::PutLe32(&data[u], uint32_t(unit->type));
                std::memcpy(&data[u + 4], unit->name, UNIT_UNIT_NAME_SIZE);
                kelvara::PutFloat(&data[u + 20], unit->pixels);
                kelvara::PutFloat(&data[u + 24], unit->value);
                kelvara::PutFloat(&data[u + 28], unit->converter);
                ++units;
            }
            // The count comes from walking the chain and is patched in after the units.
            kelvara::PutLe32(&data[at + UNIT_MODEL_NAME_SIZE], units);
        }
        FastCrc crc(KELVARA_CRC_POLY);
        crc.Put(data.data(), data.size());
        data.resize(data.size() + 4);
        // A big-endian trailer, which LoadData checks by running it through the CRC.
        kelvara::PutBe32(&data[data.size() - 4], crc.Done());
        path = std::string(kelvara::StartDirectory()) + UnitFileName(type);
    } catch (const std::bad_alloc&) {
        // Saving answers 0, 2, 12 or 15: a file that could not be built was not written.
        kelvara::SetErrorFromErrno(ENOMEM);
        return KV_ERR_WRITE;
    }
    return kelvara::WriteFileReplacing(path.c_str(), data.data(), data.size());
}

// -1 means the selected model. The walk stops at the last node, so an index past the end gives the
// last model and any other negative index gives the first; the result is null only when there are
// no models.
_model_node* CUnitManager::FindModel(int index) {
    if (index == -1)
        index = m_curSelModel;
    _model_node* model = m_models;
    for (int i = 0; model != nullptr && model->next != nullptr && i < index; ++i)
        model = model->next;
    return model;
}

// The same walk over the selected model's units, where -1 means the selected unit.
_unit_node* CUnitManager::FindUnit(int index) {
    _model_node* model = FindModel(-1);
    if (model == nullptr)
        return nullptr;
    if (index == -1)
        index = m_curSelUnit;
    _unit_node* unit = model->units;
    for (int i = 0; unit != nullptr && unit->next != nullptr && i < index; ++i)
        unit = unit->next;
    return unit;
}

int CUnitManager::GetModelCount() {
    int count = 0;
    for (_model_node* model = m_models; model != nullptr; model = model->next)
        ++count;
    return count;
}

// Out-of-range indices are ignored. Choosing a different model resets the unit selection to 0,
// while choosing the same model keeps it.
void CUnitManager::SetCurSelModel(int index) {
    if (index < 0 || index >= GetModelCount())
        return;
    if (index != m_curSelModel)
        m_curSelUnit = 0;
    m_curSelModel = index;
}

int CUnitManager::GetCurSelModel() { return m_curSelModel; }

int CUnitManager::GetCurSelUnit() { return m_curSelUnit; }

// dest is returned untouched when there are no models.
char* CUnitManager::GetModelName(char* dest, int index) {
    _model_node* model = FindModel(index);
    if (model != nullptr && dest != nullptr)
        CopyOut(dest, model->name, UNIT_MODEL_NAME_SIZE);
    return dest;
}

// A name of the full field length is stored without a terminator.
void CUnitManager::SetModelName(const char* name, int index) {
    _model_node* model = FindModel(index);
    if (model != nullptr && name != nullptr)
        CopyField(model->name, UNIT_MODEL_NAME_SIZE, name);
}

// Appends at the end and leaves the selection as it was.
void CUnitManager::AddModel(const char* name) {
    _model_node* model = NewModel(name);
    if (model == nullptr)
        return;
    _model_node** tail = &m_models;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = model;
}

// Unlike FindModel, this deletes nothing for an index past the end. Afterwards the selection is
// pulled back to the last model if it now lies past it; removing an earlier model leaves the index
// as it is, so it then names the following model.
void CUnitManager::DelModel(int index) {
    if (index == -1)
        index = m_curSelModel;
    if (index < 0)
        return;
    _model_node** link = &m_models;
    for (int i = 0; *link != nullptr && i < index; ++i)
        link = &(*link)->next;
    if (*link == nullptr)
        return;
    _model_node* model = *link;
    *link = model->next;
    FreeUnits(model->units);
    delete model;
    m_curSelModel = std::min(m_curSelModel, std::max(GetModelCount() - 1, 0));
}

// The count of the selected model, or 0 when there are no models.
int CUnitManager::GetUnitCount() {
    _model_node* model = FindModel(-1);
    return model != nullptr ? model->unitCount : 0;
}

void CUnitManager::SetCurSelUnit(int index) {
    if (index >= 0 && index < GetUnitCount())
        m_curSelUnit = index;
}

char* CUnitManager::GetUnitName(char* dest, int index) {
    _unit_node* unit = FindUnit(index);
    if (unit != nullptr && dest != nullptr)
        CopyOut(dest, unit->name, UNIT_UNIT_NAME_SIZE);
    return dest;
}

void CUnitManager::SetUnitName(const char* name, int index) {
    _unit_node* unit = FindUnit(index);
    if (unit != nullptr && name != nullptr)
        CopyField(unit->name, UNIT_UNIT_NAME_SIZE, name);
}

// Appends at the end of the selected model's chain and keeps unitCount in step.
void CUnitManager::AddUnit(const char* name, UNIT_TYPE type, float pixels, float value, float converter) {
    // Units belong to a model; without one there is nowhere to put it.
    _model_node* model = FindModel(-1);
    if (model == nullptr)
        return;
    _unit_node* unit = NewUnit(name, type, pixels, value, converter);
    if (unit == nullptr)
        return;
    _unit_node** tail = &model->units;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = unit;
    ++model->unitCount;
}

// -1 means the selected unit. An index past the end deletes nothing, and the unit selection is
// pulled back inside the shortened list.
void CUnitManager::DelUnit(int index) {
    _model_node* model = FindModel(-1);
    if (model == nullptr)
        return;
    if (index == -1)
        index = m_curSelUnit;
    if (index < 0)
        return;
    _unit_node** link = &model->units;
    for (int i = 0; *link != nullptr && i < index; ++i)
        link = &(*link)->next;
    if (*link == nullptr)
        return;
    _unit_node* unit = *link;
    *link = unit->next;
    delete unit;
    --model->unitCount;
    m_curSelUnit = std::min(m_curSelUnit, std::max(model->unitCount - 1, 0));
}

// UNIT_MM when there is no unit to read.
UNIT_TYPE CUnitManager::GetUnitType(int index) {
    _unit_node* unit = FindUnit(index);
    return unit != nullptr ? unit->type : UNIT_MM;
}

void CUnitManager::SetUnitType(UNIT_TYPE type, int index) {
    if (_unit_node* unit = FindUnit(index))
        unit->type = type;
}

// The getters answer 0 when there is no unit, and the setters then do nothing.
float CUnitManager::GetUnitPixels(int index) {
    _unit_node* unit = FindUnit(index);
    return unit != nullptr ? unit->pixels : 0.0f;
}

void CUnitManager::SetUnitPixels(float pixels, int index) {
    if (_unit_node* unit = FindUnit(index))
        unit->pixels = pixels;
}

float CUnitManager::GetUnitValue(int index) {
    _unit_node* unit = FindUnit(index);
    return unit != nullptr ? unit->value : 0.0f;
}

void CUnitManager::SetUnitValue(float value, int index) {
    if (_unit_node* unit = FindUnit(index))
        unit->value = value;
}

float CUnitManager::GetUnitConverter(int index) {
    _unit_node* unit = FindUnit(index);
    return unit != nullptr ? unit->converter : 0.0f;
}

void CUnitManager::SetUnitConverter(float converter, int index) {
    if (_unit_node* unit = FindUnit(index))
        unit->converter = converter;
}

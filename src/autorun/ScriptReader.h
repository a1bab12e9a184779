// Reads one menu script (an INI file) through the profile functions, with
// the menu's own lookup rules and its report messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CRasterImage;

// What ReadInt gives for a missing integer.
constexpr int32_t SCRIPT_NOT_FOUND = INT32_MIN;
// Default text that tells ReadText the entry is missing.
constexpr const char* kScriptNoEntry = "___NO_FIND_THE_ENTRY";
constexpr const char* kEntryDescription = "Description";
constexpr const char* kEntryRun = "Run";
constexpr const char* kTextYes = "YES";

// Sizes of the profile buffers; what lies beyond them is not seen.
constexpr uint32_t SCRIPT_LIST_BUFFER = 2048;
constexpr uint32_t SCRIPT_VALUE_BUFFER = 65535;

class CScriptReader {
public:
    explicit CScriptReader(std::string path);

    const std::string& Path() const { return m_path; }
    // True while the frame of this script is being built.
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }

    // Every operation opens the file anew. With `report`, a missing item is
    // announced in a message box before the "missing" result is returned.

    // Exact, case-sensitive comparison with the section names.
    bool HasSection(const std::string& section, bool report) const;
    // True when a line of the section begins with `key` (so "Bitmap1" is also
    // found by a line for "Bitmap10").
    bool HasKey(const std::string& section, const std::string& key, bool report) const;
    // The value without its leading spaces; empty and false when missing.
    bool ReadText(const std::string& section, const std::string& key, std::string& out, bool report) const;
    // SCRIPT_NOT_FOUND when missing.
    int32_t ReadInt(const std::string& section, const std::string& key, bool report) const;
    // Yes exactly when the upper-cased value is "YES"; missing means no.
    bool ReadYesNo(const std::string& section, const std::string& key) const;
    // ReadText without report, then ExpandValue; empty when missing.
    std::string ReadExpanded(const std::string& section, const std::string& key) const;

    // A font face name: the text when it has 1 to 31 characters (what a face
    // name field holds), otherwise empty.
    std::string ReadFaceName(const std::string& section, const std::string& key) const;

    // True when the file's status can be read.
    static bool FileExists(const std::string& path, bool report);

    // The BMP file named by the entry (macros expanded); null when the entry
    // or the file is missing or the file is not a supported BMP.
    std::unique_ptr<CRasterImage> LoadBitmap(const std::string& section, const std::string& key) const;

    // Value-macro expansion; a value with an unrecognised macro comes back
    // exactly as given.
    static std::string ExpandValue(const std::string& text);

private:
    std::string m_path;
    std::atomic<bool> m_loading{false};
};

// The file open and save dialogs: a folder's list (folders first, then the
// files the chosen filter matches), the file name, the filter list given as
// "Name (*.ext)|*.ext|...||", a default extension added to a name typed
// without one, an initial folder, a check that an opened file exists and an
// overwrite question on save. The process's current directory is never
// changed (the programs keep their save folder there).
//
// Under test the hooks may answer a dialog without showing it
// (platform/TestHooks.h); the answer goes through the same checks as a
// typed name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

namespace plat {

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

class FileDialog {
public:
    FileDialog(bool open, const char* defaultExt = nullptr, const char* fileName = nullptr,
               DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
               HWND parent = 0);

    // The folder shown first (empty: the current directory) and the caption
    // (empty: "Open" or "Save As").
    std::string initialDir;
    std::string title;

    // IDOK with a path chosen, IDCANCEL otherwise.
    int DoModal();
    std::string GetPathName() const { return m_path; }
    std::string GetFileName() const;
    std::string GetFileExt() const;

    // "Name|pattern;pattern|..." split into (name, patterns) pairs.
    static std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter);
    // Checks and completes a name typed in `folder`, asking the questions
    // the flags call for; false when the name is refused.
    bool Resolve(const std::string& folder, const std::string& name, HWND owner, std::string* path) const;
    std::string Caption() const;
    bool IsOpen() const { return m_open; }
    DWORD Flags() const { return m_flags; }
    const std::string& DefaultExt() const { return m_defExt; }
    const std::string& InitialName() const { return m_fileName; }
    const std::vector<std::pair<std::string, std::string>>& Filters() const { return m_filters; }
    HWND Parent() const { return m_parent; }
    // The filter as given ("Name|pattern|...||").
    const std::string& FilterText() const { return m_filter; }

private:
    bool m_open;
    std::string m_defExt;
    std::string m_fileName;
    DWORD m_flags;
    std::string m_filter;
    std::vector<std::pair<std::string, std::string>> m_filters;
    HWND m_parent;
    std::string m_path;
};

}  // namespace plat

// One entry of the frame history: the script reader of a loaded script,
// with the loader that keeps it. Buttons and commands of that script hold
// a reference to it for every later read and command.
#pragma once

#include <string>

#include "autorun/ScriptReader.h"

class CFrameLoader;

class CHistoryEntry : public CScriptReader {
public:
    CHistoryEntry(std::string path, CFrameLoader& loader) : CScriptReader(std::move(path)), m_loader(loader) {}
    CFrameLoader& Loader() const { return m_loader; }

private:
    CFrameLoader& m_loader;
};

// Starting programs as WinExec and ShellExecute "open" did: the command line
// is split into words here (no shell), the program runs on its own and is
// not waited for, and the result is a WinExec return code.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

namespace plat::os {

// Return codes: above 31 the program started.
constexpr UINT EXEC_OUT_OF_RESOURCES = 0;  // or any other failure
constexpr UINT EXEC_FILE_NOT_FOUND = 2;
constexpr UINT EXEC_PATH_NOT_FOUND = 3;
constexpr UINT EXEC_BAD_FORMAT = 11;
constexpr UINT EXEC_STARTED = 33;

// Words separated by blanks and tabs; double quotes group blanks into a
// word and are removed ("" is an empty word).
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The file a program name without "/" runs from: the first executable
// regular file of that name in a folder of PATH; empty when there is none.
std::string FindInPath(const std::string& name);

// Starts the command line's first word with the rest as its arguments. A
// first word without "/" is looked up in PATH. Only descriptors 0 to 2 are
// inherited; the child is reaped when it ends. Returns EXEC_STARTED, or
// EXEC_FILE_NOT_FOUND (no such program in an existing folder, not in PATH,
// empty command line), EXEC_PATH_NOT_FOUND (the folder is missing or not a
// folder, a name too long), EXEC_BAD_FORMAT (not executable: no permission,
// not a program, a folder), EXEC_OUT_OF_RESOURCES (anything else).
UINT StartProgram(const std::string& commandLine);
// The same with the words given.
UINT StartProgram(const std::vector<std::string>& argv);

// Opens a file or address with the desktop's program for it (xdg-open).
UINT OpenDocument(const std::string& target);

// Runs the program (looked up as above) and waits for it; its exit status,
// or -1 when it could not be started or did not exit normally.
int RunProgramAndWait(const std::vector<std::string>& argv);

}  // namespace plat::os

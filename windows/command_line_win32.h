// The Windows program's command line, read as the system keeps it.
#pragma once

#include <string>
#include <vector>

namespace windows_program {

// The arguments after the program's name, in UTF-8. main's argv holds them in the ANSI
// code page, which cannot spell every file name that Explorer passes.
std::vector<std::string> commandLineArguments();
// The arguments of a whole command line, after the program's name, as the system splits
// them.
std::vector<std::wstring> splitCommandLine(const wchar_t* commandLine);

// The file name whole (drive and folders), so that it names the same file from any
// other folder; the name as given when the system cannot make it whole.
std::string wholeFileName(const std::string& name);

}  // namespace windows_program

// Runs a program of ours as a person's shell would: arguments, standard input and the
// environment in; standard output, standard error and the exit status out. One
// implementation per operating system (run_program_posix.cpp, run_program_win32.cpp).
#pragma once

#include <string>
#include <vector>

namespace testing_programs {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the program did not exit normally
};

// A whole file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// Runs program with args, feeding input on standard input. Each env entry "NAME=value"
// sets a variable, replacing an inherited one of that name; a bare "NAME" removes it.
// Output goes through files, so that no pipe can fill up and stall either side. A
// program that cannot be started fails the current test.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
                     const std::vector<std::string>& env = {});

}  // namespace testing_programs

// runProgram with posix_spawn.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/tools/run_program.h"

// Each call writes the input to a file named after this process's id, spawns the program with
// descriptors 0, 1 and 2 opened on files, waits for it, and reads both output files back through
// readFile before removing all three. The names are the same for every call in one process, so
// calls must follow one another.
extern char** environ;

namespace testing_programs {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::string>& env) {
    const std::string base = ::testing::TempDir() + "run_program_" + std::to_string(::getpid());
    const std::string inPath = base + ".in", outPath = base + ".out", errPath = base + ".err";
    {
        // The inner block closes the stream, so the input is flushed to disk before the child
        // opens the file.
        std::ofstream in(inPath, std::ios::binary | std::ios::trunc);
        in << input;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    // posix_spawn takes arrays of char*, so the strings are copied; the copies must stay unchanged
    // once their pointers are taken.
    std::string programCopy = program;
    std::vector<std::string> argsCopy = args;
    std::vector<char*> argv{programCopy.data()};
    for (std::string& a : argsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    // "A=1" gives "A"; without '=' find returns npos and the whole entry is the name.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> envCopy;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : env) replaced = replaced || nameOf(x) == nameOf(entry);
        if (!replaced) envCopy.push_back(entry);
    }
    // A bare name was dropped above and is not added again.
    for (const std::string& e : env)
        if (e.find('=') != std::string::npos) envCopy.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);

    RunResult r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, programCopy.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return r;
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    // A child ended by a signal leaves status at -1.
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return r;
}

}  // namespace testing_programs

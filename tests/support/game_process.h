#pragma once
// Runs the game program as a user would, in a child process, with its output captured.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace nm::test {

struct GameResult {
    int code = -1; // the exit code, or minus the signal that ended it
    std::string out;
    std::string err;
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts `program` with `args` and extra environment entries ("NAME=value"); stdout and stderr
// go to out.txt and err.txt in `dir`.
inline pid_t start_game(const std::string& program, std::vector<std::string> args,
                        const std::vector<std::string>& env, const std::filesystem::path& dir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& e : env) {
            ::putenv(const_cast<char*>(e.c_str()));
        }
        const std::string out = (dir / "out.txt").string();
        const std::string err = (dir / "err.txt").string();
        if (std::freopen(out.c_str(), "w", stdout) == nullptr ||
            std::freopen(err.c_str(), "w", stderr) == nullptr) {
            ::_exit(99);
        }
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(98);
    }
    return pid;
}

inline GameResult finish_game(pid_t pid, const std::filesystem::path& dir) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    GameResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = slurp(dir / "out.txt");
    r.err = slurp(dir / "err.txt");
    return r;
}

} // namespace nm::test

#pragma once
// Scenario files: one QA command per line, run between frames, with expectations checked
// against the running game. See the README for the language.

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace nm {

class PrefStore;

struct ScenarioCommand {
    int line = 0;
    std::string text;               // the line as written, for messages
    std::vector<std::string> words; // words[0] is the command
};

// A script that cannot run: a malformed line, or a command that cannot act (exit code 2).
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Splits one line into words: spaces separate, "double quotes" hold spaces, \" and \\ escape,
// and # outside quotes starts a comment. Throws ScriptError.
std::vector<std::string> split_scenario_line(const std::string& line, int line_number);
// Reads and checks every line of a script; throws ScriptError for the first bad one.
std::vector<ScenarioCommand> parse_scenario(std::istream& in);
std::vector<ScenarioCommand> parse_scenario_file(const std::filesystem::path& file);

// What the runner needs from the running program.
class ScenarioHost {
public:
    virtual ~ScenarioHost() = default;
    virtual void run_frame() = 0;
    virtual void load_scene(int index) = 0;
    virtual PrefStore& prefs() = 0;
    // Quit callbacks run and the store is flushed.
    virtual void quit() = 0;
};

class ScenarioRunner {
public:
    // A command served by a later subsystem (taps, ads, purchases); returns nothing on success
    // and throws ScriptError when it cannot act.
    using Extension = std::function<void(const ScenarioCommand&)>;

    ScenarioRunner(ScenarioHost& host, std::ostream& out);
    void add_extension(const std::string& command, Extension fn);

    // Runs every command; returns the exit code (0 clean, 1 an expectation failed). Throws
    // ScriptError for a command that cannot act.
    int run(const std::vector<ScenarioCommand>& commands);
    bool quit_requested() const { return quit_; }
    int failures() const { return failures_; }

private:
    void execute(const ScenarioCommand& c);
    void expect(const ScenarioCommand& c, bool ok, const std::string& expected,
                const std::string& got);

    ScenarioHost& host_;
    std::ostream& out_;
    std::map<std::string, Extension> extensions_;
    int expectations_ = 0;
    int failures_ = 0;
    bool quit_ = false;
};

} // namespace nm

#pragma once
// Scenario files: one QA command per line, run between frames, with expectations checked
// against the running game. See the README for the language.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nm {

class Object;
class PrefStore;

struct ScenarioCommand {
    int line = 0;
    std::string text;               // the line as written, for messages
    std::string name;               // the command: one word, or two ("finger down")
    std::vector<std::string> words; // words[0] is the command's first word

    // Word i read as the command's shape promised (a whole number, a number); a word that is
    // not one is a ScriptError naming the line.
    int integer(std::size_t i) const;
    double number(std::size_t i) const;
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

// The object a QA command means by a name: a live (active) one first, else an inactive one
// (a template, a hidden panel), the first in scene order; nullptr when none is so named.
Object* scenario_object(std::string_view name);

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
    // and throws ScriptError when it cannot act. Its shape is a line of the command table.
    using Extension = std::function<void(const ScenarioCommand&)>;

    ScenarioRunner(ScenarioHost& host, std::ostream& out);
    void add_extension(const std::string& command, Extension fn);

    // Runs every command; returns the exit code (0 clean, 1 an expectation failed). Throws
    // ScriptError for a command that cannot act. Once the game has quit (by `quit` or by
    // itself) the remaining expectations still check the final state; any other command is a
    // script error.
    int run(const std::vector<ScenarioCommand>& commands);
    bool quit_requested() const { return quit_line_ != 0; }
    int failures() const { return failures_; }

    // For the commands' handlers.
    ScenarioHost& host() { return host_; }
    std::ostream& out() { return out_; }
    void expect(const ScenarioCommand& c, bool ok, const std::string& expected,
                const std::string& got);
    // Runs one frame, and shuts the game down when the frame asked to quit.
    void run_frame(const ScenarioCommand& c);
    // The game quits at command c: quit callbacks run and the store is flushed.
    void quit(const ScenarioCommand& c);

private:
    ScenarioHost& host_;
    std::ostream& out_;
    std::map<std::string, Extension, std::less<>> extensions_;
    int expectations_ = 0;
    int failures_ = 0;
    int quit_line_ = 0;
};

} // namespace nm

// app: the console's command table. Every command is one entry (name,
// argument synopsis, help text, handler); `help` and the command list in
// docs/console.md come from it. A command can live in any file of this
// folder and join the table with a registration:
//
//   static const app::CommandRegistration autopilot{{
//       "autopilot", "on|off", "turns the autopilot on or off", "Driving",
//       [](app::Console& c, const app::CommandLine& line) { ... }}};
//
// The subjects of `print WHAT` / `expect WHAT` are a second table of the
// same shape (SubjectRegistration).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class Console;

// One console line split into words; "double quotes" keep spaces together.
struct CommandLine {
    std::string text;
    std::vector<std::string> words;

    explicit CommandLine(std::string line);
    size_t size() const { return words.size(); }
    const std::string& operator[](size_t i) const { return words[i]; }
    // The text after the first n words, unquoted when it is one quoted string.
    std::string Rest(size_t n) const;
};

using CommandHandler = std::function<bool(Console&, const CommandLine&)>;
struct ConsoleCommand {
    std::string name;
    std::string args;     // synopsis, e.g. "PATH V"
    std::string help;     // what it does, one sentence
    std::string section;  // heading it is listed under
    CommandHandler run;
};

// `print WHAT ...` and `expect WHAT ...`: print is true for print.
using SubjectHandler = std::function<bool(Console&, const CommandLine&, bool print)>;
struct ConsoleSubject {
    std::string name;
    std::string args;
    std::string help;
    SubjectHandler show;
};

// Adds an entry; a second entry under a taken name is refused with a log line.
bool RegisterCommand(ConsoleCommand command);
bool RegisterSubject(ConsoleSubject subject);
struct CommandRegistration {
    explicit CommandRegistration(ConsoleCommand c) { RegisterCommand(std::move(c)); }
};
struct SubjectRegistration {
    explicit SubjectRegistration(ConsoleSubject s) { RegisterSubject(std::move(s)); }
};

const ConsoleCommand* FindCommand(std::string_view name);
const ConsoleSubject* FindSubject(std::string_view name);
// In listing order: sections as first introduced, then by name.
std::vector<const ConsoleCommand*> Commands();
std::vector<const ConsoleSubject*> Subjects();

// The command list as the markdown tables of docs/console.md.
std::string CommandReference();

// Every duration (seconds of game time) and count (frames) a command takes
// is read here, with one bound, so no command can run for ever.
constexpr double kMaxRun = 1e6;
// A plain decimal from 0 to kMaxRun.
bool ParseDuration(const std::string& text, double& seconds);
// A plain integer from 0 to kMaxRun.
bool ParseCount(const std::string& text, int& count);

}  // namespace app

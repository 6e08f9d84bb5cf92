#include "app/ConsoleCommands.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "app/Console.h"
#include "engine/log.h"
#include "engine/numbers.h"

namespace app {

// The commands the console starts with, in listing order (BuiltInCommands.cpp).
void AddBuiltInCommands(std::vector<ConsoleCommand>& commands,
                        std::vector<ConsoleSubject>& subjects);

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

struct Registry {
    std::vector<ConsoleCommand> commands;
    std::vector<ConsoleSubject> subjects;
    size_t builtInCommands = 0;
    size_t builtInSubjects = 0;
};

Registry& TheRegistry() {
    static Registry registry = [] {
        Registry r;
        AddBuiltInCommands(r.commands, r.subjects);
        r.builtInCommands = r.commands.size();
        r.builtInSubjects = r.subjects.size();
        return r;
    }();
    return registry;
}

// Built-in entries keep their order; added ones follow, sorted by name, so
// the listing does not depend on the order files were linked in.
template <class Entry>
std::vector<const Entry*> Listed(const std::vector<Entry>& all, size_t builtIn) {
    std::vector<const Entry*> out;
    for (const Entry& e : all) out.push_back(&e);
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(builtIn), out.end(),
                     [](const Entry* a, const Entry* b) { return a->name < b->name; });
    return out;
}

std::string Synopsis(const std::string& name, const std::string& args) {
    return args.empty() ? name : name + " " + args;
}

// A table cell: a '|' would end the cell.
std::string Cell(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

CommandLine::CommandLine(std::string line) : text(std::move(line)), words(Words(text)) {}

std::string CommandLine::Rest(size_t n) const {
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        bool quoted = false;
        while (i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t'))) {
            if (text[i] == '"') quoted = !quoted;
            ++i;
        }
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string rest = text.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return rest;
}

bool RegisterCommand(ConsoleCommand command) {
    Registry& r = TheRegistry();
    if (command.name.empty() || !command.run || FindCommand(command.name)) {
        engine::Log("console: command '" + command.name + "' not added (empty or taken)");
        return false;
    }
    r.commands.push_back(std::move(command));
    return true;
}

bool RegisterSubject(ConsoleSubject subject) {
    Registry& r = TheRegistry();
    if (subject.name.empty() || !subject.show || FindSubject(subject.name)) {
        engine::Log("console: print subject '" + subject.name + "' not added (empty or taken)");
        return false;
    }
    r.subjects.push_back(std::move(subject));
    return true;
}

const ConsoleCommand* FindCommand(std::string_view name) {
    for (const ConsoleCommand& c : TheRegistry().commands)
        if (c.name == name) return &c;
    return nullptr;
}

const ConsoleSubject* FindSubject(std::string_view name) {
    for (const ConsoleSubject& s : TheRegistry().subjects)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<const ConsoleCommand*> Commands() {
    Registry& r = TheRegistry();
    auto listed = Listed(r.commands, r.builtInCommands);
    // Sections in the order they are first met; within one, the listing order.
    std::vector<std::string> sections;
    for (const ConsoleCommand* c : listed)
        if (std::find(sections.begin(), sections.end(), c->section) == sections.end())
            sections.push_back(c->section);
    std::vector<const ConsoleCommand*> out;
    for (const std::string& s : sections)
        for (const ConsoleCommand* c : listed)
            if (c->section == s) out.push_back(c);
    return out;
}

std::vector<const ConsoleSubject*> Subjects() {
    Registry& r = TheRegistry();
    return Listed(r.subjects, r.builtInSubjects);
}

std::string CommandReference() {
    std::ostringstream md;
    std::string section;
    bool first = true;
    bool subjectsDue = false;
    auto subjectTable = [&] {
        md << "\n| WHAT | value |\n|---|---|\n";
        for (const ConsoleSubject* s : Subjects())
            md << "| `" << Cell(Synopsis(s->name, s->args)) << "` | " << Cell(s->help) << " |\n";
        subjectsDue = false;
    };
    for (const ConsoleCommand* c : Commands()) {
        if (first || c->section != section) {
            if (subjectsDue) subjectTable();
            md << (first ? "" : "\n") << "## " << c->section
               << "\n\n| command | does |\n|---|---|\n";
            section = c->section;
            first = false;
        }
        md << "| `" << Cell(Synopsis(c->name, c->args)) << "` | " << Cell(c->help) << " |\n";
        if (c->name == "print") subjectsDue = true;
    }
    if (subjectsDue) subjectTable();
    return md.str();
}

bool ParseDuration(const std::string& text, double& seconds) {
    double v = 0;
    if (!engine::ParseDecimal(text, v) || v < 0 || v > kMaxRun) return false;
    seconds = v;
    return true;
}

bool ParseCount(const std::string& text, int& count) {
    int v = 0;
    if (!engine::ParseInt32(text, v) || v < 0 || v > kMaxRun) return false;
    count = v;
    return true;
}

}  // namespace app

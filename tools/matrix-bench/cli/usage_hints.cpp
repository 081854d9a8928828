/*
 * Works out advice for a command line that the parser refused by scanning the arguments again as
 * plain strings. The words before the command are held against the program's own options, then the
 * command's name against the known commands, then the rest against that command's options. The
 * first unknown name found becomes the message, and a scan that finds none yields nothing.
 */
#include "usage_hints.hpp"

#include <algorithm>
#include <cctype>

#include "suggestions.hpp"

namespace matrix_bench {

namespace {

// Judged by the first two characters: "-", "-5" and "-.5" are values, "-n" is an option. "--"
// counts as one too, so unknown_option has to catch it before asking.
bool is_option_like(const std::string& argument) {
    if (argument.size() < 2 || argument[0] != '-') return false;
    // A negative number is a value, not an option.
    return !(std::isdigit(static_cast<unsigned char>(argument[1])) || argument[1] == '.');
}

// "--name=value" and "-xvalue" name "--name" and "-x".
std::string option_named_by(const std::string& argument) {
    // rfind from position 0 can match only at the start, so this tests for a prefix. Without an
    // '=' find gives npos and substr keeps the whole argument.
    if (argument.rfind("--", 0) == 0) return argument.substr(0, argument.find('='));
    return argument.substr(0, 2);
}

std::vector<std::string> option_names(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        // CLI11 stores names without their dashes; they are put back so that the names compare
        // equal to what was typed and can be shown in a suggestion as they are.
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::optional<std::string> unknown_option(const CLI::App& command,
                                          std::vector<std::string>::const_iterator first,
                                          std::vector<std::string>::const_iterator last,
                                          const std::string& usage) {
    const std::vector<std::string> known = option_names(command);
    for (auto argument = first; argument != last; ++argument) {
        if (*argument == "--") break;  // the rest are values
        if (!is_option_like(*argument)) continue;
        const std::string name = option_named_by(*argument);
        // For a short option only the first letter counts: "-n100" passes as soon as "-n" is
        // known.
        if (std::find(known.begin(), known.end(), name) != known.end()) continue;
        // "-xvalue" may be a long name given with one dash.
        const std::string word = argument->rfind("--", 0) == 0 ? name : *argument;
        // The top-level app has no parent, so only a command's own options are reported with its
        // name in front, as in "run: unknown option ...".
        const std::string prefix = command.get_parent() ? command.get_name() + ": " : "";
        if (const auto nearest = nearest_name(word, known))
            return prefix + "unknown option '" + word + "': did you mean '" + *nearest + "'?";
        return prefix + "unknown option '" + word + "'; '" + usage + " --help' lists the options";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> usage_hint(CLI::App& app, const std::vector<std::string>& arguments) {
    const auto command_word =
        std::find_if(arguments.begin(), arguments.end(),
                     [](const std::string& argument) { return !is_option_like(argument); });
    // Checked before the test for a missing command, so that a line of nothing but options still
    // gets its hint; the range then reaches to the end of the arguments.
    if (const auto problem = unknown_option(app, arguments.begin(), command_word, "matrix-bench"))
        return problem;
    if (command_word == arguments.end()) return std::nullopt;

    std::vector<std::string> commands;
    const CLI::App& definitions = app;  // the const overload lists every command
    for (const CLI::App* command : definitions.get_subcommands(nullptr))
        commands.push_back(command->get_name());
    if (std::find(commands.begin(), commands.end(), *command_word) == commands.end()) {
        const std::string text = "unknown command '" + *command_word + "'";
        if (const auto nearest = nearest_name(*command_word, commands))
            return text + ": did you mean '" + *nearest + "'?";
        return text + "; the commands are " + joined(commands);
    }
    // get_subcommand throws for a name it does not know, so this lookup has to stay after the
    // check above.
    const CLI::App& command = *app.get_subcommand(*command_word);
    return unknown_option(command, command_word + 1, arguments.end(),
                          "matrix-bench " + command.get_name());
}

std::optional<std::string> refusal_message(CLI::App& app, const CLI::ParseError& error,
                                           const std::vector<std::string>& arguments) {
    // The hint goes first because a misspelt name can make the parser fail over something else,
    // such as a value it could not place.
    if (const auto hint = usage_hint(app, arguments)) return hint;
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) return error.what();
    return std::nullopt;
}

}  // namespace matrix_bench

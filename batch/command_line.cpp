// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's options read by CLI11; our handlers called afterwards in the arguments'
// order, from CLI11's record of that order.
#include "batch/command_line.h"

#include <algorithm>
#include <map>

#include <CLI/CLI.hpp>

#include "engine/base/message.h"

namespace ombrelo {

namespace {

enum class Kind { Flag, Value, OptionalValue, Stop };

struct Declared {
    Kind kind;
    CLI::Option* option = nullptr;
    std::vector<std::string> names;  // as typed: "-o", "--output"
    std::vector<std::string> values;  // of an optional value
    std::function<void()> flag;
    std::function<void(const std::string&)> value;
    std::function<void(const std::optional<std::string>&)> optionalValue;
};

std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        result.push_back(names.substr(start, comma - start));
        start = comma + 1;
    }
    return result;
}

}  // namespace

struct CommandLine::Parser {
    CLI::App app;
    std::vector<Declared> declared;
    std::vector<std::string> positionals;
    CLI::Option* positional = nullptr;
    std::function<void(const std::string&)> positionalGiven;
    std::vector<std::string> args;
    std::optional<CLI::ParseError> failure;

    Parser() {
        app.set_help_flag();
        app.allow_extras();
        positional = app.add_option("arguments", positionals)
                         ->expected(0, -1)
                         ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    Declared* Find(const CLI::Option* option) {
        for (Declared& d : declared) {
            if (d.option == option) return &d;
        }
        return nullptr;
    }
    const Declared* Named(std::string_view name) const {
        for (const Declared& d : declared) {
            if (std::find(d.names.begin(), d.names.end(), name) != d.names.end()) return &d;
        }
        return nullptr;
    }

    Declared& Add(Kind kind, const std::string& names) {
        Declared& d = declared.emplace_back();
        d.kind = kind;
        d.names = SplitNames(names);
        if (kind == Kind::Value) {
            d.option = app.add_option(names)->expected(1)->allow_extra_args(false);
        } else {
            d.option = app.add_flag(names)->disable_flag_override();
        }
        d.option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        return d;
    }

    // The message for a line CLI11 stopped reading: a value option last, or a flag given a value.
    UsageError Refusal(const CLI::ParseError& e) const {
        if (!args.empty()) {
            const Declared* last = Named(args.back());
            if (last && last->kind == Kind::Value) return UsageError(Message::Tr("option %1 needs a value", {args.back()}));
        }
        for (const std::string& arg : args) {
            if (arg == "--") break;
            const std::size_t equals = arg.find('=');
            if (equals == std::string::npos) continue;
            const Declared* named = Named(std::string_view(arg).substr(0, equals));
            if (named && named->kind != Kind::Value) return UsageError(Message::Tr("unknown option %1", {arg}));
        }
        return UsageError(e.what());
    }
};

CommandLine::CommandLine() : parser_(std::make_unique<Parser>()) {}
CommandLine::~CommandLine() = default;

void CommandLine::Flag(const std::string& names, std::function<void()> given) {
    parser_->Add(Kind::Flag, names).flag = std::move(given);
}

void CommandLine::Value(const std::string& names, std::function<void(const std::string&)> given) {
    parser_->Add(Kind::Value, names).value = std::move(given);
}

void CommandLine::OptionalValue(const std::string& names, std::vector<std::string> values,
                                std::function<void(const std::optional<std::string>&)> given) {
    // CLI11 would take any following word as the value; the option is read as a flag, and a
    // positional argument right after it that is one of the values becomes its value.
    Declared& d = parser_->Add(Kind::OptionalValue, names);
    d.values = std::move(values);
    d.optionalValue = std::move(given);
}

void CommandLine::Stop(const std::string& names, std::function<void()> given) {
    parser_->Add(Kind::Stop, names).flag = std::move(given);
}

void CommandLine::Positional(std::function<void(const std::string&)> given) {
    parser_->positionalGiven = std::move(given);
}

void CommandLine::Read(const std::vector<std::string>& args) {
    Parser& p = *parser_;
    p.args = args;
    // Two forms with "=" are made the two arguments they stand for: CLI11 would take "--width="
    // as the option alone and its value from the next argument (it is an empty value, as
    // "--width ''" is), and "--report=json" as a flag given a value.
    std::vector<std::string> reversed;
    bool ended = false;
    for (const std::string& arg : args) {
        if (arg == "--") ended = true;
        const std::size_t equals = ended || arg.rfind("--", 0) != 0 ? std::string::npos : arg.find('=');
        const Declared* named = equals == std::string::npos ? nullptr : p.Named(std::string_view(arg).substr(0, equals));
        const std::string value = named ? arg.substr(equals + 1) : std::string();
        if (named && ((named->kind == Kind::Value && value.empty()) ||
                      (named->kind == Kind::OptionalValue &&
                       std::find(named->values.begin(), named->values.end(), value) != named->values.end()))) {
            reversed.push_back(arg.substr(0, equals));
            reversed.push_back(value);
        } else {
            reversed.push_back(arg);
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    try {
        p.app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        p.failure = e;
    }
}

std::optional<std::string> CommandLine::LastValue(std::string_view name) const {
    const Declared* named = parser_->Named(name);
    if (!named || named->option->results().empty()) return std::nullopt;
    return named->option->results().back();
}

bool CommandLine::Deliver() {
    Parser& p = *parser_;
    const std::vector<CLI::Option*> order = p.app.parse_order();
    for (const CLI::Option* option : order) {
        const Declared* d = p.Find(option);
        if (d && d->kind == Kind::Stop) {
            d->flag();
            return false;
        }
    }
    const std::vector<std::string> remaining = p.app.remaining();
    const bool optionsEnded = std::find(remaining.begin(), remaining.end(), "--") != remaining.end();
    for (const std::string& unknown : remaining) {
        if (unknown != "--") throw UsageError(Message::Tr("unknown option %1", {unknown}));
    }
    if (p.failure) throw p.Refusal(*p.failure);

    // Each option's results in the order given; the positional arguments are one option to CLI11.
    std::map<const CLI::Option*, std::size_t> taken;
    auto next = [&](const CLI::Option* option) { return option->results().at(taken[option]++); };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const CLI::Option* option = order[i];
        if (option == p.positional) {
            const std::string arg = next(option);
            // CLI11 reads a negative number as a positional argument; before "--" it is an option.
            if (!optionsEnded && arg.size() > 1 && arg[0] == '-') throw UsageError(Message::Tr("unknown option %1", {arg}));
            if (p.positionalGiven) p.positionalGiven(arg);
            continue;
        }
        Declared& d = *p.Find(option);
        if (d.kind == Kind::Value) {
            d.value(next(option));
            continue;
        }
        next(option);
        if (d.kind == Kind::OptionalValue) {
            std::optional<std::string> value;
            if (i + 1 < order.size() && order[i + 1] == p.positional) {
                const std::string& following = p.positional->results().at(taken[p.positional]);
                if (std::find(d.values.begin(), d.values.end(), following) != d.values.end()) {
                    value = following;
                    ++taken[p.positional];
                    ++i;
                }
            }
            d.optionalValue(value);
        } else {
            d.flag();
        }
    }
    return true;
}

}  // namespace ombrelo

#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string_view>

// What every subcommand shares: how it registers, and what its exit code
// means.
namespace tavrelon::cli {

enum ExitCode : int {
    Success = 0,
    Failure = 1,    // the work could not be done: a file could not be written ...
    UsageError = 2, // an argument or the input is wrong; the message names it
    RowErrors = 3,  // a batch finished, but some rows have errors
};

struct Subcommand {
    CLI::App *app;
    std::function<int()> run; // after a successful parse
};

// One sentence on stderr, after the program's name.
void Complain(std::string_view message);

// Complains and gives the code, for `return Fail(UsageError, message);`.
int Fail(ExitCode code, std::string_view message);

Subcommand RegisterDistricts(CLI::App &app);
Subcommand RegisterIntensity(CLI::App &app);
Subcommand RegisterTable(CLI::App &app);
Subcommand RegisterCurves(CLI::App &app);
Subcommand RegisterBatch(CLI::App &app);
Subcommand RegisterStorm(CLI::App &app);
Subcommand RegisterPeriod(CLI::App &app);
Subcommand RegisterEvent(CLI::App &app);
Subcommand RegisterPipes(CLI::App &app);

} // namespace tavrelon::cli

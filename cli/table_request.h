#pragma once

#include "table.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

// The choices that make a calculation table, shared by table and curves.
namespace tavrelon::cli {

struct TableRequest {
    std::string district;
    bool allDistricts = false;
    std::string method = "auto";
    std::optional<std::string> periods;   // a LIST; none for the district's fixed periods
    std::optional<std::string> durations; // a LIST; none for 1 to 200 minutes
};

void AddTableOptions(CLI::App &sub, TableRequest &request, bool offerAll);

// Every message names the argument; all of them are usage errors.
design::Outcome<std::vector<design::Table>> BuildTables(const TableRequest &request);

} // namespace tavrelon::cli

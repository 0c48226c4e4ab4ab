/*
 * Registers the options that choose a calculation table, and turns them into tables.
 * AddTableOptions binds the options straight into a TableRequest. After parsing, BuildTables
 * checks the district choice, the method and the optional lists, then builds one table per chosen
 * district. It stops at the first error, whose message names the argument.
 */
#include "table_request.h"

#include "number_list.h"

namespace tavrelon::cli {

void AddTableOptions(CLI::App &sub, TableRequest &request, bool offerAll)
{
    sub.add_option("DISTRICT", request.district, "地区：越秀区、越秀或 yuexiu");
    // --all is registered only when offerAll is true. Without it, allDistricts stays false and a
    // district is required.
    if (offerAll)
        sub.add_flag("--all", request.allDistricts, "全部十一个区，一区一表");
    sub.add_option("--method", request.method,
                   "方法：auto（默认：公布图表，其次单一重现期公式、重现期区间公式、总公式）、table"
                   "、single、"
                   "interval、general")
        ->capture_default_str();
    sub.add_option("--periods", request.periods,
                   "重现期列表（年），逗号分隔，可用范围：2,5,10 或 1-10；默认为该区的固定重现期");
    sub.add_option("--durations", request.durations,
                   "降雨历时列表（分钟）：5,10,15,30,60、1-200 或 5-60/5；默认 1-200");
}

design::Outcome<std::vector<design::Table>> BuildTables(const TableRequest &request)
{
    // Exactly one of DISTRICT and --all must be given; both and neither are rejected.
    if (request.allDistricts && !request.district.empty())
        return design::Failure{"DISTRICT：给了 --all 就不要再给地区“" + request.district + "”。"};
    if (!request.allDistricts && request.district.empty())
        return design::Failure{"DISTRICT：请给出地区（如 越秀区），或用 --all 输出全部地区。"};
    const auto method = design::ParseMethod(request.method);
    if (!method)
        return design::Failure{"--method：" + method.message()};
    std::vector<double> periods;
    // An absent list leaves the vector empty, and BuildTable then uses the district's own periods.
    // Durations are handled the same way below.
    if (request.periods) {
        auto parsed = design::ParseNumberList(*request.periods, "--periods");
        if (!parsed)
            return parsed.failure();
        periods = std::move(*parsed);
    }
    std::vector<double> durations;
    if (request.durations) {
        auto parsed = design::ParseNumberList(*request.durations, "--durations");
        if (!parsed)
            return parsed.failure();
        durations = std::move(*parsed);
    }
    std::vector<const design::District *> districts;
    if (request.allDistricts) {
        // With --all, every district in design::Districts gets a table, in that list's order.
        for (const design::District &district : design::Districts)
            districts.push_back(&district);
    } else {
        const auto district = design::FindDistrict(request.district);
        if (!district)
            return design::Failure{"DISTRICT：" + district.message()};
        districts.push_back(*district);
    }
    std::vector<design::Table> tables;
    for (const design::District *district : districts) {
        auto table = design::BuildTable(*district, *method, periods, durations);
        // The district's name is added to the message only with --all, where it is needed to tell
        // which table failed.
        if (!table)
            return design::Failure{request.allDistricts
                                       ? std::string(district->name) + "：" + table.message()
                                       : table.message()};
        tables.push_back(std::move(*table));
    }
    return tables;
}

} // namespace tavrelon::cli

// tavrelon-cli districts: the accepted names and the methods of each district.
#include "command.h"

#include "intensity.h"

#include <iostream>

namespace tavrelon::cli {

Subcommand RegisterDistricts(CLI::App &app)
{
    CLI::App *sub =
        app.add_subcommand("districts", "列出可选地区：全称、简称、拼音，以及各区可用的方法");
    sub->footer("示例：tavrelon-cli districts");
    // The whole listing is built in memory, then written in one go.
    return {sub, [] {
                std::string out = "地区\t简称\t拼音\t方法\n";
                for (const design::District &district : design::Districts) {
                    std::string methods;
                    for (design::Method method : design::MethodsOf(district))
                        methods +=
                            (methods.empty() ? "" : ",") + std::string(design::MethodName(method));
                    out += std::string(district.name) + '\t' + std::string(district.shortName) +
                           '\t' + std::string(district.pinyin) + '\t' + methods + '\n';
                }
                std::cout << out << std::flush;
                // The stream is tested after the flush, so a failed write, such as to a closed
                // pipe, exits 1.
                return std::cout ? Success : Fail(Failure, "写入标准输出失败。");
            }};
}

} // namespace tavrelon::cli

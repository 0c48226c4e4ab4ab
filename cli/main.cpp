// tavrelon-cli: the calculation tables, curves and intensities of the
// storm formulas from a shell. Each subcommand lives in its own unit.
#include "command.h"

#include "tavrelon_info.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace tavrelon::cli {

void Complain(std::string_view message)
{
    std::cerr << "tavrelon-cli: " << message << '\n';
}

int Fail(ExitCode code, std::string_view message)
{
    Complain(message);
    return code;
}

namespace {

// CLI11's sentence, in the program's words: one Chinese sentence naming the
// argument. Its texts are stable within a version; anything not matched
// here keeps CLI11's text after a Chinese lead.
std::string ParseErrorSentence(const CLI::ParseError &error)
{
    const std::string text = error.what();
    const auto before = [&](std::string_view marker) {
        const auto at = text.find(marker);
        return at == std::string::npos ? std::string() : text.substr(0, at);
    };
    const auto after = [&](std::string_view marker) {
        const auto at = text.find(marker);
        return at == std::string::npos ? std::string() : text.substr(at + marker.size());
    };
    if (dynamic_cast<const CLI::RequiredError *>(&error))
        if (const std::string name = before(" is required"); !name.empty())
            return name + "：缺少这一参数。";
    if (dynamic_cast<const CLI::ExtrasError *>(&error)) {
        std::string extras = after(": ");
        for (auto at = extras.find(' '); at != std::string::npos; at = extras.find(' ', at))
            extras.replace(at, 1, "、");
        return extras.starts_with('-') ? "没有选项“" + extras + "”；用法见 --help。"
                                       : "多余的参数“" + extras + "”；用法见 --help。";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) {
        const std::string name = before(": ");
        if (text.find("required") != std::string::npos && text.find("missing") != std::string::npos)
            return name + "：缺少取值。";
        if (text.find("At Most") != std::string::npos)
            return name + "：只能给出一次。";
    }
    return "参数有误：" + text + "。";
}

} // namespace

} // namespace tavrelon::cli

int main(int argc, char **argv)
{
    using namespace tavrelon::cli;
    // A file size limit shows as a write error to report, not a silent kill.
    std::signal(SIGXFSZ, SIG_IGN);

    CLI::App app{"广州市设计暴雨强度：计算表、曲线与单个暴雨强度（升/秒·公顷）。", "tavrelon-cli"};
    const std::string version = std::string("tavrelon-cli ") + TAVRELON_VERSION_TEXT;
    app.set_version_flag("--version", version);
    app.set_help_all_flag("--help-all", "显示全部子命令的帮助");
    // Exactly one subcommand: a later word equal to a subcommand's name is
    // then an argument, not a second subcommand.
    app.require_subcommand(1);
    app.footer("每个子命令的用法：tavrelon-cli <子命令> --help");

    const std::vector<Subcommand> subcommands = {
        RegisterDistricts(app), RegisterIntensity(app), RegisterTable(app),  RegisterCurves(app),
        RegisterStorm(app),     RegisterBatch(app),     RegisterPeriod(app), RegisterEvent(app),
        RegisterPipes(app),
    };
    for (const Subcommand &subcommand : subcommands)
        subcommand.app->set_version_flag("--version", version);
    // CLI11 would only say that a subcommand is required.
    if (argc > 1 && argv[1][0] != '-') {
        std::string names;
        bool known = false;
        for (const CLI::App *sub : app.get_subcommands({})) {
            known = known || sub->get_name() == argv[1];
            names += (names.empty() ? "" : "、") + sub->get_name();
        }
        if (!known)
            return Fail(UsageError,
                        std::string("未知的子命令“") + argv[1] + "”；可用：" + names + "。");
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        return Fail(UsageError, ParseErrorSentence(e));
    }
    for (const Subcommand &subcommand : subcommands)
        if (subcommand.app->parsed())
            return subcommand.run();
    return Fail(UsageError, "缺少子命令；可用：districts、q、table、curves、storm、batch。");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/StartOptions.h"
#include "history/RemoteAnswers.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Shell::StartAction;

// Tests Shell::startRequest, which turns argc, argv and an environment lookup into an action, a
// remote request and a hidden flag. It also tests Shell::requestLine and Shell::helpText. The
// lookup is passed as a function, so each case supplies its own variables without touching the
// process environment. The cases cover display detection, help and version precedence, requests to
// a running copy, usage errors, and the help text's commands and exit statuses.
TEST(StartOptions, TheCommandLineAndTheEnvironmentDecideHowAStartEnds) {
    const struct {
        std::vector<const char*> args;
        std::map<std::string, std::string> env;
        StartAction expected;
    } cases[] = {
        {{}, {{"DISPLAY", ":0"}}, StartAction::Run},
        {{}, {{"WAYLAND_DISPLAY", "wayland-0"}}, StartAction::Run},
        {{}, {{"QT_QPA_PLATFORM", "offscreen"}}, StartAction::Run},
        {{"-platform", "offscreen"}, {}, StartAction::Run},
        {{"--platform", "offscreen"}, {}, StartAction::Run},
        {{}, {}, StartAction::NoDisplay},
        {{}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, StartAction::NoDisplay},
        {{"-platform"}, {}, StartAction::NoDisplay}, // no platform named after it
        {{"--help"}, {}, StartAction::Help},
        {{"-h"}, {{"DISPLAY", ":0"}}, StartAction::Help},
        {{"--version"}, {}, StartAction::Version},
        {{"-v"}, {{"DISPLAY", ":0"}}, StartAction::Version},
        {{"--version", "--help"}, {}, StartAction::Version},
        {{"-style", "fusion", "--help"}, {}, StartAction::Help},
        {{"--helpme"}, {{"DISPLAY", ":0"}}, StartAction::Run}, // not ours: Qt's to judge
    };
    // The table shows --version winning over a later --help, and "-style fusion" being passed over
    // before --help. An unknown "--helpme" falls through to Run.
    for (const auto& c : cases) {
        // The program name is argv[0], and the case's arguments follow.
        std::vector<const char*> argv = {"zepaclip"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // An unset name gives nullptr. A variable set to "" still gives NoDisplay, so empty counts
        // as unset.
        const auto env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        // Arguments and variables are joined into a failure message.
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(a) + " ";
        for (const auto& [k, v] : c.env)
            shown += k + "=" + v + " ";
        EXPECT_EQ(Shell::startRequest(static_cast<int>(argv.size()), argv.data(), env).action, c.expected)
            << shown;
    }
}

} // namespace

namespace {

using Shell::Remote;

TEST(StartOptions, RequestsToTheRunningCopyNeedNoDisplayAndSendOneLine) {
    const struct {
        std::vector<const char*> args;
        StartAction action;
        Remote remote;
        const char* line;
        bool hidden;
    } cases[] = {
        {{"--toggle"}, StartAction::Ask, Remote::Toggle, "toggle\n", false},
        {{"--show"}, StartAction::Ask, Remote::Show, "show\n", false},
        {{"--list"}, StartAction::Ask, Remote::List, "list\n", false},
        {{"--print", "文本03"}, StartAction::Ask, Remote::Print, "print 文本03\n", false},
        {{"--copy", "图像00"}, StartAction::Ask, Remote::Copy, "copy 图像00\n", false},
        {{"--list", "--print", "文本01"},
         StartAction::Ask,
         Remote::List,
         "list\n",
         false}, // the first counts
        {{"--print"}, StartAction::Usage, Remote::None, "", false},
        {{"--copy", ""}, StartAction::Usage, Remote::None, "", false},
        {{"--hidden"}, StartAction::NoDisplay, Remote::None, "", true},
        {{"--list", "--help"}, StartAction::Help, Remote::None, "", false},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"zepaclip"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto request = Shell::startRequest(static_cast<int>(argv.size()), argv.data(),
                                                 [](const char*) { return nullptr; });
        const std::string shown = c.args.empty() ? "" : c.args[0];
        EXPECT_EQ(request.action, c.action) << shown;
        EXPECT_EQ(request.remote, c.remote) << shown;
        // The line is the command, a space and its argument, ended by a newline. Results that are
        // not Ask give an empty line.
        EXPECT_EQ(Shell::requestLine(request), c.line) << shown;
        EXPECT_EQ(request.hidden, c.hidden) << shown;
    }
}

TEST(StartOptions, HelpListsEveryCommandAndItsExitStatuses) {
    const std::string help = Shell::helpText("2.2");
    for (const char* option : {"--hidden", "--show", "--toggle", "--list", "--print", "--copy"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Each exit status must appear followed by a space, so a number that only occurs inside a
    // longer one does not pass.
    for (int status : {RemoteAnswers::kExitUsage, RemoteAnswers::kExitNoCopy,
                       RemoteAnswers::kExitUnknownLabel, RemoteAnswers::kExitNotText})
        EXPECT_NE(help.find(std::to_string(status) + " "), std::string::npos) << status;
}

} // namespace

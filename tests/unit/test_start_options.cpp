// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StartOptions.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Shell::StartAction;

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
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"zepaclip"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(a) + " ";
        for (const auto& [k, v] : c.env)
            shown += k + "=" + v + " ";
        EXPECT_EQ(Shell::startAction(static_cast<int>(argv.size()), argv.data(), env), c.expected) << shown;
    }
}

} // namespace

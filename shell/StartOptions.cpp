// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StartOptions.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Shell {

namespace {
// An empty value counts as unset.
bool named(const EnvReader& env, const char* name) {
    const char* value = env(name);
    return value && *value;
}

// Saved so that non-fatal messages still reach the earlier handler, and so that turning the mode
// off can put it back.
QtMessageHandler& previousHandler() {
    static QtMessageHandler h = nullptr;
    return h;
}

// _exit skips atexit handlers and stdio flushing, hence the explicit fflush just before it.
void fatalEndsQuietly(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler()) previousHandler()(type, context, message);
        return;
    }
    std::fprintf(stderr, "zepaclip: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    ::_exit(1);
}
} // namespace

// The first of help or version found in argv wins. For example, "--version --help" gives Version.
// A trailing "-platform" with no value after it does not count, so with no display variables set
// the result is NoDisplay.
StartAction startAction(int argc, const char* const* argv, const EnvReader& env) {
    bool platformNamed = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) return StartAction::Help;
        if (!std::strcmp(arg, "--version") || !std::strcmp(arg, "-v")) return StartAction::Version;
        // Qt takes its options with one dash or two, the value after a blank.
        if ((!std::strcmp(arg, "-platform") || !std::strcmp(arg, "--platform")) && i + 1 < argc)
            platformNamed = true;
    }
    // Any one of these is enough to attempt a real start.
    if (platformNamed || named(env, "DISPLAY") || named(env, "WAYLAND_DISPLAY") ||
        named(env, "QT_QPA_PLATFORM"))
        return StartAction::Run;
    return StartAction::NoDisplay;
}

std::string helpText(const std::string& version) {
    return "用法 Usage: zepaclip [--help | --version]\n"
           "\n"
           "Zepa超级剪贴板 " +
           version +
           "：记录经过剪贴板的每一段文本和每一张图片。\n"
           "Keeps a history of the texts and pictures copied to the clipboard.\n"
           "\n"
           "  -h, --help     显示本说明 / show this help\n"
           "  -v, --version  显示版本 / show the version\n"
           "\n"
           "使用说明书: F1, man zepaclip\n";
}

std::string versionText(const std::string& version) {
    return "Zepa超级剪贴板 (zepaclip) " + version + "\n";
}

std::string noDisplayText() {
    return "zepaclip: 没有可用的显示 / no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n";
}

// Calls should alternate between on and off. A second on would save fatalEndsQuietly itself as the
// previous handler, and off then reinstalls the saved handler, where null means Qt's default.
void endQuietlyOnFatal(bool on) {
    if (on) {
        previousHandler() = qInstallMessageHandler(fatalEndsQuietly);
    } else {
        qInstallMessageHandler(previousHandler());
        previousHandler() = nullptr;
    }
}

} // namespace Shell

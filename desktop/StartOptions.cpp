// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/StartOptions.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Shell {

namespace {
// Builds a request holding just the action, with every other field at its default: no remote, an
// empty label, and hidden and display false.
StartRequest only(StartAction action) {
    StartRequest request;
    request.action = action;
    return request;
}

// A variable counts only when it is set to something non-empty, so an exported but empty DISPLAY
// names no display.
bool named(const EnvReader& env, const char* name) {
    const char* value = env(name);
    return value && *value;
}

// Qt keeps its message handler process-wide as a bare function pointer with no context, so the
// handler it replaced can only be kept at the same scope.
QtMessageHandler& previousHandler() {
    // Null until endQuietlyOnFatal(true) stores the handler it replaced, and set back to null when
    // that is turned off.
    static QtMessageHandler h = nullptr;
    return h;
}

void fatalEndsQuietly(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Non-fatal messages pass on to the replaced handler, when there is one, so warnings are shown
    // as before.
    if (type != QtFatalMsg) {
        if (previousHandler()) previousHandler()(type, context, message);
        return;
    }
    // Printed and flushed by hand because _exit skips stdio flushing, atexit handlers and abort,
    // so the process ends with status 1 and no core dump.
    std::fprintf(stderr, "zepaclip: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    ::_exit(1);
}
} // namespace

StartRequest startRequest(int argc, const char* const* argv, const EnvReader& env) {
    StartRequest request;
    bool platformNamed = false;
    bool labelMissing = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Checked before the request test below, so help and version win even after a request:
        // `--list -v` gives Version.
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) return only(StartAction::Help);
        if (!std::strcmp(arg, "--version") || !std::strcmp(arg, "-v")) return only(StartAction::Version);
        // Qt takes its options with one dash or two, the value after a blank.
        if ((!std::strcmp(arg, "-platform") || !std::strcmp(arg, "--platform")) && i + 1 < argc)
            platformNamed = true;
        // From the first request on, only the checks above still run: `--show --list` stays Show,
        // and a later --hidden is ignored.
        if (request.remote != Remote::None) continue; // the first request counts
        if (!std::strcmp(arg, "--hidden")) request.hidden = true;
        if (!std::strcmp(arg, "--show")) request.remote = Remote::Show;
        if (!std::strcmp(arg, "--toggle")) request.remote = Remote::Toggle;
        if (!std::strcmp(arg, "--list")) request.remote = Remote::List;
        const bool print = !std::strcmp(arg, "--print");
        // The next argument is the label whatever it looks like: `--print -h` asks for the entry
        // labelled -h and shows no help.
        if (print || !std::strcmp(arg, "--copy")) {
            request.remote = print ? Remote::Print : Remote::Copy;
            if (i + 1 < argc)
                request.label = argv[++i];
            else
                labelMissing = true;
        }
    }
    // Print and Copy are the enumerators from Print on, so both need a non-empty label: `--copy
    // ""` gives Usage just as a bare `--copy` does.
    if (labelMissing || (request.remote >= Remote::Print && request.label.empty()))
        return only(StartAction::Usage);
    request.display = platformNamed || named(env, "DISPLAY") || named(env, "WAYLAND_DISPLAY") ||
                      named(env, "QT_QPA_PLATFORM");
    // A request goes to the running copy even with no display, so `--list` works from a plain
    // console; display is still recorded for --show and --toggle.
    if (request.remote != Remote::None)
        request.action = StartAction::Ask;
    else
        request.action = request.display ? StartAction::Run : StartAction::NoDisplay;
    return request;
}

// Each line ends in the newline that the running copy reads up to, and the label follows one blank
// unchanged. None yields an empty string.
std::string requestLine(const StartRequest& request) {
    switch (request.remote) {
    case Remote::Show:
        return "show\n";
    case Remote::Toggle:
        return "toggle\n";
    case Remote::List:
        return "list\n";
    case Remote::Print:
        return "print " + request.label + "\n";
    case Remote::Copy:
        return "copy " + request.label + "\n";
    case Remote::None:
        break;
    }
    return {};
}

std::string helpText(const std::string& version) {
    return "用法 Usage: zepaclip [--hidden | --show | --toggle | --list | --print 标签 | --copy 标签\n"
           "                       | --help | --version]\n"
           "\n"
           "Zepa超级剪贴板 " +
           version +
           "：记录经过剪贴板的每一段文本和每一张图片。\n"
           "Keeps a history of the texts and pictures copied to the clipboard.\n"
           "\n"
           "  --hidden        启动时只显示托盘图标 / start with the tray icon only\n"
           "  --show          显示正在运行的剪贴板窗口 (没有则启动) / show the running copy's window\n"
           "                  (start one when none runs)\n"
           "  --toggle        显示或隐藏窗口 / show the window, or hide it when it is active\n"
           "  --list          列出所有记录: 标签, 类型, 大小, 第一行 / list the entries: label, kind,\n"
           "                  size, first line\n"
           "  --print 标签    把该文本原样写到标准输出 (UTF-8) / write that text's exact bytes to\n"
           "                  standard output\n"
           "  --copy 标签     把该记录复制到剪贴板 / put that entry on the clipboard\n"
           "  -h, --help      显示本说明 / show this help\n"
           "  -v, --version   显示版本 / show the version\n"
           "\n"
           "退出码 Exit status: 0 成功 ok, 1 没有显示或没有回答 no display or no answer,\n"
           "  2 用法错误 usage, 3 没有正在运行的剪贴板 no running copy, 4 没有这个标签 unknown label,\n"
           "  5 不是文本 not a text\n"
           "\n"
           "使用说明书: F1, man zepaclip\n";
}

std::string versionText(const std::string& version) {
    return "Zepa超级剪贴板 (zepaclip) " + version + "\n";
}

std::string noDisplayText() {
    return "zepaclip: 没有可用的显示 / no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n";
}

std::string usageText() {
    return "zepaclip: --print 和 --copy 需要一个标签, 例如 文本03 / --print and --copy need a label, "
           "such as 文本03\n";
}

// On keeps whatever handler Qt had, so non-fatal messages still reach it; off reinstalls that
// handler and forgets it.
void endQuietlyOnFatal(bool on) {
    if (on) {
        previousHandler() = qInstallMessageHandler(fatalEndsQuietly);
    } else {
        qInstallMessageHandler(previousHandler());
        previousHandler() = nullptr;
    }
}

} // namespace Shell

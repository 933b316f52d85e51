#include "shell/Platform.h"

#include "shell/ClipboardPort.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

namespace Shell {

namespace {
ClipboardPort*& currentClipboard() {
    static ClipboardPort* port = nullptr;
    return port;
}
std::function<QDateTime()>& clockFn() {
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

ClipboardPort* clipboard() {
    return currentClipboard();
}
void setClipboard(ClipboardPort* port) {
    currentClipboard() = port;
}

void processPendingEvents() {
    QCoreApplication::processEvents();
}

QDateTime now() {
    return clockFn() ? clockFn()() : QDateTime::currentDateTime();
}
void setClock(std::function<QDateTime()> clock) {
    clockFn() = std::move(clock);
}

bool copyFileNew(const QString& from, const QString& to, QString* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path src(from.toStdU16String());
    const fs::path dst(to.toStdU16String());
    if (fs::copy_file(src, dst, fs::copy_options::none, ec)) return true;
    if (error) *error = QString::fromLocal8Bit(ec.message().c_str());
    // A copy that broke off halfway must not pose as an archive.
    if (ec.value() != static_cast<int>(std::errc::file_exists)) fs::remove(dst, ec);
    return false;
}

} // namespace Shell

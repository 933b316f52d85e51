// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Skin.h"

#include <QApplication>
#include <QFile>
#include <QStringDecoder>

namespace Shell {

bool attachSkin(const QString& file, QString* error) {
    // A style sheet is a few kilobytes; anything far bigger is not one.
    constexpr qint64 kLargest = 1024 * 1024;
    QFile f(file);
    if (!f.exists()) {
        *error = QStringLiteral("找不到皮肤文件: ") + file;
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取皮肤文件: ") + file;
        return false;
    }
    const QByteArray bytes = f.read(kLargest + 1);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString sheet = decode(bytes);
    // Binary junk would only make Qt's parser complain; keep the plain look instead.
    if (bytes.size() > kLargest || decode.hasError() || bytes.contains('\0')) {
        *error = QStringLiteral("皮肤文件格式错误: ") + file;
        return false;
    }
    qApp->setStyleSheet(sheet);
    return true;
}

} // namespace Shell

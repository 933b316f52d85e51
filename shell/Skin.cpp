#include "shell/Skin.h"

#include <QApplication>
#include <QFile>
#include <QStringDecoder>

namespace Shell {

std::optional<QString> skinSheet(const QByteArray& bytes) {
    // A style sheet is a few kilobytes; anything far bigger is not one.
    if (bytes.size() > kLargestSkin) return std::nullopt;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString sheet = decode(bytes);
    // Binary junk would only make Qt's parser complain; keep the plain look instead.
    if (decode.hasError() || bytes.contains('\0')) return std::nullopt;
    return sheet;
}

bool attachSkin(const QString& file, QString* error) {
    QFile f(file);
    if (!f.exists()) {
        *error = QStringLiteral("找不到皮肤文件: ") + file;
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取皮肤文件: ") + file;
        return false;
    }
    const std::optional<QString> sheet = skinSheet(f.read(kLargestSkin + 1));
    if (!sheet) {
        *error = QStringLiteral("皮肤文件格式错误: ") + file;
        return false;
    }
    qApp->setStyleSheet(*sheet);
    return true;
}

} // namespace Shell

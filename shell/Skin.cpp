// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Skin.h"
#include "shell/BoxIcons.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>

namespace Shell {

void useOwnStyle() {
    loadShellPictures(); // the skin's scroll-bar arrows
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion) return;
    QApplication::setStyle(fusion); // the application owns it from here
    // Every role of every group is set explicitly: roles left unset would be filled in from the
    // theme's palette.
    QPalette own = fusion->standardPalette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            if (r == QPalette::NoRole) continue;
            own.setBrush(g, r, own.brush(g, r));
        }
    QApplication::setPalette(own);
    // A theme also hands Qt palettes for single kinds of control (its dark radio buttons among
    // them), and those outrank the application's: ours replaces each.
    for (const char* kind :
         {"QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
          "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar", "QTextEdit",
          "QTextControl", "QLineEdit", "QComboBox", "QScrollBar", "QPlainTextEdit"})
        QApplication::setPalette(own, kind);
}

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
    loadShellPictures(); // pictures the sheet may name
    qApp->setStyleSheet(sheet);
    return true;
}

} // namespace Shell

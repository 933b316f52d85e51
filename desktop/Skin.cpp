// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Skin.h"
#include "desktop/BoxIcons.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>

namespace Shell {

// Fusion's light palette, as Qt draws it without a desktop theme: active, disabled, inactive.
// Written out because Fusion's own standard palette follows the theme's colour scheme.
struct RoleColours {
    QPalette::ColorRole role;
    QRgb colours[3];
};
constexpr RoleColours kLightPalette[] = {
    {QPalette::WindowText, {0xff000000, 0xffbebebe, 0xff000000}},
    {QPalette::Button, {0xffefefef, 0xffefefef, 0xffefefef}},
    {QPalette::Light, {0xffffffff, 0xffffffff, 0xffffffff}},
    {QPalette::Midlight, {0xffcacaca, 0xffcacaca, 0xffcacaca}},
    {QPalette::Dark, {0xff9f9f9f, 0xffbebebe, 0xff9f9f9f}},
    {QPalette::Mid, {0xffb8b8b8, 0xffb8b8b8, 0xffb8b8b8}},
    {QPalette::Text, {0xff000000, 0xffbebebe, 0xff000000}},
    {QPalette::BrightText, {0xffffffff, 0xffffffff, 0xffffffff}},
    {QPalette::ButtonText, {0xff000000, 0xffbebebe, 0xff000000}},
    {QPalette::Base, {0xffffffff, 0xffefefef, 0xffffffff}},
    {QPalette::Window, {0xffefefef, 0xffefefef, 0xffefefef}},
    {QPalette::Shadow, {0xff767676, 0xffb1b1b1, 0xff767676}},
    {QPalette::Highlight, {0xff308cc6, 0xff919191, 0xff308cc6}},
    {QPalette::HighlightedText, {0xffffffff, 0xffffffff, 0xffffffff}},
    {QPalette::Link, {0xff0000ff, 0xff0000ff, 0xff0000ff}},
    {QPalette::LinkVisited, {0xffff00ff, 0xffff00ff, 0xffff00ff}},
    {QPalette::AlternateBase, {0xfff7f7f7, 0xfff7f7f7, 0xfff7f7f7}},
    {QPalette::ToolTipBase, {0xffffffdc, 0xffffffdc, 0xffffffdc}},
    {QPalette::ToolTipText, {0xff000000, 0xff000000, 0xff000000}},
    {QPalette::PlaceholderText, {0x80000000, 0x80000000, 0x80000000}},
};

void useOwnStyle() {
    loadShellPictures(); // the skin's scroll-bar arrows
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion) return;
    QApplication::setStyle(fusion); // the application owns it from here
    // Every role of every group is set explicitly: roles left unset would be filled in from the
    // theme's palette.
    QPalette own;
    constexpr QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Disabled, QPalette::Inactive};
    for (const RoleColours& r : kLightPalette)
        for (int g = 0; g < 3; ++g)
            own.setColor(groups[g], r.role, QColor::fromRgba(r.colours[g]));
    QApplication::setPalette(own);
    // A theme also hands Qt palettes for single kinds of control (its dark radio buttons among
    // them), and those outrank the application's: ours replaces each.
    for (const char* kind :
         {"QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
          "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar", "QTextEdit",
          "QTextControl", "QLineEdit", "QComboBox", "QScrollBar", "QPlainTextEdit"})
        QApplication::setPalette(own, kind);
}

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
    loadShellPictures(); // pictures the sheet may name
    qApp->setStyleSheet(*sheet);
    return true;
}

} // namespace Shell

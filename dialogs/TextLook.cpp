// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/TextLook.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>

namespace {
QString quoted(QString family) {
    family.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + family + QLatin1Char('"');
}

QString sizeRule(const QFont& font) {
    if (font.pointSizeF() > 0) return QStringLiteral("font-size: %1pt;").arg(font.pointSizeF());
    if (font.pixelSize() > 0) return QStringLiteral("font-size: %1px;").arg(font.pixelSize());
    return {};
}
constexpr int kTabColumns = 8;

void setTabStops(QPlainTextEdit& box) {
    box.setTabStopDistance(kTabColumns * QFontMetricsF(box.font()).averageCharWidth());
}

// A child of the box that follows its font: a new text look, a skin or a style sheet all reach it
// as a font change.
class TabStopKeeper : public QObject {
public:
    explicit TabStopKeeper(QPlainTextEdit& box) : QObject(&box), box_(box) {
        setObjectName(QStringLiteral("zepaTabStops"));
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::FontChange) setTabStops(box_);
        return false;
    }

private:
    QPlainTextEdit& box_;
};
} // namespace

void keepTabStops(QPlainTextEdit& box) {
    if (!box.findChild<QObject*>(QStringLiteral("zepaTabStops"), Qt::FindDirectChildrenOnly))
        new TabStopKeeper(box);
    setTabStops(box);
}

void setTextLook(QWidget& box, const QFont& font, const QColor& text, const QColor& base) {
    box.setFont(font);
    QPalette p = box.palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, base);
    box.setPalette(p);
    // The type selector keeps the rules on the box itself, off its scroll bars.
    box.setStyleSheet(QStringLiteral("%1 { font-family: %2; %3 font-weight: %4; font-style: %5; "
                                     "color: %6; background-color: %7; }")
                          .arg(QString::fromLatin1(box.metaObject()->className()), quoted(font.family()),
                               sizeRule(font),
                               font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
                               font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"),
                               text.name(QColor::HexRgb), base.name(QColor::HexRgb)));
    // A box not shown yet would take its sheet only when first shown; take it now.
    box.ensurePolished();
}

QColor textColorOf(const QWidget& box) {
    return box.palette().color(QPalette::Text);
}

QColor baseColorOf(const QWidget& box) {
    return box.palette().color(QPalette::Base);
}

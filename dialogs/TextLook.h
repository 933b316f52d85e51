// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// Gives a text box its font and its text and background colours. The skin is an application-wide
// style sheet, and a sheet outranks a widget's own font and palette; so the look also goes into
// the box's own sheet, which outranks the skin for that box alone. font(), palette(Text) and
// palette(Base) read back what was set.
void setTextLook(QWidget& box, const QFont& font, const QColor& text, const QColor& base);

QColor textColorOf(const QWidget& box);
QColor baseColorOf(const QWidget& box);

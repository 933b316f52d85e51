// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

class QPlainTextEdit;
class QWidget;

// Gives a text box its font and its text and background colours. The skin is an application-wide
// style sheet, and a sheet outranks a widget's own font and palette; so the look also goes into
// the box's own sheet, which outranks the skin for that box alone. font(), palette(Text) and
// palette(Base) read back what was set.
void setTextLook(QWidget& box, const QFont& font, const QColor& text, const QColor& base);

QColor textColorOf(const QWidget& box);
QColor baseColorOf(const QWidget& box);

// Keeps the box's tab stops every 8 average character widths of its font, now and after every
// font change, as editors and terminals do; Qt's default is a fixed 80 pixels whatever the font.
void keepTabStops(QPlainTextEdit& box);

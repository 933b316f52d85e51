// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>

// The on-disk form of a text archive page, kept apart from any file so it can be checked byte
// for byte.
namespace ArchivePage {

// The first line: header literal and paragraph opener.
extern const char* const kHeader;
extern const char* const kFooter;

// GB18030 through glibc's iconv: GBK's bytes for every character GBK has, and a four-byte form
// for the rest, so no character turns into '?'. Only unpaired surrogates, which are no
// characters, become '?' (QString::toUtf8 replaces them).
QByteArray toGb18030(const QString& text);

// Every line break becomes CR LF; a CR LF already there stays one. `before` is the character
// that precedes text (for a text handled in pieces).
QString toCrLf(const QString& text, QChar before = QChar());

// The page for these slots, in this order; indices outside 0..100 add no line.
QByteArray build(const std::array<QString, 101>& texts, const QList<int>& order);
// The same page handed to sink a piece at a time, so a text of a hundred megabytes never exists
// a second time in memory as a whole. Stops and returns false as soon as sink does.
bool write(const std::array<QString, 101>& texts, const QList<int>& order,
           const std::function<bool(const QByteArray&)>& sink);

} // namespace ArchivePage

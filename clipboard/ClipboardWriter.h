// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// Where the program's own copies go. Whoever reads the clipboard sees them come back like any
// other change.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    virtual void putText(const QString& text) = 0;
    virtual void putImage(const QImage& image) = 0;
    virtual void clear() = 0;
};

// Qt's clipboard: an X11 session, where Qt owns the selection on the window's connection.
class QtClipboardWriter : public ClipboardWriter {
public:
    void putText(const QString& text) override;
    void putImage(const QImage& image) override;
    void clear() override;
};

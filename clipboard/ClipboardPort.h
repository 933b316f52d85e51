// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

// What the rest of the program needs from the system clipboard. The real one answers from a
// reader's snapshots (or, where no reader starts, asks QClipboard); tests substitute a double
// where no desktop is needed.
class ClipboardPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The formats the current owner offers (MIME names), asked once per change.
    virtual QStringList formats() = 0;
    // The text in a plain-text format; null when none is offered or the transfer fails.
    virtual QString readText() = 0;
    // The best picture offered, decoded; null when none is offered or it does not decode.
    virtual QImage readImage() = 0;
    // The picture of this change has been taken: a port that keeps it lets it go, so it is not
    // held twice (or after the history dropped it). Reading it again gives a null picture.
    virtual void releaseImage() {}
    // The bytes of the password managers' hint format ("x-kde-passwordManagerHint") when the
    // owner offers it; null otherwise.
    virtual QByteArray passwordHint() const = 0;
    virtual void putText(const QString& text) = 0;
    virtual void putImage(const QImage& image) = 0;
    virtual void clear() = 0;
    // Whether changes are read at all. A port that reads only when asked has nothing to stop;
    // one that reads each change as it comes asks the owners nothing while off.
    virtual void setWatching(bool on) { Q_UNUSED(on); }
    // Whether reading asks the owner and waits for its answer. A port that answers from what a
    // reader fetched beforehand does not: reading it takes no time worth telling the user about.
    virtual bool readsWait() const { return false; }
    // Whether changes reach us through a reader of our own rather than through Qt's clipboard,
    // whose own notices of changes are then of no use to capture.
    virtual bool watchesOnItsOwn() const { return false; }

signals:
    // Something else (or we ourselves) changed the clipboard.
    void changed();
};

namespace ClipboardFormats {
bool isRichText(const QString& format);
bool isPlainText(const QString& format);
bool isImage(const QString& format);
bool isFileList(const QString& format);
// "x-kde-passwordManagerHint": password managers offer it with a copied password.
bool isPasswordHint(const QString& format);

bool offersRichText(const QStringList& formats);
bool offersPlainText(const QStringList& formats);
bool offersImage(const QStringList& formats);
bool offersFileList(const QStringList& formats);
bool offersPasswordHint(const QStringList& formats);

// The owner's own plain-text format to fetch: the one that names UTF-8, else the first (a bare
// text/plain is UTF-8 on this desktop too); empty when none is offered.
QString bestTextFormat(const QStringList& formats);
// The picture format to fetch, best first: lossless formats before lossy ones.
QString bestImageFormat(const QStringList& formats);
} // namespace ClipboardFormats

#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One clipboard change as a reader fetched it, whole: what the owner offered and the content that
// capture needs. Readers build it on their own thread; the UI thread only ever sees complete ones.
struct ClipboardSnapshot {
    QStringList formats;     // MIME names the owner offered (X11 targets are given as MIME names)
    QString textFormat;      // the plain-text format that was fetched; empty when none is offered
    QByteArray text;         // its bytes (UTF-8); null when none is offered or the transfer failed
    QString imageFormat;     // the picture format that was fetched; empty when none is offered
    QImage image;            // the picture, decoded; null when none, failed or undecodable
    QByteArray passwordHint; // content of "x-kde-passwordManagerHint" when offered, else null
};

Q_DECLARE_METATYPE(ClipboardSnapshot)

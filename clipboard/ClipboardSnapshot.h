// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One clipboard change as a reader fetched it, whole: what the owner offered and the content that
// capture needs. Readers build it on their own thread, the text already decoded there; the UI
// thread only ever sees complete ones.
struct ClipboardSnapshot {
    QStringList formats;     // MIME names the owner offered (X11 targets are given as MIME names)
    QString textFormat;      // the plain-text format that was fetched; empty when none was
    QString text;            // its text; null when none is offered, it was not fetched or it failed
                             // (an empty text is empty, not null)
    QString imageFormat;     // the picture format that was fetched; empty when none was
    QImage image;            // the picture, decoded; null when none, failed or undecodable
    QByteArray passwordHint; // content of "x-kde-passwordManagerHint" when offered, else null

    // A password manager's copy of a password. Readers fetch the hint before anything else and,
    // when it says so, neither the text nor the picture, so a secret never passes through memory.
    static bool isSecret(const QByteArray& hint) { return hint == "secret"; }
};

Q_DECLARE_METATYPE(ClipboardSnapshot)

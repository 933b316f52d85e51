// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardPort.h"

#include <functional>

// A clipboard double: tests say what an owner offers and count what is read.
class FakeClipboard : public ClipboardPort {
public:
    QStringList offered;
    QString text;    // returned for a plain-text read (null: the read fails)
    QImage image;    // returned for a picture read
    QByteArray hint; // returned for a read of the password managers' hint, when offered
    int textReads = 0;
    int imageReads = 0;
    int formatQueries = 0;
    QStringList reads;            // "text" / "image", in the order the histories read
    std::function<void()> onRead; // runs at every content read (to look at the window meanwhile)
    QString putTextValue;
    QImage putImageValue;
    int clears = 0;
    bool waits = true; // reads as an owner is asked, or (false) as from a reader's snapshot

    bool readsWait() const override { return waits; }

    void offerText(const QString& t) {
        offered = {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
        text = t;
    }
    void offerImage(const QImage& i) {
        offered = {QStringLiteral("image/png")};
        image = i;
    }

    QStringList formats() override {
        ++formatQueries;
        return offered;
    }
    QString readText() override {
        ++textReads;
        read(QStringLiteral("text"));
        return ClipboardFormats::offersPlainText(offered) ? text : QString();
    }
    // As the snapshot port: the picture taken goes.
    void releaseImage() override { image = QImage(); }
    QImage readImage() override {
        ++imageReads;
        read(QStringLiteral("image"));
        return ClipboardFormats::offersImage(offered) ? image : QImage();
    }
    QByteArray passwordHint() const override {
        return ClipboardFormats::offersPasswordHint(offered) ? hint : QByteArray();
    }
    void putText(const QString& t) override {
        putTextValue = t;
        offerText(t);
        emit changed();
    }
    void putImage(const QImage& i) override {
        putImageValue = i;
        offerImage(i);
        emit changed();
    }
    void clear() override {
        ++clears;
        offered.clear();
        emit changed();
    }

private:
    void read(const QString& kind) {
        reads << kind;
        if (onRead) onRead();
    }
};

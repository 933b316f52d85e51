// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard owner for the end-to-end tests: offers everything it is given in one change of the
// CLIPBOARD and stays until it is killed. It prints "ready" once it owns the clipboard, "listed"
// each time another program asks which formats it offers and "served <format>" each time one is
// fetched, so a test can wait for a read instead of sleeping.
//
//   clipowner [--text TEXT] [--image FILE] [--data MIME FILE]... [--stall]
//
// With --stall it owns the clipboard but never answers a request: an owner that hangs.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdio>
#include <unistd.h>

namespace {
class ServedMime : public QMimeData {
public:
    QStringList formats() const override {
        std::printf("listed\n");
        std::fflush(stdout);
        return QMimeData::formats();
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override {
        std::printf("served %s\n", qPrintable(format));
        std::fflush(stdout);
        return QMimeData::retrieveData(format, type);
    }
};

int usage() {
    std::fprintf(stderr, "usage: clipowner [--text TEXT] [--image FILE] [--data MIME FILE]... [--stall]\n");
    return 2;
}
} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    auto* mime = new ServedMime;
    bool stall = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& opt = args[i];
        if (opt == QLatin1String("--text") && i + 1 < args.size()) {
            mime->setText(args[++i]);
        } else if (opt == QLatin1String("--image") && i + 1 < args.size()) {
            const QImage image(args[++i]);
            if (image.isNull()) return usage();
            mime->setImageData(image);
        } else if (opt == QLatin1String("--data") && i + 2 < args.size()) {
            const QString format = args[++i];
            QFile file(args[++i]);
            if (!file.open(QIODevice::ReadOnly)) return usage();
            mime->setData(format, file.readAll());
        } else if (opt == QLatin1String("--stall")) {
            stall = true;
        } else {
            return usage();
        }
    }
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    std::printf("ready\n");
    std::fflush(stdout);
    if (stall)
        for (;;)
            pause();
    return app.exec();
}

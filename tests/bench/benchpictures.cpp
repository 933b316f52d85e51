// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures for the benchmark, and the floor a bare picture reader pays.
//   benchpictures make W H SEED OUT.png [flat]
//                                         draws a screenshot-like picture (no alpha) and saves it;
//                                         flat: without the photo-like corner (a long web page)
//   benchpictures floor IN.png OUT.bmp    decodes the PNG and writes one BMP; prints the CPU
//                                         time of exactly that work as "cpu_us=N"
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <ctime>
#include <random>

namespace {

long long cpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Flat panels, bars and some fine detail: compresses about as well as a desktop screenshot.
QImage draw(int w, int h, unsigned seed, bool photo) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv(pick(0, 359), 80, 230));
    g.setColorAt(1, QColor::fromHsv(pick(0, 359), 120, 160));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 60; ++i)
        p.fillRect(pick(0, w), pick(0, h), pick(20, w / 3), pick(10, h / 4),
                   QColor::fromHsv(pick(0, 359), pick(0, 255), pick(120, 255)));
    // Rows of small marks, like lines of text.
    for (int y = 0; y < h; y += 18) {
        for (int x = pick(0, 40); x < w; x += pick(6, 14)) {
            if (pick(0, 5) == 0) continue;
            p.fillRect(x, y + pick(0, 3), pick(2, 5), pick(6, 11),
                       QColor(pick(0, 80), pick(0, 80), pick(0, 80)));
        }
    }
    p.end();
    if (!photo) return img;
    // A photo-like corner: smooth shades with fine noise, which PNG cannot squeeze much.
    const int pw = w / 3, ph = h / 3, px = pick(0, w - pw), py = pick(0, h - ph);
    for (int y = 0; y < ph; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(py + y));
        for (int x = 0; x < pw; ++x) {
            const int n = pick(-12, 12);
            line[px + x] = qRgb(qBound(0, 90 + x * 120 / pw + n, 255), qBound(0, 60 + y * 150 / ph + n, 255),
                                qBound(0, 140 + n, 255));
        }
    }
    return img;
}

} // namespace

int main(int argc, char* argv[]) {
    if ((argc == 6 || (argc == 7 && qstrcmp(argv[6], "flat") == 0)) && qstrcmp(argv[1], "make") == 0) {
        const QImage img =
            draw(atoi(argv[2]), atoi(argv[3]), static_cast<unsigned>(atoi(argv[4])), argc == 6);
        return img.save(QString::fromLocal8Bit(argv[5]), "PNG") ? 0 : 1;
    }
    if (argc == 4 && qstrcmp(argv[1], "floor") == 0) {
        QFile in(QString::fromLocal8Bit(argv[2]));
        if (!in.open(QIODevice::ReadOnly)) return 1;
        const QByteArray bytes = in.readAll();
        const long long start = cpuUs();
        const QImage img = QImage::fromData(bytes, "PNG");
        QImageWriter writer(QString::fromLocal8Bit(argv[3]), "bmp");
        const bool ok = !img.isNull() && writer.write(img);
        const long long used = cpuUs() - start;
        std::printf("cpu_us=%lld\n", used);
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: benchpictures make W H SEED OUT.png [flat] | floor IN.png OUT.bmp\n");
    return 2;
}

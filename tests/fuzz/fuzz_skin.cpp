// SPDX-License-Identifier: GPL-3.0-or-later
// The skin reader: any file where the skin lives either is refused (the plain look stays) or
// becomes the style sheet of a window, parsed by Qt for the controls the program has.
//
// Input: the skin file's bytes.
#include "FuzzInput.h"
#include "desktop/Skin.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> folder; // removed at exit
QString skinPath;
} // namespace

// Fontconfig keeps what it found for a font name a sheet asks for, for good.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quietQt();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    folder = shm ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zepa-fuzz-XXXXXX"))
                 : std::make_unique<QTemporaryDir>();
    FUZZ_CHECK(folder->isValid());
    skinPath = folder->path() + QStringLiteral("/skin.she");
    // A few kinds of control, each polished once, so that each new sheet is parsed and applied
    // to them (more kinds only slow the search: the parsing is the same).
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QPushButton(QStringLiteral("确定")));
    auto* list = new QListWidget;
    list->addItem(QStringLiteral("00 文本"));
    layout->addWidget(list);
    for (QWidget* w : window->findChildren<QWidget*>())
        w->ensurePolished();
    window->ensurePolished();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static unsigned run = 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> sheet = Shell::skinSheet(bytes);
    // Through the file now and then: reading it costs more than all the rest.
    if (run++ % 16 == 0) {
        {
            QFile f(skinPath);
            FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            FUZZ_CHECK(f.write(bytes) == bytes.size());
        }
        QString error;
        FUZZ_CHECK(Shell::attachSkin(skinPath, &error) == sheet.has_value());
        FUZZ_CHECK(sheet.has_value() == error.isEmpty());
    } else if (sheet) {
        qApp->setStyleSheet(*sheet);
    }
    if (sheet) FUZZ_CHECK(qApp->styleSheet() == *sheet);
    return 0;
}

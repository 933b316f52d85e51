// The skin reader: any file where the skin lives either is refused (the plain look stays) or
// becomes the style sheet of a window, parsed by Qt for the controls the program has.
//
// Input: the skin file's bytes.
#include "FuzzInput.h"
#include "shell/Skin.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
QTemporaryDir* folder = nullptr;
QString skinPath;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    folder = new QTemporaryDir();
    FUZZ_CHECK(folder->isValid());
    skinPath = folder->path() + QStringLiteral("/skin.she");
    // The kinds of control the windows have, each polished once, so a new sheet is applied to all.
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* group = new QGroupBox(QStringLiteral("框架"));
    new QVBoxLayout(group);
    group->layout()->addWidget(new QRadioButton(QStringLiteral("选项")));
    layout->addWidget(group);
    layout->addWidget(new QLabel(QStringLiteral("标签")));
    layout->addWidget(new QPushButton(QStringLiteral("确定")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QComboBox);
    auto* list = new QListWidget;
    list->addItem(QStringLiteral("00 文本"));
    layout->addWidget(list);
    layout->addWidget(new QPlainTextEdit(QStringLiteral("文本")));
    for (QWidget* w : window->findChildren<QWidget*>())
        w->ensurePolished();
    window->ensurePolished();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(skinPath);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(bytes) == bytes.size());
    }
    const std::optional<QString> sheet = Shell::skinSheet(bytes);
    QString error;
    FUZZ_CHECK(Shell::attachSkin(skinPath, &error) == sheet.has_value());
    FUZZ_CHECK(sheet.has_value() == error.isEmpty());
    if (sheet) FUZZ_CHECK(qApp->styleSheet() == *sheet);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The memory floor: a bare Qt Widgets window with a tray icon, built from the same toolkit as the
// program, doing nothing. tools/bench.py reads its resident memory once it is idle.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("benchbare"));
    // A text given shows instead of the name (Chinese text, to see what its font costs).
    window.setCentralWidget(new QLabel(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("benchbare")));
    window.resize(400, 300);
    window.show();
    QPixmap icon(16, 16);
    icon.fill(Qt::darkCyan);
    QSystemTrayIcon tray{QIcon(icon)};
    tray.show();
    return QApplication::exec();
}

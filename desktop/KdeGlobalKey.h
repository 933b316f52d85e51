// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusServiceWatcher;

// The show key through KDE Plasma's global-shortcut service on the session bus, which reaches us
// from every program also on Wayland, where no program may grab a key of its own. Plasma's
// shortcut settings list it; the key set in our settings file is set again at every start.
class KdeGlobalKey : public QObject {
    Q_OBJECT
public:
    enum class Result { Registered, NoService, BadKey, Taken, Failed };

    explicit KdeGlobalKey(QObject* parent = nullptr);

    // Whether the service runs on the session bus now (one that is merely startable is not
    // used: started outside Plasma it would own keys nobody asked it to).
    static bool running();

    // Registers the action with keys written as "Ctrl+Alt+V" (empty: no key). Taken: another program holds
    // the key; the action stays registered without it. When the service starts again later, the action is
    // registered anew.
    Result registerKey(const QString& keys);

    // The service's code of a key text (Qt's key with its modifiers); 0 when it names no
    // single key, and also for an empty text.
    static int keyCode(const QString& keys);

    QString error() const { return error_; }

signals:
    void pressed();

private slots:
    void onPressed(const QString& component, const QString& action, qlonglong timestamp);

private:
    QStringList actionId() const;

    QString keys_;
    QString componentPath_;
    QString error_;
    QDBusServiceWatcher* watcher_ = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/KdeGlobalKey.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QKeySequence>

namespace {
const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kComponent = QStringLiteral("zepaclip");
const QString kAction = QStringLiteral("toggle");
// The service answers at once; a hung one must not hold up the start for long.
constexpr int kTimeoutMs = 2000;

// setShortcut's flags: IsDefault stores the keys as the action's default; SetPresent makes them
// the keys in use, NoAutoloading even where keys from an earlier start are stored.
constexpr uint kIsDefault = 1;
constexpr uint kSetPresent = 2;
constexpr uint kNoAutoloading = 4;

QDBusMessage call(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kTimeoutMs);
}

// The first key of a list of key codes the service returns (0 stands for none).
QList<int> keysOf(const QDBusMessage& reply) {
    QList<int> keys;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        for (const int key : qdbus_cast<QList<int>>(reply.arguments().constFirst()))
            if (key != 0) keys << key;
    return keys;
}
} // namespace

KdeGlobalKey::KdeGlobalKey(QObject* parent) : QObject(parent) {}

bool KdeGlobalKey::running() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    return bus.interface()->isServiceRegistered(kService).value();
}

int KdeGlobalKey::keyCode(const QString& keys) {
    const QKeySequence sequence = QKeySequence::fromString(keys.trimmed(), QKeySequence::PortableText);
    if (sequence.count() != 1) return 0;
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    if (key == 0 || key == Qt::Key_unknown || (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock)) return 0;
    return combination.toCombined();
}

QStringList KdeGlobalKey::actionId() const {
    // Component and action, each by its unique name and the name Plasma's settings show.
    return {kComponent, kAction, QStringLiteral("Zepa超级剪贴板"), QStringLiteral("显示主窗口")};
}

KdeGlobalKey::Result KdeGlobalKey::registerKey(const QString& keys) {
    keys_ = keys;
    error_.clear();
    const int code = keyCode(keys);
    if (!keys.trimmed().isEmpty() && code == 0) return Result::BadKey;
    if (!running()) return Result::NoService;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!watcher_) {
        // A restarted service (after a crash, or Plasma's own restart) knows nothing of us.
        watcher_ = new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { registerKey(keys_); });
    }
    const QVariant id = QVariant::fromValue(actionId());
    QDBusMessage reply = call(QStringLiteral("doRegister"), {id});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error_ = reply.errorMessage();
        return Result::Failed;
    }
    // Our key stands as the default (Plasma's settings can reset to it) and as the key in use,
    // also over one stored from an earlier start: the settings file is where the key is set.
    const QList<int> wanted = code ? QList<int>{code} : QList<int>{};
    call(QStringLiteral("setShortcut"), {id, QVariant::fromValue(wanted), kIsDefault});
    reply =
        call(QStringLiteral("setShortcut"), {id, QVariant::fromValue(wanted), kSetPresent | kNoAutoloading});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error_ = reply.errorMessage();
        return Result::Failed;
    }
    const QList<int> present = keysOf(reply);
    const QDBusMessage component = call(QStringLiteral("getComponent"), {kComponent});
    if (component.type() != QDBusMessage::ReplyMessage || component.arguments().isEmpty()) {
        error_ = component.errorMessage();
        return Result::Failed;
    }
    const QString path = qdbus_cast<QDBusObjectPath>(component.arguments().constFirst()).path();
    if (path != componentPath_) {
        if (!componentPath_.isEmpty())
            bus.disconnect(kService, componentPath_, kComponentInterface,
                           QStringLiteral("globalShortcutPressed"), this,
                           SLOT(onPressed(QString, QString, qlonglong)));
        componentPath_ = path;
        bus.connect(kService, componentPath_, kComponentInterface, QStringLiteral("globalShortcutPressed"),
                    this, SLOT(onPressed(QString, QString, qlonglong)));
    }
    // The service gives no key where another action holds it.
    return code == 0 || !present.isEmpty() ? Result::Registered : Result::Taken;
}

void KdeGlobalKey::onPressed(const QString& component, const QString& action, qlonglong) {
    if (component == kComponent && action == kAction) emit pressed();
}

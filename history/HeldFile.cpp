// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HeldFile.h"

#include "files/PrivateFolder.h"
#include "settings/AppFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Numbers and texts are stored in the machine's own order; the header says which, so a file
// carried to a machine of the other order is left alone rather than misread.
constexpr char kMagic[] = "ZEPAHELD1";
constexpr char kOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 'L' : 'B';
constexpr qint64 kHeaderSize = sizeof kMagic - 1 + 1;
// type, id, payload length before the payload; the checksum after it.
constexpr qint64 kRecordHead = 1 + 8 + 8;
constexpr qint64 kRecordTail = 4;
const QString kPrefix = QStringLiteral("zepaclip-held-");
const QString kSuffix = QStringLiteral(".dat");

QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// CRC-32 (the one of zip and PNG): it tells a record that a crash filled with zeros from a whole one.
class Crc32 {
public:
    void add(QByteArrayView bytes) {
        static const std::array<quint32, 256> table = [] {
            std::array<quint32, 256> t{};
            for (quint32 i = 0; i < 256; ++i) {
                quint32 c = i;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
            return t;
        }();
        for (const char b : bytes)
            value_ = table[(value_ ^ static_cast<quint8>(b)) & 0xFF] ^ (value_ >> 8);
    }
    quint32 value() const { return ~value_; }

private:
    quint32 value_ = 0xFFFFFFFFu;
};

template <typename T> QByteArrayView raw(const T& value) {
    return QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value);
}

bool writeAll(int fd, QByteArrayView bytes, int* err) {
    const char* data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            *err = errno;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool readAll(int fd, qint64 offset, char* into, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, into, static_cast<size_t>(size), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        offset += n;
        size -= n;
    }
    return true;
}

template <typename T> bool take(const QByteArray& from, qint64* at, T* value) {
    if (*at + qint64(sizeof(T)) > from.size()) return false;
    std::memcpy(value, from.constData() + *at, sizeof(T));
    *at += sizeof(T);
    return true;
}

// Locks the file at path for this copy and makes sure it is still the file of that name (another
// copy may have finished with it and removed it between our open and our lock).
int openLocked(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::stat(path.constData(), &named) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

} // namespace

HeldFile::~HeldFile() {
    if (fd_ >= 0) ::close(fd_);
}

QStringList HeldFile::folders(const QString& appFolder) {
    QStringList out;
    if (!appFolder.isEmpty() && ::access(QFile::encodeName(appFolder).constData(), W_OK) == 0)
        out << appFolder;
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    out << QDir::cleanPath(state) + QStringLiteral("/zepaclip");
    return out;
}

QStringList HeldFile::find(const QStringList& folders) {
    QStringList out;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Picked by hand: a name filter compiles a regular expression, at every start.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            if (name.size() >= kPrefix.size() + kSuffix.size() && name.startsWith(kPrefix) &&
                name.endsWith(kSuffix))
                out << dir.filePath(name);
    }
    return out;
}

std::unique_ptr<HeldFile> HeldFile::create(const QString& folder, QString* error) {
    // A folder made for held files is the user's alone; an existing one keeps its mode.
    if (!Files::makePrivateFolder(folder)) {
        *error = QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(folder));
        return nullptr;
    }
    const QString name = folder + QLatin1Char('/') + kPrefix +
                         QStringLiteral("%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(::getpid()) +
                         kSuffix;
    const QByteArray encoded = QFile::encodeName(name);
    const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error =
            QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(name), systemReason(errno));
        return nullptr;
    }
    ::flock(fd, LOCK_EX | LOCK_NB); // new and ours alone: nobody else can hold it yet
    QByteArray header(kMagic);
    header += kOrder;
    int err = 0;
    if (!writeAll(fd, header, &err) || ::fdatasync(fd) != 0) {
        if (err == 0) err = errno;
        *error =
            QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(name), systemReason(err));
        ::unlink(encoded.constData());
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<HeldFile>(new HeldFile(fd, name, kHeaderSize));
}

std::unique_ptr<HeldFile> HeldFile::adopt(const QString& path) {
    const int fd = openLocked(QFile::encodeName(path), O_RDWR);
    if (fd < 0) return nullptr;
    QByteArray header(kHeaderSize, '\0');
    if (!readAll(fd, 0, header.data(), kHeaderSize) || !header.startsWith(kMagic) ||
        header.at(kHeaderSize - 1) != kOrder) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<HeldFile> file(new HeldFile(fd, path, kHeaderSize));
    file->scan();
    // What a kill left half-written goes, so that what is appended now can be read back.
    if (::ftruncate(fd, file->end_) != 0) return nullptr;
    if (file->live_.isEmpty()) file->remove();
    return file;
}

void HeldFile::scan() {
    QList<Pending> found;
    qint64 at = kHeaderSize;
    Type type;
    quint64 id = 0;
    QByteArray payload;
    qint64 next = 0;
    while (readRecord(at, &type, &id, &payload, &next)) {
        if (type == Type::Done) {
            live_.remove(id);
            found.removeIf([id](const Pending& p) { return p.id == id; });
        } else {
            Pending p{type, id, at, 1, -1};
            qint64 pos = 0;
            quint32 n = 0;
            if (type == Type::Texts && take(payload, &pos, &n)) p.count = static_cast<int>(n);
            if (type == Type::Picture && take(payload, &pos, &n)) p.number = static_cast<int>(n);
            found << p;
            live_ << id;
        }
        at = next;
    }
    end_ = at;
    pending_ = found;
}

bool HeldFile::readRecord(qint64 offset, Type* type, quint64* id, QByteArray* payload, qint64* next) const {
    char head[kRecordHead];
    if (fd_ < 0 || !readAll(fd_, offset, head, kRecordHead)) return false;
    quint8 t = 0;
    quint64 size = 0;
    std::memcpy(&t, head, 1);
    std::memcpy(id, head + 1, 8);
    std::memcpy(&size, head + 9, 8);
    struct stat st {};
    if (t < 1 || t > 3 || ::fstat(fd_, &st) != 0) return false;
    // A length that runs past the end of the file is a record cut short (or no record at all).
    const qint64 room = qint64(st.st_size) - offset - kRecordHead - kRecordTail;
    if (room < 0 || size > quint64(room)) return false;
    payload->resize(static_cast<qsizetype>(size));
    quint32 stored = 0;
    if (!readAll(fd_, offset + kRecordHead, payload->data(), payload->size()) ||
        !readAll(fd_, offset + kRecordHead + payload->size(), reinterpret_cast<char*>(&stored), kRecordTail))
        return false;
    Crc32 crc;
    crc.add(QByteArrayView(head, kRecordHead));
    crc.add(*payload);
    if (crc.value() != stored) return false;
    *type = static_cast<Type>(t);
    *next = offset + kRecordHead + payload->size() + kRecordTail;
    return true;
}

bool HeldFile::append(Type type, quint64 id, const QList<QByteArrayView>& parts, qint64* offset,
                      QString* error) {
    const auto fail = [&](int err) {
        // Nothing of a record that did not go in whole stays.
        if (fd_ >= 0 && ::ftruncate(fd_, end_) == 0) ::lseek(fd_, end_, SEEK_SET);
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2")
                         .arg(QDir::toNativeSeparators(path_), systemReason(err));
        return false;
    };
    if (fd_ < 0) return fail(EBADF);
    quint64 size = 0;
    for (const QByteArrayView& part : parts)
        size += static_cast<quint64>(part.size());
    char head[kRecordHead];
    const quint8 t = static_cast<quint8>(type);
    std::memcpy(head, &t, 1);
    std::memcpy(head + 1, &id, 8);
    std::memcpy(head + 9, &size, 8);
    Crc32 crc;
    crc.add(QByteArrayView(head, kRecordHead));
    int err = 0;
    if (::lseek(fd_, end_, SEEK_SET) < 0 || !writeAll(fd_, QByteArrayView(head, kRecordHead), &err))
        return fail(err ? err : errno);
    for (const QByteArrayView& part : parts) {
        crc.add(part);
        if (!writeAll(fd_, part, &err)) return fail(err);
    }
    const quint32 sum = crc.value();
    if (!writeAll(fd_, raw(sum), &err)) return fail(err);
    if (::fdatasync(fd_) != 0 && errno != EINVAL) return fail(errno);
    if (offset) *offset = end_;
    end_ += kRecordHead + static_cast<qint64>(size) + kRecordTail;
    return true;
}

bool HeldFile::appendTexts(quint64 id, const TextSlots& texts, const QList<int>& order, qint64* offset,
                           QString* error) {
    // Each text as its UTF-16 code units, so any character, a NUL or a lone surrogate included,
    // comes back as it went.
    const quint32 count = static_cast<quint32>(order.size());
    QList<quint64> lengths;
    lengths.reserve(order.size());
    QList<QByteArrayView> parts{raw(count)};
    for (int slot : order) {
        const QString& text =
            slot >= 0 && slot < Module1::kSlotCount ? texts[static_cast<size_t>(slot)] : QString();
        lengths << static_cast<quint64>(text.size());
    }
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int slot = order[i];
        const QString& text =
            slot >= 0 && slot < Module1::kSlotCount ? texts[static_cast<size_t>(slot)] : QString();
        parts << raw(lengths[i])
              << QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
    }
    if (!append(Type::Texts, id, parts, offset, error)) return false;
    live_ << id;
    return true;
}

bool HeldFile::appendPicture(quint64 id, int number, const QByteArray& bmp, qint64* offset, QString* error) {
    const quint32 n = static_cast<quint32>(number);
    if (!append(Type::Picture, id, {raw(n), bmp}, offset, error)) return false;
    live_ << id;
    return true;
}

bool HeldFile::done(quint64 id, QString* error) {
    if (!live_.contains(id)) return true;
    if (live_.size() == 1) {
        // The last one: the whole file goes, and with it every record.
        live_.clear();
        remove();
        return true;
    }
    if (!append(Type::Done, id, {}, nullptr, error)) return false;
    live_.remove(id);
    return true;
}

bool HeldFile::readTexts(qint64 offset, TextSlots* texts, QList<int>* order) const {
    Type type;
    quint64 id = 0;
    QByteArray payload;
    qint64 next = 0;
    if (!readRecord(offset, &type, &id, &payload, &next) || type != Type::Texts) return false;
    qint64 at = 0;
    quint32 count = 0;
    if (!take(payload, &at, &count) || count > quint32(Module1::kSlotCount)) return false;
    texts->fill(QString());
    order->clear();
    for (quint32 i = 0; i < count; ++i) {
        quint64 length = 0;
        if (!take(payload, &at, &length) || length > quint64(payload.size() - at) / 2) return false;
        QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
        std::memcpy(text.data(), payload.constData() + at, length * 2);
        at += static_cast<qint64>(length * 2);
        (*texts)[i] = text;
        *order << static_cast<int>(i);
    }
    return true;
}

bool HeldFile::readPicture(qint64 offset, QByteArray* bmp) const {
    Type type;
    quint64 id = 0;
    QByteArray payload;
    qint64 next = 0;
    if (!readRecord(offset, &type, &id, &payload, &next) || type != Type::Picture || payload.size() < 4)
        return false;
    *bmp = payload.mid(4);
    return true;
}

void HeldFile::remove() {
    if (fd_ < 0) return;
    // Removed while still locked: a copy that opened it meanwhile finds the name gone and lets go.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

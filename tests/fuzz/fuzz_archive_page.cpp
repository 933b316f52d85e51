// SPDX-License-Identifier: GPL-3.0-or-later
// The page builder: any texts (lone surrogates, NULs, every kind of line break) give a page that
// opens with the header, closes with the footer, breaks lines only as CR LF, and is valid GB18030.
//
// Input: a byte n, then n texts, each a chunk16 of UTF-16 code units (little-endian); then the
// order, one signed byte a slot (times two), up to 32 (slots outside the history add nothing).
// Text i sits in slot i.
#include "FuzzInput.h"
#include "history/ArchivePage.h"

#include <cerrno>
#include <iconv.h>

namespace {
// Whether bytes are GB18030 through and through.
bool isGb18030(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
    QByteArray in = bytes;
    char* from = in.data();
    size_t fromLeft = size_t(in.size());
    bool ok = true;
    while (fromLeft > 0 && ok) {
        char buffer[4096];
        char* to = buffer;
        size_t toLeft = sizeof buffer;
        if (iconv(cd, &from, &fromLeft, &to, &toLeft) == size_t(-1) && errno != E2BIG) ok = false;
    }
    iconv_close(cd);
    return ok;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    std::array<QString, 101> texts;
    const int n = in.byte() % 8;
    for (int i = 0; i < n; ++i)
        texts[size_t(i)] = FuzzInput::utf16(in.chunk16());
    QList<int> order;
    // Reaches past both ends of the history; a few dozen slots show all a page does, thousands only
    // make it long.
    while (!in.empty() && order.size() < 32)
        order << int(std::int8_t(in.byte())) * 2;

    const QByteArray page = ArchivePage::build(texts, order);
    const QByteArray header = ArchivePage::toGb18030(QString::fromUtf8(ArchivePage::kHeader)) + "\r\n";
    FUZZ_CHECK(page.startsWith(header));
    FUZZ_CHECK(page.endsWith(QByteArray(ArchivePage::kFooter) + "\r\n"));
    for (qsizetype i = page.indexOf('\n'); i >= 0; i = page.indexOf('\n', i + 1))
        FUZZ_CHECK(i > 0 && page[i - 1] == '\r');
    FUZZ_CHECK(isGb18030(page));

    // A sink that fails stops the page at once. The page comes in pieces: the header, each text
    // (one piece below a million characters) and its break, the footer.
    int total = 2;
    for (int slot : order)
        if (slot >= 0 && slot <= 100) total += texts[size_t(slot)].isEmpty() ? 1 : 2;
    int pieces = 0;
    const int failAt = total / 2;
    FUZZ_CHECK(!ArchivePage::write(texts, order, [&](const QByteArray&) { return ++pieces <= failAt; }));
    FUZZ_CHECK(pieces == failAt + 1);

    // Line breaks alone: a CR comes before each LF that has none, and nothing else changes.
    for (int i = 0; i < n; ++i) {
        const QString& text = texts[size_t(i)];
        const QString crlf = ArchivePage::toCrLf(text);
        qsizetype bare = 0;
        for (qsizetype k = 0; k < text.size(); ++k)
            bare += text[k] == QLatin1Char('\n') && (k == 0 || text[k - 1] != QLatin1Char('\r'));
        FUZZ_CHECK(crlf.size() == text.size() + bare);
        QString back = crlf;
        FUZZ_CHECK(back.replace(QLatin1String("\r\n"), QLatin1String("\n")) ==
                   QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
    return 0;
}

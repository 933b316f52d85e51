// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/FindBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

FindBox::FindBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("findBox"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    query_ = new QLineEdit(this);
    query_->setObjectName(QStringLiteral("findQuery"));
    query_->setPlaceholderText(QStringLiteral("查找内容"));
    query_->setAccessibleName(QStringLiteral("查找内容"));
    query_->setClearButtonEnabled(true);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("findResults"));
    results_->setAccessibleName(QStringLiteral("查找结果"));
    results_->setUniformItemSizes(true);
    layout->addWidget(query_);
    layout->addWidget(results_);
    // Filtering both children lets Escape, Return and the arrows work whichever of the two has
    // focus.
    query_->installEventFilter(this);
    results_->installEventFilter(this);
    connect(query_, &QLineEdit::textChanged, this, &FindBox::refilter);
    // Activating a row chooses its entry without settle(), so the entry comes from whatever
    // results are on show.
    connect(results_, &QListWidget::itemActivated, this, [this] {
        if (const EntryFinder::Hit* hit = current()) {
            hide();
            emit chosen(hit->entry);
        }
    });
    hide();
}

FindBox::~FindBox() {
    waitForSearch();
}

// Setting stop_ before the join makes a running find return early; the bumped generation_ makes
// searchDone drop the report the joined thread already queued, and clearing searching_ lets
// refilter start afresh.
void FindBox::waitForSearch() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    stop_ = false;
    searching_ = false;
    ++generation_;
}

// Return uses this, so when the shown results are stale the search of the typed query runs here,
// on this thread, before a row is chosen.
void FindBox::settle() {
    if (settled()) return;
    waitForSearch();
    showHits(wanted_, finder_.find(wanted_));
}

void FindBox::open(const ClipHistory& history) {
    // The entries change only here, with no search running.
    waitForSearch();
    finder_.reset(history);
    // Blocked so that clearing the query does not reach refilter and start a search.
    const QSignalBlocker quiet(query_);
    query_->clear();
    wanted_.clear();
    showHits(QString(), finder_.find(QString()));
    QWidget* over = parentWidget();
    // With an 800 by 600 parent the box is 420 by 300 at x 190, y 30; with a parent 300 wide it is
    // 280 wide at x 10.
    const int w = over ? qMin(over->width() - 20, 420) : 420;
    const int h = over ? qMin(over->height() - 40, 300) : 300;
    setGeometry(over ? (over->width() - w) / 2 : 0, 30, w, h);
    show();
    raise();
    query_->setFocus();
}

void FindBox::refilter() {
    wanted_ = query_->text();
    if (searching_)
        stop_ = true; // the search gives up and the newest query starts when it reports
    else
        startSearch();
}

// A thread that has ended but is still joinable must be joined before worker_ can be assigned a
// new one.
void FindBox::startSearch() {
    if (worker_.joinable()) worker_.join();
    stop_ = false;
    searching_ = true;
    // The query is copied into the thread so it never reads wanted_, which this thread keeps
    // changing.
    const QString query = wanted_;
    const quint64 generation = ++generation_;
    worker_ = std::thread([this, query, generation] {
        const auto hits = finder_.find(query, stop_);
        // The report is queued to the object's own thread, so searchDone and showHits touch
        // widgets only there; an incomplete search reports an empty list marked not complete.
        QMetaObject::invokeMethod(
            this,
            [this, generation, query, list = hits.value_or(QList<EntryFinder::Hit>()),
             complete = hits.has_value()] { searchDone(generation, query, list, complete); },
            Qt::QueuedConnection);
    });
}

void FindBox::searchDone(quint64 generation, const QString& query, const QList<EntryFinder::Hit>& hits,
                         bool complete) {
    // A report carrying an older generation comes from a search that waitForSearch gave up, and is
    // dropped.
    if (generation != generation_) return;
    searching_ = false;
    // Results are shown only for a complete search of the query as typed now; otherwise the newest
    // query is searched again.
    if (query != wanted_ || !complete) {
        startSearch();
        return;
    }
    showHits(query, hits);
}

void FindBox::showHits(const QString& query, const QList<EntryFinder::Hit>& hits) {
    shownQuery_ = query;
    hits_ = hits;
    results_->clear();
    QStringList rows;
    rows.reserve(hits_.size());
    for (const EntryFinder::Hit& hit : hits_)
        rows << hit.label + QStringLiteral("  ") + hit.line;
    results_->addItems(rows);
    // The first row is made current so that Return chooses it without moving.
    if (!hits_.isEmpty()) results_->setCurrentRow(0);
    emit settledDown();
}

const EntryFinder::Hit* FindBox::current() const {
    const int row = results_->currentRow();
    return row >= 0 && row < hits_.size() ? &hits_[row] : nullptr;
}

bool FindBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        hide();
        if (parentWidget()) parentWidget()->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        settle();
        if (const EntryFinder::Hit* hit = current()) {
            // The entry is taken out of the current hit before the box hides.
            const EntryIndex::Entry entry = hit->entry;
            const bool copy = key->modifiers() & Qt::ShiftModifier;
            hide();
            if (copy)
                emit copied(entry);
            else
                emit chosen(entry);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down move the selection only from the query field, held between the first and the
        // last row; in the list they fall through to its own handling.
        if (watched == query_ && !hits_.isEmpty()) {
            const int step = key->key() == Qt::Key_Up ? -1 : 1;
            results_->setCurrentRow(
                qBound(0, results_->currentRow() + step, static_cast<int>(hits_.size()) - 1));
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

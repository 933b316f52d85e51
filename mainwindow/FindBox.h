// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/EntryFinder.h"

#include <QFrame>
#include <atomic>
#include <thread>

class QLineEdit;
class QListWidget;

// A small box over the main window that finds entries by what they hold. Typing filters;
// Up and Down move through what was found; Return chooses the entry, Shift+Return copies it,
// Escape closes the box. The search runs on a thread of its own: a key that comes while one runs
// gives it up, so typing never waits for megabytes of text to be read.
class FindBox : public QFrame {
    Q_OBJECT
public:
    explicit FindBox(QWidget* parent);
    ~FindBox() override;

    // Takes the entries the history holds now, clears the query and shows the box.
    void open(const ClipHistory& history);

    QLineEdit* query() const { return query_; }
    QListWidget* results() const { return results_; }
    // What the results list shows, in order.
    const QList<EntryFinder::Hit>& hits() const { return hits_; }
    // Whether the results are those of the query as typed now.
    bool settled() const { return !searching_ && shownQuery_ == wanted_; }

signals:
    // The results list shows the results of the query as typed now.
    void settledDown();

    void chosen(const EntryIndex::Entry& entry);
    void copied(const EntryIndex::Entry& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refilter();
    // Starts the search of wanted_ on the search thread (none runs).
    void startSearch();
    void searchDone(quint64 generation, const QString& query, const QList<EntryFinder::Hit>& hits,
                    bool complete);
    void showHits(const QString& query, const QList<EntryFinder::Hit>& hits);
    // Gives up a search that runs; its report, still on its way, is ignored.
    void waitForSearch();
    // The results of the query as typed now, searched here when they are not on show yet.
    void settle();
    // The entry under the results' current row, if any.
    const EntryFinder::Hit* current() const;

    EntryFinder finder_;
    QList<EntryFinder::Hit> hits_;
    QLineEdit* query_ = nullptr;
    QListWidget* results_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    bool searching_ = false;
    quint64 generation_ = 0; // of the search running or last run
    QString wanted_;         // the query as typed
    QString shownQuery_;     // the query whose results are on show
};

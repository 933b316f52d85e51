#pragma once

#include "history/EntryFinder.h"

#include <QFrame>

class QLineEdit;
class QListWidget;

// A small box over the main window that finds entries by what they hold. Typing filters;
// Up and Down move through what was found; Return chooses the entry, Shift+Return copies it,
// Escape closes the box.
class FindBox : public QFrame {
    Q_OBJECT
public:
    explicit FindBox(QWidget* parent);

    // Takes the entries the history holds now, clears the query and shows the box.
    void open(const ClipHistory& history);

    QLineEdit* query() const { return query_; }
    QListWidget* results() const { return results_; }
    // What the results list shows, in order.
    const QList<EntryFinder::Hit>& hits() const { return hits_; }

signals:
    void chosen(const EntryIndex::Entry& entry);
    void copied(const EntryIndex::Entry& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refilter();
    // The entry under the results' current row, if any.
    const EntryFinder::Hit* current() const;

    EntryFinder finder_;
    QList<EntryFinder::Hit> hits_;
    QLineEdit* query_ = nullptr;
    QListWidget* results_ = nullptr;
};

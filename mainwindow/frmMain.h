// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/TrayIcon.h"
#include "desktop/WindowHook.h"
#include "history/EntryIndex.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

class ClipHistory;
class ClipboardMonitor;
class FileSys;
class FindBox;
class PrimarySelection;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class TextBox;
class HistoryList;
class PictureBox;
class StretchView;
class ToolBarStrip;
class ToolkitClipboardNotices;
class ToolIcon;

// The main window: its controls, menus and handlers. It shows the history model it is given and
// renders what the model announces; the work behind the handlers lives in the history, settings
// and shell units, and the handlers stay thin.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(ClipHistory& history, QWidget* parent = nullptr);
    ~frmMain() override;

    ClipHistory& history;

    // Controls, by their design names.
    QWidget* client = nullptr; // the form's client area; design geometry is relative to it
    ToolBarStrip* picToolBar = nullptr;
    std::array<ToolIcon*, 9> imgTool{}; // indices 0-3 and 5-8; there is no icon 4
    QGroupBox* fmTxt = nullptr;
    HistoryList* lstTxt = nullptr;
    TextBox* txtMain = nullptr;
    QGroupBox* fmImg = nullptr;
    HistoryList* lstImg = nullptr;
    PictureBox* imgMain = nullptr;
    StretchView* imgBak = nullptr;
    QLabel* lTip = nullptr;

    // Menus and their items, by their design names (separators included).
    QMenu* menuF = nullptr;
    QAction* menuSaveThisTxt = nullptr;
    QAction* menuSaveAllTxt = nullptr;
    QAction* menuSaveThisImg = nullptr;
    QAction* menuSaveAllImg = nullptr;
    QAction* menuSave = nullptr;
    QAction* menuCopyThis = nullptr;
    QAction* menuLIne13 = nullptr;
    QAction* menuDelAllTxt = nullptr;
    QAction* menuDelAllImg = nullptr;
    QAction* menuClearData = nullptr;
    QAction* menuClearCB = nullptr;
    QAction* menuLIne1 = nullptr;
    QAction* menuDetectClpBd = nullptr;
    QAction* menuLine222 = nullptr;
    QAction* menuExit = nullptr;
    QMenu* menuV = nullptr;
    QAction* menuVTxt = nullptr;
    QAction* menuVImg = nullptr;
    QMenu* menuS = nullptr;
    QAction* menuSkin = nullptr;
    QAction* menuClearICP = nullptr;
    QAction* memuLine11 = nullptr;
    QAction* menuShowSize = nullptr;
    QAction* menuShowAll = nullptr;
    QAction* menuLine12 = nullptr;
    QAction* menuOption = nullptr;
    QMenu* menuH = nullptr;
    QAction* menuUser = nullptr;
    QAction* menuDownload = nullptr;
    QAction* menuAbout = nullptr;
    QMenu* menuPopImg = nullptr; // never in the menu bar; the popup on pictures
    QAction* menuShowB = nullptr;
    QAction* menuShowA = nullptr;
    QAction* menuLine3 = nullptr;
    QAction* menuImgCopy = nullptr;
    QAction* menuSaveImg = nullptr;

    qint16 curTextIdx = 0;  // slot of the text on show (the number its row names); target of write-backs
    qint16 lastToolIdx = 0; // toolbar icon highlighted last

    // What start-up acquires and shutdown releases.
    TrayIcon tray;
    std::unique_ptr<FileSys> fileSys;
    QString winDir;                           // the Windows folder as read at start-up
    Shell::WindowHandle nextViewer = nullptr; // X11 has no viewer chain: stays null
    Shell::WndProc prevWndProc = nullptr;
    // Given by whoever starts the program: the notices start-up joins (null: none) and the name
    // of the clipboard reader chosen, as the about box shows it (empty: none watches).
    ClipboardMonitor* monitor = nullptr;
    QString clipboardReader;

    // The entry number each list position stands for (after a wrap, labels repeat).
    QList<int> txtNumbers;
    QList<int> imgNumbers;
    // The entry number the position of lstTxt / lstImg stands for, -1 when none.
    int txtNumberAt(int position) const;
    int imgNumberAt(int position) const;

    // Captures that stream in are shown together: the first after a quiet spell at once, the
    // next ones seams().showEveryMs later, and while they keep coming every twice that (each
    // showing relays the list and the text box and repaints them; nobody reads faster). Between
    // showings the window is left alone, so it repaints once per showing rather than once per
    // capture. While the window is hidden (in the tray, or minimised) captures are only noted,
    // and shown in one go when it comes back (unless seams().deferWhileHidden is off, for tests
    // that never show the window).
    // Whether the window is on screen: shown and not minimised.
    bool onScreen() const;
    // Puts what was captured and is not on show yet into the lists and boxes now.
    void showCaptured();
    // A captured entry not on show yet: its number and its list position.
    struct Captured {
        int number;
        int position;
    };

    // Status line.
    void setTip(const QString& text);

    // Ways in from outside the window: the tray menu, the command line, the find box.
    QMenu* trayMenu = nullptr;
    QAction* trayShow = nullptr;
    QAction* trayDetect = nullptr; // mirrors menuDetectClpBd
    QAction* trayLogin = nullptr;
    QAction* trayPrimary = nullptr; // only where the primary selection can be watched
    QAction* trayExit = nullptr;
    FindBox* findBox = nullptr;
    // The primary selection's watcher, given by whoever starts the program; null: none here.
    PrimarySelection* primary = nullptr;
    // Turns the taking of selected texts on or off, and keeps the choice in the settings file.
    void setPrimaryTaken(bool on);
    // Reads the choice from the settings file (off unless set) and starts watching.
    void loadPrimaryChoice();
    // Show, raise and activate the window, from wherever it was (hidden, minimised, behind).
    void showFromOutside();
    // The same, or when the window is the active one, hide it to the tray (minimise it without).
    // active: whether it is, when the caller knows better than Qt (a key grab takes Qt's focus).
    void toggleFromOutside(std::optional<bool> active = std::nullopt);
    // Selects the entry in its list, switching page when it is on the other one.
    void showEntry(const EntryIndex::Entry& entry);
    // Puts the entry on the clipboard, as a double-click on it does.
    void copyEntry(const EntryIndex::Entry& entry);
    void openFindBox();

    // Lifecycle.
    void Form_Load();
    void Form_Unload(int& cancel);
    void Form_Resize();
    void menuExit_Click();
    // A logout, Ctrl+C or hang-up: the same shutdown as 退出, whatever box is open.
    void endBySignal();
    // Whether shutdown told the process to end: the main loop must then not start.
    bool endRequested() const { return endRequested_; }

    // Capture.
    void menuDetectClpBd_Click();

    // Clearing.
    void menuDelAllTxt_Click();
    void menuDelAllImg_Click();
    void menuClearData_Click();

    // Views.
    void menuVTxt_Click();
    void menuVImg_Click();
    void lstTxt_Click();
    void lstImg_Click();
    void menuShowSize_Click();
    void menuShowAll_Click();
    void menuShowB_Click();
    void menuShowA_Click();
    void txtMain_Editing(); // before a user edit: the slot lets go of the text it shares with the box
    void txtMain_Change();  // every user edit reaches slot curTextIdx at once
    // A double-click or Return on an entry: the entry, now on show, goes back to the clipboard.
    void lstTxt_DblClick();
    void lstImg_DblClick();
    // What the tooltip of the entry at a list position says.
    QString lstTxt_Tip(int position) const;
    QString lstImg_Tip(int position) const;

    // Toolbar, popup and dialogs.
    void imgTool_Click(int index);
    void imgTool_MouseMove(int index);
    void picToolBar_MouseMove();
    void imgMain_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void imgBak_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void menuOption_Click();
    void menuSkin_Click();

    // Data commands.
    void menuSaveThisTxt_Click();
    void menuSaveAllTxt_Click();
    void menuSaveThisImg_Click();
    void menuSaveAllImg_Click();
    void menuSave_Click();
    void menuCopyThis_Click();
    void menuClearCB_Click();
    void menuImgCopy_Click();
    void menuSaveImg_Click();

    // Signature removal.
    void menuClearICP_Click();

    // Help and about.
    void menuUser_Click();
    void menuDownload_Click();
    void menuAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createControls();
    void createMenus();
    void connectHandlers();
    void connectHistory();
    void createWaysIn();
    void fillTrayMenu();

    // What the history announces.
    void onTextAdded(int number, int position);
    void onPictureAdded(int number, int position);
    void onEmptied(int kind);
    void onArchiveFailed(const QStringList& errors);
    void onCacheFailed(const QString& error);
    void onPictureWritten(int number);
    // The one update when the window comes back on screen.
    void catchUp();
    // Qt's clipboard notices only while the window is on screen, where a paste may need them.
    void followScreen();

    void showSoon();

    bool unloaded_ = false;
    bool endRequested_ = false;
    QList<Captured> capturedTxt_;
    QList<Captured> capturedImg_;
    QTimer showTimer_;
    QElapsedTimer lastShown_;
    bool streaming_ = false;         // the last showing was of captures that waited for it
    QHash<QString, QSize> tipSizes_; // the status line's size for each text it has shown
    std::unique_ptr<ToolkitClipboardNotices> toolkitNotices_;
};

namespace Module1 {
// The window procedure that replaces the main window's: clipboard changes and tray clicks.
qintptr funWndProc(Shell::WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam);
} // namespace Module1

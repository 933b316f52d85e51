// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct RunningSettings;

// The Options dialog: what a full history does (overwrite or archive) and, for the archive
// choice, the three data folders. It opens from the running settings and stores nothing before OK.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    // Shows settings and, on OK, stores the choice in them and in the settings file.
    explicit frmOptions(RunningSettings& settings, QWidget* parent = nullptr);

    // Controls, by their design names.
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QRadioButton* optClear = nullptr;
    QRadioButton* optSave = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtTxt = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtImg = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtOthers = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    // Handlers.
    void Form_Load();
    void optSave_Click();
    void optClear_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void createControls();

    RunningSettings& settings_;
};

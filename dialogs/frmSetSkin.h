// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>

class ChoiceBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The text display dialog: font, style, size and colours for the text page's text box, tried out
// on a preview first. The preview itself holds the pending look; "确定" copies it to the target.
class frmSetSkin : public QDialog {
    Q_OBJECT
public:
    // target: the text box that "确定" restyles (the main window's txtMain).
    explicit frmSetSkin(QWidget* target, QWidget* parent = nullptr);

    // A colour name of the two colour lists as 0x00BBGGRR; any other text gives 0 (black).
    static quint32 funSetColor(const QString& name);
    static QColor toQColor(quint32 colorRef);

    // The sizes the preview accepts; outside them (and for text that is no number) it keeps its size.
    static constexpr double kSmallestPointSize = 0.5;
    static constexpr double kLargestPointSize = 1000.0;

    // Controls, by their design names.
    QGroupBox* Frame1 = nullptr;
    QLabel* Label4 = nullptr;
    ChoiceBox* cmbFColor = nullptr;
    QLabel* Label5 = nullptr;
    ChoiceBox* cmbBColor = nullptr;
    QLabel* Label1 = nullptr;
    ChoiceBox* cmbFont = nullptr;
    QLabel* Label2 = nullptr;
    ChoiceBox* cmbIBU = nullptr;
    QLabel* Label3 = nullptr;
    ChoiceBox* cmbSize = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtPre = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    // Handlers. "_Click" is an item chosen from a list; typing runs only cmbSize_Change.
    void Form_Load();
    void cmbFont_Click();
    void cmbIBU_Click();
    void cmbSize_Click();
    void cmbSize_Change();
    void cmbFColor_Click();
    void cmbBColor_Click();
    void cmdApply_Click();
    void cmdCancel_Click();

private:
    void createControls();
    void connectHandlers();
    void takeSize();
    void setPreviewFont(const QFont& font);

    QWidget* target_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/frmOptions.h"

#include "desktop/Twips.h"
#include "dialogs/DialogWindow.h"
#include "settings/RunningSettings.h"
#include "settings/SettingsStore.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression; Latin-1 suffices for the ASCII design names passed here.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Only the top-left corner comes from the design coordinates; adjustSize then sizes the label to
// its caption, so a longer caption widens it to the right.
QLabel* fittedLabel(const char* name, const char* caption, int left, int top, QWidget* parent) {
    auto* label = named(new QLabel(QString::fromUtf8(caption), parent), name);
    label->move(Twips::px(left), Twips::px(top));
    label->adjustSize(); // the label grows to its text from its design corner
    return label;
}

// All three folder boxes share left 1965, width 3360 and height 360 in design units; only top
// differs, so they stand in one column right of their labels.
QLineEdit* folderBox(const char* name, int top, QWidget* parent) {
    auto* box = named(new QLineEdit(parent), name);
    box->setGeometry(Twips::rect(1965, top, 3360, 360));
    return box;
}
} // namespace

// Controls must exist before Form_Load fills them, and the signals are connected only after it.
// Checking optSave during the load therefore runs no handler, which is why Form_Load sets Frame2
// itself.
frmOptions::frmOptions(RunningSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("选项"));
    setUpDialogWindow(*this, 6810, 4605);
    createControls();
    Form_Load();

    // toggled fires for the button going off as well as the one coming on; testing on runs each
    // handler only for the newly selected button. Clicking optSave emits optClear(false) and
    // optSave(true), and only optSave_Click runs.
    connect(optSave, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optSave_Click();
    });
    connect(optClear, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optClear_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
}

void frmOptions::createControls() {
    using Twips::rect;
    // Frame3 sits inside Frame1 and Frame2 inside Frame3, so each rect is relative to its parent
    // box, not the dialog.
    Frame1 = named(new QGroupBox(this), "Frame1");
    Frame1->setGeometry(rect(60, 0, 6660, 3975));

    Frame3 = named(new QGroupBox(QStringLiteral(" 数据处理设置 "), Frame1), "Frame3");
    Frame3->setGeometry(rect(150, 270, 6330, 3435));

    // Both option buttons share Frame3, so exactly one of them is selected.
    optClear =
        named(new QRadioButton(QStringLiteral("数据量超过100条后，自动覆盖原有数据"), Frame3), "optClear");
    optClear->setGeometry(rect(330, 375, 4875, 285));
    // The default when nothing else is loaded; Form_Load moves the choice to optSave only when
    // autoSave is set.
    optClear->setChecked(true);
    optSave =
        named(new QRadioButton(QStringLiteral("数据量超过100条后，自动保存原有数据"), Frame3), "optSave");
    optSave->setGeometry(rect(330, 765, 4800, 240));

    Frame2 = named(new QGroupBox(QStringLiteral(" 数据存放路径设置 "), Frame3), "Frame2");
    Frame2->setGeometry(rect(600, 1185, 5535, 2010));
    Label1 = fittedLabel("Label1", "文本数据(*.htm)：", 225, 450, Frame2);
    txtTxt = folderBox("txtTxt", 375, Frame2);
    Label2 = fittedLabel("Label2", "图像数据(*.bmp)：", 225, 975, Frame2);
    txtImg = folderBox("txtImg", 877, Frame2);
    Label3 = fittedLabel("Label3", "Flash和其他(*.*)：", 225, 1485, Frame2);
    txtOthers = folderBox("txtOthers", 1380, Frame2);

    cmdCancel = named(new QPushButton(QStringLiteral("取消"), this), "cmdCancel");
    cmdCancel->setGeometry(rect(4380, 4080, 1095, 375));
    cmdOK = named(new QPushButton(QStringLiteral("确定"), this), "cmdOK");
    cmdOK->setGeometry(rect(5610, 4080, 1095, 375));
    // As default button, OK is pressed by Enter from any folder box.
    cmdOK->setDefault(true);

    // One chain from OK through Cancel, both options and the three boxes; the labels and frames
    // take no focus.
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, optClear);
    setTabOrder(optClear, optSave);
    setTabOrder(optSave, txtTxt);
    setTabOrder(txtTxt, txtImg);
    setTabOrder(txtImg, txtOthers);
    cmdOK->setFocus();
}

void frmOptions::Form_Load() {
    txtTxt->setText(settings_.txtPath);
    txtImg->setText(settings_.imgPath);
    txtOthers->setText(settings_.othPath);
    // No else branch: optClear is already checked from createControls.
    if (settings_.autoSave) optSave->setChecked(true);
    // A disabled frame takes its three boxes with it: no focus, no editing.
    Frame2->setEnabled(settings_.autoSave);
}

// Same rule as Form_Load: the folders can be edited only while saving is chosen.
void frmOptions::optSave_Click() {
    Frame2->setEnabled(true);
}

void frmOptions::optClear_Click() {
    Frame2->setEnabled(false);
}

// Hands the option state and all three box texts to SettingsStore::saveOptions, even when Frame2
// is disabled, in which case the texts are the loaded ones. Only this handler stores anything.
void frmOptions::cmdOK_Click() {
    SettingsStore::saveOptions(settings_, optSave->isChecked(), txtTxt->text(), txtImg->text(),
                               txtOthers->text());
    accept();
}

// Nothing is written, so settings_ keeps whatever it held when the dialog opened.
void frmOptions::cmdCancel_Click() {
    reject();
}

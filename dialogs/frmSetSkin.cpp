// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/frmSetSkin.h"

#include "desktop/Twips.h"
#include "dialogs/CaptionLabel.h"
#include "dialogs/ChoiceBox.h"
#include "dialogs/DialogWindow.h"
#include "dialogs/TextLook.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {
// One entry of the colour lists; both lists are filled from kColors, and funSetColor maps a name
// back to its value.
struct NamedColor {
    const char* name;
    quint32 value; // 0x00BBGGRR
};
// In list order. The names are distinct, so the order of lookup cannot change a result.
constexpr NamedColor kColors[] = {
    {"黑色", 0x000000}, {"白色", 0xFFFFFF}, {"红色", 0x0000FF}, {"黄色", 0x00FFFF},
    {"蓝色", 0xFF0000}, {"绿色", 0x00FF00}, {"青色", 0xFFFF00},
};

// The four entries of cmbIBU in list order; cmbIBU_Click finds the chosen text here and sets both
// flags from it.
struct Style {
    const char* name;
    bool bold;
    bool italic;
};
constexpr Style kStyles[] = {
    {"常规", false, false}, {"粗体", true, false}, {"斜体", false, true}, {"粗斜体", true, true}};

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* label(const char* name, const char* caption, const QRect& geometry, QWidget* parent) {
    return named(new CaptionLabel(QString::fromUtf8(caption), geometry, parent), name);
}

ChoiceBox* comboBox(const char* name, const QRect& geometry, QWidget* parent) {
    auto* c = named(new ChoiceBox(parent), name);
    c->setGeometry(geometry);
    return c;
}

} // namespace

// A linear scan of the seven names. Any other text, including an empty or typed one, gives 0,
// which toQColor turns into black.
quint32 frmSetSkin::funSetColor(const QString& name) {
    for (const NamedColor& c : kColors)
        if (name == QString::fromUtf8(c.name)) return c.value;
    return 0;
}

// The low byte is red, the next green, the third blue. For example 0xFF0000 gives QColor(0, 0,
// 255), and 0x0000FF gives QColor(255, 0, 0).
QColor frmSetSkin::toQColor(quint32 colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

// target may be null; cmdApply_Click then only closes the dialog.
frmSetSkin::frmSetSkin(QWidget* target, QWidget* parent) : QDialog(parent), target_(target) {
    setObjectName(QStringLiteral("frmSetSkin"));
    setWindowTitle(QStringLiteral("文本管理界面设置"));
    setUpDialogWindow(*this, 6150, 4770);
    createControls();
    Form_Load();
    // Connected after the load, so filling the lists and the design texts touch no preview.
    connectHandlers();
}

void frmSetSkin::createControls() {
    using Twips::rect;
    Frame1 = named(new QGroupBox(this), "Frame1");
    Frame1->setGeometry(rect(60, 30, 6045, 4125));
    Label4 = label("Label4", "字体颜色：", rect(210, 345, 900, 180), Frame1);
    cmbFColor = comboBox("cmbFColor", rect(1170, 315, 1620, 300), Frame1);
    Label5 = label("Label5", "背景颜色：", rect(3060, 360, 900, 180), Frame1);
    cmbBColor = comboBox("cmbBColor", rect(4125, 315, 1680, 300), Frame1);
    Label1 = label("Label1", "字体", rect(180, 765, 360, 180), Frame1);
    cmbFont = comboBox("cmbFont", rect(165, 1110, 2295, 300), Frame1);
    Label2 = label("Label2", "字形", rect(2895, 765, 360, 180), Frame1);
    cmbIBU = comboBox("cmbIBU", rect(2880, 1110, 1320, 300), Frame1);
    Label3 = label("Label3", "字号", rect(4695, 765, 360, 180), Frame1);
    cmbSize = comboBox("cmbSize", rect(4620, 1110, 1245, 300), Frame1);

    Frame2 = named(new QGroupBox(QStringLiteral(" 预览 "), Frame1), "Frame2");
    Frame2->setGeometry(rect(165, 1575, 5700, 2370));
    txtPre = named(new QLineEdit(QStringLiteral("剪贴板文字预览 AaBbCc 123"), Frame2), "txtPre");
    txtPre->setGeometry(rect(210, 390, 5280, 1740));
    // One line at the top of a tall box, shown from its first character at any size.
    txtPre->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtPre->setCursorPosition(0);

    cmdCancel = named(new QPushButton(QStringLiteral("取消"), this), "cmdCancel");
    cmdCancel->setGeometry(rect(3780, 4305, 1095, 375));
    cmdApply = named(new QPushButton(QStringLiteral("确定"), this), "cmdApply");
    cmdApply->setGeometry(rect(4980, 4305, 1095, 375));
    cmdApply->setDefault(true);

    setTabOrder(cmdApply, cmdCancel);
    setTabOrder(cmdCancel, cmbFColor);
    setTabOrder(cmbFColor, cmbBColor);
    setTabOrder(cmbBColor, cmbFont);
    setTabOrder(cmbFont, cmbIBU);
    setTabOrder(cmbIBU, cmbSize);
    setTabOrder(cmbSize, txtPre);
    cmdApply->setFocus();
}

// Lists every installed font family, the four styles, the whole sizes 1 to 50 and the colour names
// twice, each in its source order.
void frmSetSkin::Form_Load() {
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        cmbFont->addItem(family);
    for (const Style& s : kStyles)
        cmbIBU->addItem(QString::fromUtf8(s.name));
    for (int i = 1; i <= 50; ++i)
        cmbSize->addItem(QString::number(i));
    for (const NamedColor& c : kColors)
        cmbFColor->addItem(QString::fromUtf8(c.name));
    for (const NamedColor& c : kColors)
        cmbBColor->addItem(QString::fromUtf8(c.name));

    // Qt selects the first item added to an empty list; the fields show their design texts instead.
    const struct {
        QComboBox* box;
        const char* text;
    } designTexts[] = {
        {cmbFColor, "黑色"}, {cmbBColor, "白色"}, {cmbFont, "宋体"}, {cmbIBU, "常规"}, {cmbSize, "9"}};
    // Clearing the index first leaves no item chosen, so the field carries only the design text.
    // For example, cmbSize reads "9" without item "9" (index 8) being selected.
    for (const auto& d : designTexts) {
        d.box->setCurrentIndex(-1);
        d.box->setEditText(QString::fromUtf8(d.text));
    }
}

// cmbSize listens to both an item chosen and typed text; both paths end in takeSize, so if both
// fire for one choice, the same size is simply set twice.
void frmSetSkin::connectHandlers() {
    connect(cmbFont, &ChoiceBox::itemChosen, this, &frmSetSkin::cmbFont_Click);
    connect(cmbIBU, &ChoiceBox::itemChosen, this, &frmSetSkin::cmbIBU_Click);
    connect(cmbSize, &ChoiceBox::itemChosen, this, &frmSetSkin::cmbSize_Click);
    connect(cmbSize, &QComboBox::editTextChanged, this, &frmSetSkin::cmbSize_Change);
    connect(cmbFColor, &ChoiceBox::itemChosen, this, &frmSetSkin::cmbFColor_Click);
    connect(cmbBColor, &ChoiceBox::itemChosen, this, &frmSetSkin::cmbBColor_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmSetSkin::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetSkin::cmdCancel_Click);
}

// The preview's current text and base colours are read back and passed on unchanged, so a font
// change never resets a colour chosen earlier.
void frmSetSkin::setPreviewFont(const QFont& font) {
    setTextLook(*txtPre, font, textColorOf(*txtPre), baseColorOf(*txtPre));
}

// Starts from the preview's own font, so style and size chosen earlier stay; only the family is
// replaced.
void frmSetSkin::cmbFont_Click() {
    QFont f = txtPre->font();
    f.setFamily(cmbFont->currentText());
    setPreviewFont(f);
}

// Text matching none of the four styles leaves the font untouched. "常规" sets both flags false and
// so clears bold and italic together.
void frmSetSkin::cmbIBU_Click() {
    const QString text = cmbIBU->currentText();
    for (const Style& s : kStyles) {
        if (text != QString::fromUtf8(s.name)) continue;
        QFont f = txtPre->font();
        f.setBold(s.bold);
        f.setItalic(s.italic);
        setPreviewFont(f);
        return;
    }
}

void frmSetSkin::cmbSize_Click() {
    takeSize();
}

void frmSetSkin::cmbSize_Change() {
    takeSize();
}

// Parses the field as a float. "12.5" is applied; "0.4" falls below kSmallestPointSize and "abc"
// fails to parse, so both keep the current size.
void frmSetSkin::takeSize() {
    bool ok = false;
    const float size = cmbSize->currentText().toFloat(&ok);
    // Letters, an empty field, NaN and sizes the text box cannot show leave the size as it is.
    if (!ok || !std::isfinite(size) || size < kSmallestPointSize || size > kLargestPointSize) return;
    QFont f = txtPre->font();
    f.setPointSizeF(size);
    setPreviewFont(f);
}

// Only the text colour changes; the base colour is read back from the preview.
void frmSetSkin::cmbFColor_Click() {
    setTextLook(*txtPre, txtPre->font(), toQColor(funSetColor(cmbFColor->currentText())),
                baseColorOf(*txtPre));
}

void frmSetSkin::cmbBColor_Click() {
    setTextLook(*txtPre, txtPre->font(), textColorOf(*txtPre),
                toQColor(funSetColor(cmbBColor->currentText())));
}

void frmSetSkin::cmdApply_Click() {
    // Each of the six properties is taken over on its own, so the target keeps everything else
    // of its font (and a size the preview does not have stays as it was).
    if (target_) {
        // The preview font holds every pending choice; nothing else stores them.
        const QFont look = txtPre->font();
        QFont f = target_->font();
        f.setFamily(look.family());
        f.setBold(look.bold());
        f.setItalic(look.italic());
        // QFont gives -1 for whichever of point size or pixel size was not set, so the one that
        // was set is copied, point size first.
        if (look.pointSizeF() > 0)
            f.setPointSizeF(look.pointSizeF());
        else if (look.pixelSize() > 0)
            f.setPixelSize(look.pixelSize());
        // Both colours come from the preview as they stand, including the colours it started with
        // if none was chosen.
        setTextLook(*target_, f, textColorOf(*txtPre), baseColorOf(*txtPre));
    }
    accept();
}

// The target was never touched; pending choices vanish with the preview.
void frmSetSkin::cmdCancel_Click() {
    reject();
}

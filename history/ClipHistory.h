#pragma once

#include <QImage>
#include <QString>
#include <array>

class HistoryList;
class TextBox;
class PictureBox;

// The two histories. Texts live in 101 slots; pictures live in the image cache, one BMP file per
// number, and only the picture on show is held in memory.
namespace Module1 {

inline constexpr int kSlotCount = 101;   // slots 0..100
inline constexpr int kHistorySize = 100; // entries before a history overflows

extern std::array<QString, kSlotCount> txtData;
extern qint16 txtCount; // slot (and number) of the next text
extern qint16 imgCount; // number of the next picture
// After the overwrite branch has wrapped, a history holds 100 entries whatever its count says.
extern bool txtWrapped;
extern bool imgWrapped;

QString funTxtLabel(int number); // "文本00", "文本07", "文本100"
QString funImgLabel(int number); // "图像00", ...
// Cache file of a picture label: application folder + "/data/image/temp/" + label + ".bmp".
QString funCacheFile(const QString& label);
// List positions are 16-bit; rows past the 16-bit range map to a position no slot has.
qint16 funPosition(int row);

// Takes the clipboard's text into the text history (called with lstTxt and txtMain).
void funAddTxt(HistoryList& list, TextBox& textBox);
// Takes the clipboard's picture into the image history (called with lstImg and imgMain).
void funAddImg(HistoryList& list, PictureBox& picBox);
// Takes an already-read picture: what funAddImg does after the clipboard read.
void funAddImgPicture(HistoryList& list, PictureBox& picBox, const QImage& picture);

// Pictures are cached as BMP, which drops alpha: transparent parts land on the box's white.
QImage funFlattenPicture(const QImage& picture);

// Back to the state of a fresh start (tests and start-up).
void resetHistories();

} // namespace Module1

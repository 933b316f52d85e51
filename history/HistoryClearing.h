#pragma once

class HistoryList;
class TextBox;
class PictureBox;

// Emptying the histories. Nothing is archived here and nothing asks.
namespace Module1 {

// Delete all texts: slots below the count emptied, count 0, list and text box emptied.
void funEmptyTexts(HistoryList& list, TextBox& textBox);
// The picture history without its files: list, picture box and stretch view emptied, count 0.
void funEmptyPictures(HistoryList& list, PictureBox& picBox);
// Deletes the cached "*.bmp" files through fileSys (nothing without it).
void funDeleteCachedPictures();
// Delete all pictures: the cached files, then the history itself.
void funDeleteAllPictures(HistoryList& list, PictureBox& picBox);

} // namespace Module1

/*
 * Empties the text or picture history by resetting the shared counts, wrap flags and text slots
 * and by clearing the list, the text box or the picture box. Deleting all pictures removes the
 * cached BMP files before emptying the history.
 */
#include "history/HistoryClearing.h"

#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "settings/FileSys.h"
#include "settings/RunningSettings.h"

#include "mainwindow/TextBox.h"

namespace Module1 {

void funEmptyTexts(HistoryList& list, TextBox& textBox) {
    // Only slots below the old txtCount are cleared, each index checked against kSlotCount; slots
    // at or above the count keep whatever they hold.
    for (int i = 0; i < txtCount; ++i)
        if (i >= 0 && i < kSlotCount) txtData[i].clear();
    txtCount = 0;
    txtWrapped = false;
    list.clear();
    textBox.setText(QString());
}

void funEmptyPictures(HistoryList& list, PictureBox& picBox) {
    list.clear();
    picBox.clearPicture();
    // The stretch view, when it is a direct child, is handed the now-empty picture so that it no
    // longer shows the old one.
    if (auto* stretch = picBox.findChild<StretchView*>(QString(), Qt::FindDirectChildrenOnly))
        stretch->setPicture(picBox.picture());
    imgCount = 0;
    imgWrapped = false;
}

void funDeleteCachedPictures() {
    if (fileSys) fileSys->DeleteFile(imageCacheFolder() + QStringLiteral("*.bmp"));
}

void funDeleteAllPictures(HistoryList& list, PictureBox& picBox) {
    funDeleteCachedPictures();
    funEmptyPictures(list, picBox);
}

} // namespace Module1

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures, drawn in code: tool button glyphs, the window icon, the about picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ombrelo {

QIcon OpenFilePicture();     // an opening folder
QIcon ExitPicture();         // a figure leaving through a door
QIcon InformationPicture();  // the information sign, a letter i
QIcon QuestionPicture();     // a question mark
QIcon WindowPicture();       // the window icon: a perforated sheet
// The program's icon, that perforated sheet, drawn at size x size pixels: the window icon's
// pictures and the desktop's icon files are made by it.
QPixmap ProgramPicture(int size);
// A perforation pattern of light circles of several sizes on a dark ground.
QPixmap PerforationPicture(int width, int height);

}  // namespace ombrelo

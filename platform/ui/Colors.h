#pragma once

#include <QColor>

// System colours named by the form descriptions, fixed to the Windows defaults the screens
// were drawn with, so that every workstation shows the same thing.
inline const QColor clWindow{255, 255, 255};
inline const QColor clMenu{240, 240, 240};
inline const QColor clBtnFace{240, 240, 240};
inline const QColor clInactiveBorder{244, 247, 252};

inline const QColor clWhite{255, 255, 255};
inline const QColor clBlack{0, 0, 0};
inline const QColor clNavy{0, 0, 128};

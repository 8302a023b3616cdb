#include "ui/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

ScreenCursor::ScreenCursor(Qt::CursorShape shape)
{
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

ScreenCursor::~ScreenCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

Qt::CursorShape ScreenCursor::current()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

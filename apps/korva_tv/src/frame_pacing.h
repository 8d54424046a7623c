#pragma once

#include <QByteArray>
#include <QtGlobal>

/// @brief Frames follow a change at once where the platform paces them with a timer.
///
/// Without a display link (X11, offscreen), Qt waits 5 ms before serving an update request so
/// that bursts of widget repaints coalesce. A call board draws one change at a time and guests
/// watch for it: ask for the next frame without that wait. Call before the first window shows;
/// an explicit QT_QPA_UPDATE_IDLE_TIME in the environment wins.
inline void requestPromptFrames()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArray("0"));
}

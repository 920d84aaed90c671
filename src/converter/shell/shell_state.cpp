/*
 * Defines the shell's shared values and empties a frame list through Clear.
 */
#include "converter/shell/shell_state.h"

QString ExeFolder;
bool StopFlag = false;
bool EscapeHeld = false;
QString LastOutputPath;
TFrameList FrameList;

void ReleaseFrameList(TFrameList& list) {
    list.Clear();
}

#pragma once

#include "ui/app/converter_windows.h"

// The converter's windows for a window test, under short names: CreateWindows makes one set,
// DestroyWindows ends it and sets the names back to null.
extern MainWindow* mainWindow;
extern OutputWindow* outputWindow;
extern AboutBox* aboutBox;
extern MessageDialog* messageDialog;
extern EffectChooser* effectChooser;
extern ProgressWindow* progressWindow;

void CreateWindows();
void DestroyWindows();

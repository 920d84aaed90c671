#pragma once

#include "ui/dialogs/about_box.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/splash_screen.h"
#include "ui/effect_chooser/effect_chooser_form.h"
#include "ui/main_window/main_window.h"
#include "ui/output_window/output_window.h"
#include "ui/progress_window/progress_window.h"

// The converter's windows, each created once at start; null before and after.
extern MainWindow* mainWindow;
extern OutputWindow* outputWindow;
extern AboutBox* aboutBox;
extern SplashScreen* splashScreen;
extern MessageDialog* messageDialog;
extern EffectChooser* effectChooser;
extern ProgressWindow* progressWindow;

// Creates the seven windows in the start-up order.
void CreateWindows();
// Destroys those still alive, the last created first.
void DestroyWindows();

#pragma once

#include "ui/dialogs/about_form.h"
#include "ui/dialogs/splash_form.h"
#include "ui/dialogs/sure_form.h"
#include "ui/effect_chooser/effect_chooser_form.h"
#include "ui/main_window/main_window.h"
#include "ui/output_window/run_form.h"
#include "ui/progress_window/wait_form.h"

// The converter's windows, each created once at start; null before and after.
extern TForm1* Form1;
extern TRUN_FORM* RUN_FORM;
extern Tabout_form* about_form;
extern Tlogo_flash* logo_flash;
extern Tsure_Form* sure_Form;
extern TForm3* Form3;
extern TForm_wait* Form_wait;

// Creates the seven windows in the start-up order.
void CreateForms();
// Destroys those still alive, the last created first.
void DestroyForms();

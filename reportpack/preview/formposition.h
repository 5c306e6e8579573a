#pragma once

class QSettings;
class QWidget;

// The report pack's form-position helper: a window's place in the settings,
// section "Form4." followed by the window's class name, values Left, Top,
// Width, Height, Maximized, Visible and Dock4.

// Writes the window's normal place (also while maximized or full screen).
void saveFormPosition(QSettings& settings, const QWidget& form);
// Puts the window where the settings say, kept inside the screens that exist
// now (a place on a screen that is gone moves onto the primary screen and is
// cut to its size); nothing when there is no saved place. Maximizes it when
// it was. Returns whether a place was read.
bool restoreFormPosition(const QSettings& settings, QWidget& form);

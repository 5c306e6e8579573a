#pragma once

#include <QPixmap>

// The wizards' pictures, drawn here rather than loaded: 16 x 16 each.

// FR_CREATETABLE_BMP: a framed grid of cells.
QPixmap createTableIcon();
// FR_COUNTRYWIZARD_BMP: a globe.
QPixmap countryWizardIcon();
// The national flag of the country at position n of the country list
// (Russia, Ukraine, Belarus, Kazakhstan, Uzbekistan, Moldova).
QPixmap countryFlag(int n);

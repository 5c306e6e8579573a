#pragma once

// Not API. Classes that only report files name (no code creates them by
// their type) sit in object files that a static link would leave out, and
// their registration with them. The class registry calls these empty
// functions to keep those files, and so the classes, in every program.
void linkDialogControls();
void linkDatabaseKits();
void linkBarcode2D();
void linkRichView();

#pragma once

class QWidget;
class TfrxCustomExportFilter;

// The save dialog of an export from the preview: proposes the filter's
// FileName as a full name in its DefaultPath with its DefaultExt, lists the
// filter's format, and asks before replacing a file. On OK the filter's
// FileName is the chosen file, and ExistingTarget is Replace when the user
// agreed to replace one; false when the dialog was cancelled.
bool askExportTarget(QWidget* parent, TfrxCustomExportFilter& filter);

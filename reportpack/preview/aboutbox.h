#pragma once

#include <memory>

class QDialog;
class QWidget;

// The report pack's about box, "О FastReport": the pack's version and the
// program's ("Версия 4.15.10", then "EXE" and the program file's version),
// the program's copyright from its version resource, links to the
// documentation and forums, the registered mark.
std::unique_ptr<QDialog> createAboutBox(QWidget* parent = nullptr);

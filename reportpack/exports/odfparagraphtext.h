#pragma once

#include <QString>
#include <QStringView>

// A line of text as the content of an OpenDocument paragraph: escaped, the
// blanks after the first of a run and at the start kept as <text:s/> (the
// format folds blanks otherwise), tabs as <text:tab/>.
QString odfParagraphText(QStringView line);

/*
 * Converts a line to OpenDocument paragraph content, handling tabs, runs of blanks and the words
 * between them each in turn.
 */
#include "reportpack/exports/odfparagraphtext.h"

#include "reportpack/exports/sheetxmltext.h"

QString odfParagraphText(QStringView line)
{
    QString body;
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line.at(i);
        if (c == u'\t') {
            body += QLatin1String("<text:tab/>");
            ++i;
            continue;
        }
        if (c == u' ') {
            qsizetype run = 1;
            while (i + run < line.size() && line.at(i + run) == u' ')
                ++run;
            // Inside a line the first blank of a run stays literal and the rest are counted: "a
            // b" becomes "a " followed by <text:s text:c="2"/> and "b". At the start of the line
            // every blank of the run is counted.
            const qsizetype kept = i == 0 ? 0 : 1;
            if (kept)
                body += QLatin1Char(' ');
            if (run - kept > 0)
                body += run - kept == 1 ? QStringLiteral("<text:s/>") : QStringLiteral("<text:s text:c=\"%1\"/>").arg(run - kept);
            i += run;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && line.at(end) != u' ' && line.at(end) != u'\t')
            ++end;
        body += sheetXmlText(line.mid(i, end - i));
        i = end;
    }
    return body;
}

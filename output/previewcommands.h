#pragma once

#include "output/previewexport.h"

class TfrxCustomExportFilter;
class TfrxPreviewPages;
class TfrxReport;

// The preview's export and mail commands over the export run. Each puts the
// filter settings it changes for the call back afterwards.

// An item of the export menu: the filter's dialogs (ShowDialog on for the
// call), then the export.
PreviewExportResult ExportFromMenu(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context);

// The export button: the filter without its dialog into the temporary
// folder, named after the report file with the filter's extension and made
// unique; the file stays there (and opens when the filter says so).
PreviewExportResult QuickExport(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context, const QString& temporaryFolder);

// The folder of mail attachments: a private folder made on first use and
// removed with its files when the program ends, as the mail program reads
// an attachment after the hand-off has returned.
QString mailAttachmentFolder();

// The mail command: exports into the attachment folder as the filter's
// target without asking for a name (the filter's options dialog still shows
// when the filter is set to show it), then hands the file to SendMail with
// the recipient, subject and body of the report variables "VeltraMailTo",
// "VeltraMailSubject" and "VeltraMailBody" (the recipient after one blank).
// An export error is shown through the report's error handling.
PreviewExportResult MailReport(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context, const QString& attachmentFolder = mailAttachmentFolder());

// The file name the export button and the mail command propose: folder
// (ending in a delimiter) + the report file's name with the filter's
// extension, made unique.
QString temporaryExportFileName(const QString& folder, const QString& reportFileName, const QString& defaultExt);

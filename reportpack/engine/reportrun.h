#pragma once

#include "reportpack/engine/aggregatetable.h"
#include "reportpack/engine/bandtree.h"
#include "reportpack/engine/engineservices.h"
#include "reportpack/engine/outputpage.h"
#include "reportpack/engine/reportscripthost.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class BandFiller;
class DataCursor;
class ExpressionEvaluator;
class ReportExpressionContext;
class ReportScript;
class TfrxBand;
class TfrxCustomPreviewPages;
class TfrxDataSet;
class TfrxReport;
class TfrxReportPage;
class TfrxSubreport;

// One run of the engine over a report (see PrepareReport): the flow of
// pages, bands and records. Pages are laid out here and handed to the
// container once complete; in the first pass of a two-pass run they are only
// counted.
class ReportRun final : public ScriptEngineAccess
{
public:
    ReportRun(TfrxReport& report, TfrxCustomPreviewPages& pages, const EngineServices& services);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // False when stopped or when no page came out.
    bool run();

    // Engine in the report's script (reportrunscripting.cpp).
    void printBand(TfrxBand* band) override;
    void newPage() override;
    void newColumn() override;
    void stopReport() override;
    double curY() const override { return m_curY; }
    void setCurY(double y) override { m_curY = y; }
    double curX() const override { return m_columnX; }
    void setCurX(double x) override { m_columnX = x; }
    int pageNo() const override { return m_pageCount; }
    int totalPages() const override { return m_firstPassPages; }
    double freeSpace() const override;
    bool finalPass() const override { return m_finalPass; }

private:
    struct Terminated {};
    // The script's StopReport: the pages made so far are the report.
    struct StoppedByScript {};
    struct KeepMark
    {
        size_t index = 0; // first band of the kept run in the page
        double top = 0;
    };
    struct OpenGroup
    {
        QString value;
        int records = 0;
        bool outlined = false;
        bool kept = false;
    };
    struct ActiveNode
    {
        DataBandNode* node = nullptr;
        std::vector<OpenGroup> groups;
    };

    void runPass(bool finalPass);
    void runReportPage(TfrxReportPage& page);
    void runNode(DataBandNode& node);
    // Sorts the bands of page and readies their aggregates; the same for the
    // pages its subreports embed.
    PageBands* enterPageBands(const TfrxReportPage& page);
    // Prints the bands of an embedded page below the top of the band that
    // holds it (bandTop), shifted by the subreport's position.
    void runSubreport(const TfrxSubreport& subreport, double bandTop, double bandBottom);
    bool hasRows(const DataBandNode& node);
    TfrxDataSet* dataSetOf(TfrxDataBand& band) const;
    void openGroup(ActiveNode& active, size_t index);
    void closeGroup(ActiveNode& active, size_t index);
    QString groupValue(const GroupBands& group);

    // Prints band (and its child); true when it added an outline entry.
    bool showBand(TfrxBand* band);
    // Makes the objects of the run that last through both passes: the
    // context, the script interpreter (the evaluator), the filler, the script.
    void startScript();
    // The page's bands from its title to its summary, or its OnManualBuild.
    void buildPage(TfrxReportPage& page);
    void placeBand(std::unique_ptr<TfrxBand> printed, const TfrxBand& source, bool mayBreak);
    // AllowSplit: the parts that fit go on this page and the next ones.
    void placeSplitting(std::unique_ptr<TfrxBand>& printed, const TfrxBand& source);
    void placePageBand(TfrxBand* band, double top);
    void startPage(bool firstOfReportPage);
    void endPage(bool lastPage);
    // Forgets the page being filled (a report page left out).
    void discardPage();
    void breakPage();
    void nextColumnOrPage();
    void emitPage(OutputPage& page);
    void pushKeep();
    void popKeep();
    void checkTerminated() const;
    void outline(OutputPage::OutlineStep::Kind kind, const QString& text = QString(), double top = 0);
    double columnLeft(int column) const;
    bool printsTotalPages() const;

    TfrxReport& m_report;
    TfrxCustomPreviewPages& m_pages;
    const EngineServices& m_services;
    AggregateTable m_aggregates;
    std::unique_ptr<ReportExpressionContext> m_context;
    std::unique_ptr<ExpressionEvaluator> m_evaluator;
    std::unique_ptr<BandFiller> m_filler;
    std::unique_ptr<ReportScript> m_script;
    bool m_stopRequested = false;

    bool m_finalPass = true;
    int m_firstPassPages = 0;
    std::vector<int> m_firstPassRuns;
    int m_pageCount = 0;
    std::vector<int> m_runLengths;
    int m_logicalPage = 0;
    bool m_resetNumbersPending = false;
    long long m_rowsPrinted = 0;

    // The report page being run and its bands (kept alive for its pages).
    TfrxReportPage* m_page = nullptr;
    std::vector<std::unique_ptr<PageBands>> m_pageBands;
    PageBands* m_bands = nullptr;
    QHash<const TfrxBand*, TfrxDataBand*> m_defaultTargets;
    // Pages that subreports embed: never printed on their own.
    QHash<const TfrxReportPage*, PageBands*> m_subreportBands;
    int m_subreportDepth = 0;
    std::unique_ptr<OutputPage> m_current;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_pageBottom = 0;
    bool m_endless = false;
    int m_columns = 1;
    int m_column = 0;
    double m_columnX = 0;
    double m_columnTop = 0;
    // Bands above it stay when a page breaks (page header, column header).
    double m_breakTop = 0;
    double m_curY = 0;
    bool m_contentOnPage = false;
    bool m_titlePrinted = false;
    bool m_inPageBands = false;
    // Data band columns: the row of the current band and the next column.
    const TfrxBand* m_rowBand = nullptr;
    int m_rowColumn = 0;
    double m_rowTop = 0;
    std::vector<KeepMark> m_keeps;
    std::vector<ActiveNode*> m_active;
    // The bands being shown, parent before child.
    std::vector<const TfrxBand*> m_showing;
};

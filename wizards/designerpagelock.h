#pragma once

#include "reportfile/report.h"
#include "reportpack/designer/designerform.h"

// The designer held locked while a wizard rebuilds the report's pages behind
// its back; the pages are reloaded, showing the last one, on every way out of
// the wizard, an error's included.
class DesignerPageLock
{
public:
    DesignerPageLock(TfrxDesignerForm* designer, TfrxReport* report) : m_designer(designer), m_report(report)
    {
        m_designer->Lock();
    }
    ~DesignerPageLock() { m_designer->ReloadPages(static_cast<int>(m_report->Pages().size()) - 1); }
    DesignerPageLock(const DesignerPageLock&) = delete;
    DesignerPageLock& operator=(const DesignerPageLock&) = delete;

private:
    TfrxDesignerForm* m_designer;
    TfrxReport* m_report;
};

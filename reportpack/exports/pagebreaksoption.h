#pragma once

// The switch of the filters that start a new sheet at every page break (the
// spreadsheet XML export). Very long reports turn it off, as a sheet per page
// of a thousand pages is of no use to anybody.
class TfrxPageBreaksOption
{
public:
    virtual ~TfrxPageBreaksOption() = default;
    bool ExportPageBreaks = true;
};

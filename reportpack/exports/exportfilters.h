#pragma once

#include <memory>
#include <vector>

class TfrxCustomExportFilter;

// The sixteen export filters of the report session, in the order of its
// table, whose positions are the export types of the batch export:
//  0 BIFF (.xls)   1 XML (.xls)    2 RTF (.rtf)     3 PDF (.pdf)
//  4 ODS (.ods)    5 ODT (.odt)    6 HTML (.html)   7 CSV (.csv)
//  8 DBF (.dbf)    9 BMP (.bmp)   10 JPEG (.jpg)   11 TIFF (.tif)
// 12 GIF (.gif)   13 simple text (.txt)  14 dot-matrix text (.prn)  15 XLSX (.xlsx)
std::vector<std::unique_ptr<TfrxCustomExportFilter>> createExportFilters();

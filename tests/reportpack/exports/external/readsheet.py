"""Reads a spreadsheet written by Larkspur with a reader no one here wrote
and prints what it found as JSON: the first sheet's cells as
{"A1": [type, value]} (type "n" number, "s" text, "d" date as ISO text),
its merged ranges, and per format what else the reader sees.

usage: readsheet.py FORMAT FILE   (FORMAT: xlsx, xls, xml, ods, csv, dbf;
       "properties" gives the document properties of an XLSX file)
"""
import csv
import json
import sys
import xml.etree.ElementTree as ElementTree


def letters(column):  # 0 -> A
    name = ""
    column += 1
    while column:
        column, rest = divmod(column - 1, 26)
        name = chr(65 + rest) + name
    return name


def reference(row, column):  # from 0
    return f"{letters(column)}{row + 1}"


def read_xlsx(path):
    import datetime
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells, formats, links = {}, {}, {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            if isinstance(cell.value, datetime.datetime):
                cells[cell.coordinate] = ["d", cell.value.isoformat()]
            elif isinstance(cell.value, (int, float)):
                cells[cell.coordinate] = ["n", cell.value]
            else:
                cells[cell.coordinate] = ["s", cell.value]
            formats[cell.coordinate] = cell.number_format
            if cell.hyperlink is not None:
                links[cell.coordinate] = cell.hyperlink.target
    title = sheet["A1"]
    return {
        "sheets": book.sheetnames,
        "cells": cells,
        "merges": sorted(str(merged) for merged in sheet.merged_cells.ranges),
        "formats": formats,
        "links": links,
        "breaks": [brk.id for brk in sheet.row_breaks.brk],
        "titleFont": [title.font.name, title.font.sz, bool(title.font.b)],
        "titleFill": title.fill.fgColor.rgb[-6:] if title.fill.fill_type == "solid" else None,
        "border": title.border.left.style if title.border.left else None,
        "cellBorder": sheet["A2"].border.left.style,
        "widths": [sheet.column_dimensions[letters(c)].width for c in range(4)],
    }


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    cells, formats = {}, {}
    for row in range(sheet.nrows):
        for column in range(sheet.ncols):
            cell = sheet.cell(row, column)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            xf = book.xf_list[cell.xf_index]
            format_text = book.format_map[xf.format_key].format_str
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = ["d", xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).isoformat()]
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                value = ["n", cell.value]
            else:
                value = ["s", cell.value]
            cells[reference(row, column)] = value
            formats[reference(row, column)] = format_text
    merges = sorted(f"{reference(r0, c0)}:{reference(r1 - 1, c1 - 1)}" for r0, r1, c0, c1 in sheet.merged_cells)
    title_font = book.font_list[book.xf_list[sheet.cell(0, 0).xf_index].font_index]
    return {
        "sheets": book.sheet_names(),
        "cells": cells,
        "merges": merges,
        "formats": formats,
        "breaks": [brk[0] for brk in sheet.horizontal_page_breaks],
        "titleFont": [title_font.name, title_font.height // 20, bool(title_font.bold)],
        "widths": [sheet.computed_column_width(c) for c in range(4)],
        "grid": bool(sheet.show_grid_lines),
    }


def read_xml(path):
    ns = {"ss": "urn:schemas-microsoft-com:office:spreadsheet"}
    key = "{urn:schemas-microsoft-com:office:spreadsheet}"
    root = ElementTree.parse(path).getroot()
    sheets = root.findall("ss:Worksheet", ns)
    styles = {style.get(key + "ID"): style for style in root.findall("ss:Styles/ss:Style", ns)}
    cells, merges, formats, links = {}, [], {}, {}
    row_index = 0
    for row in sheets[0].findall("ss:Table/ss:Row", ns):
        row_index = int(row.get(key + "Index", row_index + 1))
        column_index = 0
        for cell in row.findall("ss:Cell", ns):
            column_index = int(cell.get(key + "Index", column_index + 1))
            where = reference(row_index - 1, column_index - 1)
            across = int(cell.get(key + "MergeAcross", 0))
            down = int(cell.get(key + "MergeDown", 0))
            if across or down:
                merges.append(f"{where}:{reference(row_index - 1 + down, column_index - 1 + across)}")
            if cell.get(key + "HRef"):
                links[where] = cell.get(key + "HRef")
            number_format = styles[cell.get(key + "StyleID")].find("ss:NumberFormat", ns)
            if number_format is not None:
                formats[where] = number_format.get(key + "Format")
            data = cell.find("ss:Data", ns)
            if data is not None:
                kind = data.get(key + "Type")
                text = data.text or ""
                cells[where] = ["n", float(text)] if kind == "Number" else ["d", text[:19]] if kind == "DateTime" else ["s", text]
            column_index += across
    breaks = [int(r.text) + 1 for r in sheets[0].iter("{urn:schemas-microsoft-com:office:excel}Row")]
    return {"sheets": [s.get(key + "Name") for s in sheets], "cells": cells, "merges": sorted(merges),
            "formats": formats, "links": links, "breaks": breaks}


def read_ods(path):
    from odf.opendocument import load
    from odf.namespaces import TABLENS, OFFICENS, TEXTNS, XLINKNS
    document = load(path)
    from odf.table import Table
    tables = document.spreadsheet.getElementsByType(Table)
    cells, merges, links = {}, [], {}

    def text_of(node):
        lines = []
        for paragraph in node.childNodes:
            if getattr(paragraph, "qname", None) != (TEXTNS, "p"):
                continue
            line = ""
            for part in paragraph.childNodes:
                if part.nodeType == part.TEXT_NODE:
                    line += str(part)
                elif part.qname == (TEXTNS, "s"):
                    line += " " * int(part.attributes.get((TEXTNS, "c"), 1))
                elif part.qname == (TEXTNS, "a"):
                    links[where] = part.attributes.get((XLINKNS, "href"))
                    line += "".join(str(t) for t in part.childNodes if t.nodeType == t.TEXT_NODE)
            lines.append(line)
        return "\n".join(lines)

    row_index = -1
    for row in tables[0].childNodes:
        if getattr(row, "qname", None) != (TABLENS, "table-row"):
            continue
        row_index += 1
        column_index = 0
        for cell in row.childNodes:
            if not hasattr(cell, "qname"):
                continue
            repeat = int(cell.attributes.get((TABLENS, "number-columns-repeated"), 1))
            where = reference(row_index, column_index)
            if cell.qname == (TABLENS, "table-cell"):
                across = int(cell.attributes.get((TABLENS, "number-columns-spanned"), 1))
                down = int(cell.attributes.get((TABLENS, "number-rows-spanned"), 1))
                if across > 1 or down > 1:
                    merges.append(f"{where}:{reference(row_index + down - 1, column_index + across - 1)}")
                kind = cell.attributes.get((OFFICENS, "value-type"))
                if kind == "float":
                    cells[where] = ["n", float(cell.attributes.get((OFFICENS, "value")))]
                elif kind == "date":
                    cells[where] = ["d", cell.attributes.get((OFFICENS, "date-value"))]
                elif kind == "string":
                    cells[where] = ["s", text_of(cell)]
            column_index += repeat
    return {"sheets": [t.attributes.get((TABLENS, "name")) for t in tables], "cells": cells,
            "merges": sorted(merges), "links": links}


def read_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as file:
        rows = list(csv.reader(file, delimiter=";"))
    return {"rows": rows}


def read_dbf(path):
    import dbfread
    table = dbfread.DBF(path, encoding="cp1251")
    fields = [[f.name, f.type, f.length, f.decimal_count] for f in table.fields]
    records = [[value.isoformat() if hasattr(value, "isoformat") else value for value in record.values()]
               for record in table]
    return {"fields": fields, "records": records}


def read_properties(path):
    import openpyxl
    properties = openpyxl.load_workbook(path).properties
    return {"title": properties.title, "creator": properties.creator, "subject": properties.subject,
            "keywords": properties.keywords, "category": properties.category, "description": properties.description}


readers = {"properties": read_properties, "xlsx": read_xlsx, "xls": read_xls, "xml": read_xml, "ods": read_ods, "csv": read_csv, "dbf": read_dbf}
print(json.dumps(readers[sys.argv[1]](sys.argv[2]), ensure_ascii=False))

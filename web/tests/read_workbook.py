"""A workbook as openpyxl reads it, as JSON on stdout, for comparing two
workbooks piece by piece: per sheet (worksheet or chart sheet) every cell
written with its value, type, number format, font, alignment and bottom
border; comments, merged cells, frozen panes, column widths; the print
settings (orientation, paper, fit, print area and titles, margins, header
and footer texts); and the pictures and charts of its drawing, read from the
file itself (openpyxl drops pictures without Pillow).

    python3 read_workbook.py BOOK.xlsx
"""
import json
import posixpath
import struct
import sys
import warnings
import zipfile
import xml.etree.ElementTree as tree

import openpyxl
from openpyxl.chartsheet import Chartsheet

MAIN = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
RELS = '{http://schemas.openxmlformats.org/package/2006/relationships}'
R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
XDR = '{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}'
A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
CHART = '{http://schemas.openxmlformats.org/drawingml/2006/chart}'
EMU_PER_PIXEL = 9525


def relations(archive, member):
    """A zip member's relationships: id -> target member."""
    folder, name = posixpath.split(member)
    path = posixpath.join(folder, '_rels', name + '.rels')
    if path not in archive.namelist():
        return {}
    found = {}
    for rel in tree.fromstring(archive.read(path)).iter(RELS + 'Relationship'):
        if rel.get('TargetMode') != 'External':
            found[rel.get('Id')] = posixpath.normpath(posixpath.join(folder, rel.get('Target')))
    return found


def png_size(data):
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    return list(struct.unpack('>II', data[16:24]))


def drawings(archive):
    """Per sheet name: its drawing's pictures ([PNG size, anchored size] in
    pixels) and charts (their count)."""
    book = tree.fromstring(archive.read('xl/workbook.xml'))
    book_rels = relations(archive, 'xl/workbook.xml')
    found = {}
    for sheet in book.iter(MAIN + 'sheet'):
        member = book_rels[sheet.get(R + 'id')]
        pictures, charts = [], 0
        sheet_rels = relations(archive, member)
        for drawing in tree.fromstring(archive.read(member)).iter(MAIN + 'drawing'):
            drawing_member = sheet_rels[drawing.get(R + 'id')]
            drawing_rels = relations(archive, drawing_member)
            for anchor in tree.fromstring(archive.read(drawing_member)):
                charts += sum(1 for _ in anchor.iter(CHART + 'chart'))
                for picture in anchor.iter(XDR + 'pic'):
                    blip = picture.find(f'.//{A}blip')
                    extent = anchor.find(XDR + 'ext')
                    if extent is None:  # a two-cell anchor's picture has its size in its shape
                        extent = picture.find(f'.//{A}xfrm/{A}ext')
                    pictures.append({
                        'png': png_size(archive.read(drawing_rels[blip.get(R + 'embed')])),
                        'shown': [int(extent.get('cx')) // EMU_PER_PIXEL,
                                  int(extent.get('cy')) // EMU_PER_PIXEL],
                    })
        found[sheet.get('name')] = {'pictures': pictures, 'charts': charts}
    return found


def sections(text):
    return [text.left.text, text.center.text, text.right.text]


def printing(sheet):
    chart_sheet = isinstance(sheet, Chartsheet)
    setup = sheet.pageSetup if chart_sheet else sheet.page_setup
    margins = sheet.pageMargins if chart_sheet else sheet.page_margins
    texts = sheet.headerFooter if chart_sheet else sheet.HeaderFooter
    # A chart sheet always prints on one page and has no fit to set.
    properties = None if chart_sheet else sheet.sheet_properties.pageSetUpPr
    return {
        'orientation': setup.orientation,
        'paper': int(setup.paperSize or 0),
        # An absent fitToWidth or fitToHeight is 1.
        'fit': [bool(properties and properties.fitToPage),
                1 if setup.fitToWidth is None else int(setup.fitToWidth),
                1 if setup.fitToHeight is None else int(setup.fitToHeight)],
        'margins': [margins.left, margins.right, margins.top, margins.bottom, margins.header,
                    margins.footer],
        'header': sections(texts.oddHeader),
        'footer': sections(texts.oddFooter),
    }


def column_widths(sheet):
    """Each column's width as the last range naming it sets it."""
    widths = {}
    for dimension in sheet.column_dimensions.values():
        if dimension.min and dimension.width:
            for column in range(dimension.min, dimension.max + 1):
                widths[column] = round(dimension.width, 6)
    return [widths.get(column) for column in range(1, max(widths, default=0) + 1)]


def worksheet(sheet):
    cells, comments = [], {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.comment:
                comments[cell.coordinate] = cell.comment.text
            if cell.value is None:
                continue
            cells.append([cell.coordinate, cell.value, cell.data_type, cell.number_format,
                          bool(cell.font.b), cell.font.sz, cell.font.name,
                          cell.alignment.horizontal, cell.border.bottom.style])
    area = sheet.print_area
    if isinstance(area, list):  # as openpyxl 3.0 gives it
        area = ','.join(area)
    return {
        'kind': 'worksheet',
        'cells': cells,
        'comments': comments,
        'merged': sorted(str(merged) for merged in sheet.merged_cells.ranges),
        'freeze': sheet.freeze_panes,
        'widths': column_widths(sheet),
        # As written: LibreOffice ignores a print area whose rows are
        # relative ($A1:$E105), and prints the sheet at another scale.
        'printArea': area,
        'printTitles': [sheet.print_title_rows, sheet.print_title_cols],
        **printing(sheet),
    }


def main(path):
    # openpyxl warns of the drawings it drops; they are read here instead.
    warnings.simplefilter('ignore')
    book = openpyxl.load_workbook(path)
    with zipfile.ZipFile(path) as archive:
        drawn = drawings(archive)
    sheets = []
    for sheet in book.worksheets + book.chartsheets:
        described = ({'kind': 'chartsheet', **printing(sheet)} if isinstance(sheet, Chartsheet)
                     else worksheet(sheet))
        sheets.append({'name': sheet.title, **described, **drawn[sheet.title]})
    # In the workbook's order.
    sheets.sort(key=lambda sheet: book.sheetnames.index(sheet['name']))
    json.dump({'sheets': sheets}, sys.stdout, ensure_ascii=False, default=str)


if __name__ == '__main__':
    main(sys.argv[1])

// The calculation table as an Excel workbook, made in the page with exceljs
// (loaded only when it is asked for), as tavrelon-cli table -o x.xlsx
// writes it (writers/xlsx_writer.cpp), so that one table gives one
// workbook: the title, the periods' row with the anomaly columns marked ※
// and their notes as comments, the values as the doubles nearest to the
// shown texts in "0.000", the notes and the source under the table, the
// header row and the durations' column frozen; printed landscape on A4, one
// page wide, that row and column on every page, the district and title in
// the page's header and its number in the footer. Then the curves: exceljs
// writes no charts, so where the command line has a chart sheet this
// workbook has a sheet of the same name holding the tab's chart as a
// picture of the command line's size, which prints on a page of its own.
import { Workbook } from 'exceljs/dist/exceljs.bare.min.js';
import { chartPicture, PictureHeight, PictureWidth, type ChartOption } from '../tools/chart';
import type { CalculationTable } from './bindings';
import { MadeBy } from '../tools/download';

const HeaderRow = 2;
const ValueFormat = '0.000';
// Column widths in characters, as the command line sets them; the workbook
// holds each with the cell padding of the default font added, as
// libxlsxwriter stores it.
const Padding = 0.7109375;
const DurationWidth = 13;
const PeriodWidth = 10;
const Font = 'Calibri';
const A4 = 9;
const PageNumbers = '第 &P 页，共 &N 页';
// libxlsxwriter's margins, in inches; exceljs writes none unless told.
const Margins = { left: 0.7, right: 0.7, top: 0.75, bottom: 0.75, header: 0.3, footer: 0.3 };
// The command line's chart sheet is "<district> 曲线", its chart titled
// "<district>暴雨强度曲线".
const CurvesSheetSuffix = ' 曲线';
const CurvesTitleSuffix = '暴雨强度曲线';

// The page's header and footer take "&" as their escape.
const printed = (text: string) => text.replaceAll('&', '&&');

// curves: the tab's chart option for a chart that wide.
export async function tableWorkbook(table: CalculationTable, durationHeading: string,
                                    curves: (width: number) => ChartOption): Promise<ArrayBuffer> {
  const columns = table.columns();
  const durations = table.durations();
  const values = table.shownValues();
  const district = table.district();
  const book = new Workbook();
  book.creator = MadeBy; // the author, as the command line's workbooks name it
  const sheet = book.addWorksheet(district, {
    views: [{ state: 'frozen', xSplit: 1, ySplit: HeaderRow }],
  });
  sheet.getCell(1, 1).value = table.title();
  sheet.getCell(1, 1).font = { name: Font, bold: true, size: 12 };
  [durationHeading, ...columns.map((column) => column.heading)].forEach((text, c) => {
    const heading = sheet.getCell(HeaderRow, c + 1);
    heading.value = text;
    heading.font = { name: Font, bold: true, size: 11 };
    heading.alignment = { horizontal: 'center' };
    heading.border = { bottom: { style: 'thin' } };
    if (c > 0 && columns[c - 1].tabulated)
      heading.note = columns[c - 1].note;
  });
  for (let r = 0; r < durations.length; ++r) {
    const row = sheet.getRow(HeaderRow + 1 + r);
    row.getCell(1).value = durations[r];
    for (let c = 0; c < columns.length; ++c) {
      const cell = row.getCell(c + 2);
      cell.value = values[r * columns.length + c];
      cell.numFmt = ValueFormat;
    }
  }
  // A blank row between the table and its notes.
  let last = HeaderRow + durations.length + 1;
  for (const column of columns) {
    if (column.tabulated)
      sheet.getCell(++last, 1).value = column.footnote;
  }
  const extrapolation = table.extrapolation();
  if (extrapolation)
    sheet.getCell(++last, 1).value = extrapolation;
  sheet.getCell(++last, 1).value = table.source();
  sheet.getColumn(1).width = DurationWidth + Padding;
  for (let c = 0; c < columns.length; ++c)
    sheet.getColumn(c + 2).width = PeriodWidth + Padding;

  sheet.pageSetup = {
    orientation: 'landscape',
    paperSize: A4,
    fitToPage: true,
    fitToWidth: 1,
    fitToHeight: 0, // as many pages tall as it takes
    margins: Margins,
    printTitlesRow: `${HeaderRow}:${HeaderRow}`,
    printTitlesColumn: 'A:A',
    // exceljs puts a $ before each corner, not before its row: LibreOffice
    // ignores a print area with relative rows (and scales the sheet to the
    // notes' overflowing text).
    printArea: `A$1:${sheet.getColumn(columns.length + 1).letter}$${last}`,
  };
  // A loose printed page names its district and table and counts itself:
  // the central districts share their values, so nothing else tells them apart.
  sheet.headerFooter = {
    oddHeader: `&L${printed(district)}&C${printed(table.title())}`,
    oddFooter: `&C${PageNumbers}`,
  };

  await addCurves(book, district, curves(PictureWidth));
  return await book.xlsx.writeBuffer() as ArrayBuffer;
}

// The picture alone on its sheet, fitted to one landscape page with the
// chart sheet's header, and centred on it as a chart sheet's chart fills its page.
async function addCurves(book: Workbook, district: string, option: ChartOption): Promise<void> {
  const sheet = book.addWorksheet(district + CurvesSheetSuffix);
  const png = await chartPicture(option, 'png', PictureWidth, PictureHeight);
  const picture = book.addImage({ buffer: await png.arrayBuffer(), extension: 'png' });
  sheet.addImage(picture, { tl: { col: 0, row: 0 }, ext: { width: PictureWidth, height: PictureHeight },
                            editAs: 'absolute' });
  sheet.pageSetup = { orientation: 'landscape', paperSize: A4, fitToPage: true, fitToWidth: 1,
                      fitToHeight: 1, margins: Margins, horizontalCentered: true,
                      verticalCentered: true };
  sheet.headerFooter = { oddHeader: `&L${printed(district)}&C${printed(district + CurvesTitleSuffix)}` };
}

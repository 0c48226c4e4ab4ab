// The 雨水管渠水力计算表 as an Excel workbook, made in the page with exceljs
// (loaded only when it is asked for), laid out as tavrelon-cli pipes -o
// x.xlsx lays it out (writers/xlsx_writer.cpp): the title, the settings'
// lines, the header, each row's own fields as the text typed and the
// computed values as the doubles their texts show in the number format of
// their decimals, 方法, 说明 and 错误 as text, the summary under the table,
// the rows above the table and 管段 frozen, printed landscape on A4, one page
// wide, the header row on every page.
import { Workbook } from 'exceljs/dist/exceljs.bare.min.js';
import type { SewerDesigned, SewerRow } from './bindings';
import { MadeBy } from '../tools/download';

const Title = '雨水管渠水力计算表';
// The computed columns' formats, as the library's texts round them; '' for
// a text (方法, 说明, 错误).
const Formats = [
  'General', 'General', '0.000', '0.00', '0.00', '0.000', '', '0.000',
  'General', '0.0', '0.00', '0.0', '0.00', '0.000', '0.000', '0.000',
  '0.000', '0.000', '0.000', '0.000', '', '',
];
const MethodColumn = 6;
const NotesColumn = 20;
// Column widths in characters, as the desktop's writer sets them; the
// workbook holds each with the cell padding of the default font added, as
// that writer stores it.
const Padding = 0.7109375;
const OwnWidth = 10;
const ComputedWidth = 11;
const MethodWidth = 15;
const NotesWidth = 40;
const HeaderHeight = 48;
const PageNumbers = '第 &P 页，共 &N 页';
// The desktop writer's fonts: its default, bold for the header, larger for the title.
const Font = 'Calibri';
const A4 = 9;

export async function sewerWorkbook(designed: SewerDesigned, columns: readonly string[],
                                    rows: readonly SewerRow[], district: string | null):
  Promise<ArrayBuffer> {
  const book = new Workbook();
  book.creator = MadeBy; // the author, as the command line's workbooks name it
  const own = designed.header.length;
  const computed = columns.length;
  // Rows and columns of exceljs count from 1.
  const headerRow = designed.settings.length + 3;
  const sheet = book.addWorksheet(Title, {
    views: [{ state: 'frozen', xSplit: 1, ySplit: headerRow }],
  });

  sheet.getCell(1, 1).value = Title;
  sheet.getCell(1, 1).font = { name: Font, bold: true, size: 12 };
  designed.settings.forEach((line, k) => { sheet.getCell(2 + k, 1).value = line; });
  [...designed.header, ...columns].forEach((heading, c) => {
    const cell = sheet.getCell(headerRow, c + 1);
    cell.value = heading;
    cell.font = { name: Font, bold: true, size: 11 };
    cell.alignment = { horizontal: 'center', vertical: 'middle', wrapText: true };
    cell.border = { bottom: { style: 'thin' } };
  });
  sheet.getRow(headerRow).height = HeaderHeight;

  let lastColumn = own + computed;
  rows.forEach(([, fields, texts, values], r) => {
    const row = sheet.getRow(headerRow + 1 + r);
    fields.forEach((field, c) => {
      // Fields past the header's width come after 错误, as in the CSV.
      const column = c < own ? c + 1 : c + computed + 1;
      lastColumn = Math.max(lastColumn, column);
      if (field === '')
        return;
      const cell = row.getCell(column);
      cell.value = field;
      cell.numFmt = '@';
    });
    texts.forEach((text, c) => {
      if (text === '')
        return;
      const cell = row.getCell(own + c + 1);
      const value = values[c];
      if (Formats[c] && value !== null) {
        cell.value = value;
        cell.numFmt = Formats[c];
      } else {
        cell.value = text;
      }
    });
  });
  const lastRow = headerRow + rows.length + 2;
  sheet.getCell(lastRow, 1).value = designed.summary;

  for (let c = 1; c <= own; ++c)
    sheet.getColumn(c).width = OwnWidth + Padding;
  for (let c = 0; c < computed; ++c) {
    const width = c === MethodColumn ? MethodWidth : c >= NotesColumn ? NotesWidth : ComputedWidth;
    sheet.getColumn(own + c + 1).width = width + Padding;
  }

  sheet.pageSetup = {
    orientation: 'landscape',
    paperSize: A4,
    fitToPage: true,
    fitToWidth: 1,
    fitToHeight: 0,
    printTitlesRow: `${headerRow}:${headerRow}`,
    // $ before the rows too: exceljs adds it only before the columns.
    printArea: `A$1:${sheet.getColumn(lastColumn).letter}$${lastRow}`,
  };
  sheet.headerFooter = {
    oddHeader: `${district ? `&L${district}` : ''}&C${Title}`,
    oddFooter: `&C${PageNumbers}`,
  };
  return await book.xlsx.writeBuffer() as ArrayBuffer;
}

// The calculation table as an Excel workbook, made in the page with exceljs
// (loaded only when it is asked for), laid out as the desktop's workbook
// lays a table sheet out: the title, the periods' row with the anomaly
// columns marked ※ and their notes as comments, the values as the doubles
// nearest to the shown texts in "0.000", the notes and the source under the
// table, and the header row and the durations' column frozen.
import { Workbook } from 'exceljs/dist/exceljs.bare.min.js';
import type { CalculationTable } from './bindings';
import { MadeBy } from '../tools/download';

const HeaderRow = 2;
const ValueFormat = '0.000';

export async function tableWorkbook(table: CalculationTable, durationHeading: string): Promise<ArrayBuffer> {
  const columns = table.columns();
  const durations = table.durations();
  const values = table.shownValues();
  const book = new Workbook();
  book.creator = MadeBy; // the author, as the command line's workbooks name it
  const sheet = book.addWorksheet(table.district(), {
    views: [{ state: 'frozen', xSplit: 1, ySplit: HeaderRow }],
  });
  sheet.getCell(1, 1).value = table.title();
  sheet.getCell(1, 1).font = { bold: true, size: 12 };
  const header = sheet.getRow(HeaderRow);
  header.getCell(1).value = durationHeading;
  columns.forEach((column, c) => {
    const heading = header.getCell(c + 2);
    heading.value = column.heading;
    if (column.tabulated)
      heading.note = column.note;
  });
  header.font = { bold: true };
  for (let r = 0; r < durations.length; ++r) {
    const row = sheet.getRow(HeaderRow + 1 + r);
    row.getCell(1).value = durations[r];
    for (let c = 0; c < columns.length; ++c) {
      const cell = row.getCell(c + 2);
      cell.value = values[r * columns.length + c];
      cell.numFmt = ValueFormat;
    }
  }
  let last = HeaderRow + durations.length;
  for (const column of columns) {
    if (column.tabulated)
      sheet.getCell(++last, 1).value = column.footnote;
  }
  sheet.getCell(++last, 1).value = table.source();
  sheet.getColumn(1).width = 13;
  for (let c = 0; c < columns.length; ++c)
    sheet.getColumn(c + 2).width = 10;
  return await book.xlsx.writeBuffer() as ArrayBuffer;
}

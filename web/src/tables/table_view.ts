// The calculation table as the page shows it: the library's texts, the
// published anomaly columns marked and tinted, their notes and the source
// under the table, as the companion window shows them.
import type { CalculationTable, TableColumn } from './bindings';

// What one table gives the page, asked of the library once.
export interface TableTexts {
  columns: TableColumn[];
  durations: string[];
  cells: string[]; // row by row
}

export class TableView {
  readonly element: HTMLElement; // the table, scrolling within its box
  readonly notes: HTMLElement; // the marked columns' notes, then the source
  private readonly table: HTMLTableElement;
  private readonly head: HTMLTableSectionElement;
  private readonly body: HTMLTableSectionElement;

  constructor(tab: string, private readonly durationHeading: string) {
    this.element = document.createElement('div');
    this.element.className = 'tables-table';
    this.element.tabIndex = 0;
    this.table = document.createElement('table');
    this.table.dataset.testid = `${tab}-Table`;
    this.head = this.table.createTHead();
    this.body = this.table.createTBody();
    this.element.append(this.table);
    this.notes = document.createElement('div');
    this.notes.className = 'tables-notes';
    this.notes.dataset.testid = `${tab}-Notes`;
  }

  show(table: CalculationTable, texts: TableTexts): void {
    const { columns, durations, cells } = texts;
    const headings = document.createElement('tr');
    headings.append(frozen(cell('th', this.durationHeading)));
    for (const column of columns) {
      const heading = cell('th', column.heading);
      if (column.tabulated) {
        heading.title = column.note;
        heading.className = 'tabulated';
      }
      headings.append(heading);
    }
    this.head.replaceChildren(headings);
    this.table.style.setProperty('--columns', String(columns.length));
    this.fillBody(columns, durations, cells);

    const sentences = columns.filter((column) => column.tabulated)
      .map((column) => column.footnote);
    const extrapolation = table.extrapolation(); // one line for the periods and durations beyond
    if (extrapolation)
      sentences.push(extrapolation);
    sentences.push(table.source());
    this.notes.replaceChildren(...sentences.map((sentence) => cell('p', sentence)));
  }

  // A table of the shape shown (a district changed, most often) takes the
  // new texts into the cells there are: far cheaper than new cells.
  private fillBody(columns: TableColumn[], durations: string[], cells: string[]): void {
    const rows = this.body.rows;
    const sameShape = rows.length === durations.length && rows[0]?.cells.length === columns.length + 1;
    if (!sameShape) {
      const fresh: HTMLTableRowElement[] = [];
      for (let row = 0; row < durations.length; ++row) {
        const line = document.createElement('tr');
        line.append(frozen(cell('th', '')));
        for (let column = 0; column < columns.length; ++column)
          line.append(cell('td', ''));
        fresh.push(line);
      }
      this.body.replaceChildren(...fresh);
    }
    for (let row = 0; row < durations.length; ++row) {
      const line = rows[row].cells;
      setText(line[0], durations[row]);
      for (let column = 0; column < columns.length; ++column) {
        const value = line[column + 1];
        setText(value, cells[row * columns.length + column]);
        const mark = columns[column].tabulated ? 'tabulated' : '';
        if (value.className !== mark)
          value.className = mark;
      }
    }
  }
}

// A cell's text changed in its own text node: no node is made or dropped,
// and a cell whose text stays is left alone.
function setText(element: HTMLElement, text: string): void {
  const node = element.firstChild;
  if (node instanceof Text && node === element.lastChild) {
    if (node.data !== text)
      node.data = text;
  } else {
    element.textContent = text;
  }
}

// The 历时 column stays in view while the periods scroll sideways.
function frozen(heading: HTMLTableCellElement): HTMLTableCellElement {
  heading.className = 'frozen-column';
  return heading;
}

function cell<K extends 'th' | 'td' | 'p'>(kind: K, text: string): HTMLElementTagNameMap[K] {
  const element = document.createElement(kind);
  element.textContent = text;
  return element;
}

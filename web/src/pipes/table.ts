// The 雨水管渠水力计算表 as the page shows it: the file's own columns, then
// the library's computed columns with their units, a cell per text, laid out
// as tavrelon-cli pipes writes its CSV (fields beyond the header's width
// last). The 管段 column stays in view while the table scrolls sideways;
// a row not designed is marked, its line and sentence in 错误.
import type { SewerRow } from './bindings';

export interface TableShape {
  header: string[]; // the file's own columns
  columns: readonly string[]; // the computed ones (design::SewerColumns)
  segmentColumn: number | null; // where 管段 is in the file
}

function cell(kind: 'th' | 'td', text: string): HTMLTableCellElement {
  const made = document.createElement(kind);
  made.textContent = text;
  return made;
}

export class DesignTable {
  readonly element: HTMLElement; // the box the table scrolls in
  private readonly table: HTMLTableElement;

  constructor(testId: string) {
    this.element = document.createElement('div');
    this.element.className = 'pipes-table';
    this.element.tabIndex = 0; // scrolled by the keys too
    this.table = document.createElement('table');
    this.table.dataset.testid = testId;
    this.element.append(this.table);
    this.element.hidden = true;
  }

  clear(): void {
    this.table.replaceChildren();
    this.element.hidden = true;
  }

  // label names the rows shown, for screen readers (the page's row box shows it).
  show(shape: TableShape, rows: readonly SewerRow[], label: string): void {
    const width = shape.header.length;
    const extra = Math.max(0, ...rows.map(([, fields]) => fields.length - width));
    const frozen = shape.segmentColumn;
    const mark = (cells: HTMLTableCellElement[]) => {
      if (frozen !== null && cells[frozen])
        cells[frozen].classList.add('frozen-column');
      return cells;
    };

    const headings = [...shape.header, ...shape.columns, ...Array<string>(extra).fill('')]
      .map((text) => {
        const heading = cell('th', text);
        heading.scope = 'col';
        return heading;
      });
    const head = document.createElement('thead');
    head.insertRow().append(...mark(headings));

    const body = document.createElement('tbody');
    // 说明 and 错误, the last two computed columns: sentences, wrapped.
    const errorColumn = width + shape.columns.length - 1;
    const notesColumn = errorColumn - 1;
    for (const [state, fields, texts] of rows) {
      const own = Array.from({ length: width }, (_, k) => fields[k] ?? '');
      const line = body.insertRow();
      line.dataset.state = state;
      const cells = [...own, ...texts, ...fields.slice(width)].map((text) => cell('td', text));
      if (frozen !== null && cells[frozen]) {
        // The frozen cell names its row for the tables' readers.
        cells[frozen] = cell('th', own[frozen]);
        cells[frozen].scope = 'row';
      }
      cells[notesColumn]?.classList.add('pipes-sentence');
      cells[errorColumn]?.classList.add('pipes-sentence', 'pipes-error');
      line.append(...mark(cells));
    }

    this.table.setAttribute('aria-label', label);
    this.table.replaceChildren(head, body);
    this.element.hidden = false;
  }
}

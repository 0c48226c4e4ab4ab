// The library's lines and tables put in the page as text, never as markup:
// some of them quote the user's file.
export function lineList(list: HTMLElement, lines: readonly string[]): void {
  list.replaceChildren(...lines.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
}

export function textTable(table: HTMLTableElement, columns: readonly string[],
                          rows: readonly (readonly string[])[]): void {
  const head = table.createTHead();
  head.replaceChildren();
  const headRow = head.insertRow();
  for (const column of columns) {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = column;
    headRow.append(cell);
  }
  const body = document.createElement('tbody');
  for (const row of rows) {
    const line = body.insertRow();
    for (const text of row)
      line.insertCell().textContent = text;
  }
  for (const old of Array.from(table.tBodies))
    old.remove();
  table.append(body);
}

// A calculator is described as a list of its controls, as the desktop
// windows are (windows/form2.cpp …): each control's name, kind, caption,
// entries, place and tab index. The DOM is built from that list alone, so
// a form reads one-to-one against what it shows and its test ids come from
// one place: "<form>-<control>", Form2-Combo1, Form4-Command1, …
import type { Choices } from './library';

// A label names a field; a note is the red remark beside the fields; a
// heading and a paragraph are the About information's texts.
export type ControlKind =
  | 'label' | 'note' | 'heading' | 'paragraph' | 'choice' | 'text' | 'button' | 'report';

// Where a control stands in the wide layout: a label, a field and its unit
// side by side, the note beside the fields, the button and the report
// across. Narrow screens put the note first and keep the rows in order.
export type Column = 'label' | 'field' | 'unit' | 'side' | 'action' | 'all';

// The entries of a choice box: one of the library's lists, or the periods,
// which the form fills for the district chosen.
export type ChoiceList = keyof Choices | 'periods';

export interface ControlSpec {
  id: string; // the desktop control's name
  kind: ControlKind;
  options?: ChoiceList; // a choice box's entries
  text?: string; // the caption of a label, note, heading, paragraph or button
  for?: string; // the control a label names
  row: number;
  rows?: number; // rows a note spans
  column: Column;
  tabIndex: number; // the desktop's tab index; the DOM follows it
}

export interface Placement {
  row: number; // grid row in the wide layout
  narrowRow: number; // grid row on a narrow screen, where the note comes first
}

// The rows of a control in both layouts.
export function placement(control: ControlSpec): Placement {
  return { row: control.row, narrowRow: control.kind === 'note' ? 1 : control.row + 1 };
}

// The controls in the order the Tab key visits them on the desktop: the
// order of the DOM, which the grid lays out by rows.
export function inTabOrder(declared: readonly ControlSpec[]): ControlSpec[] {
  return [...declared].sort((a, b) => a.tabIndex - b.tabIndex);
}

// The text the 复制 button puts on the clipboard: one line per report line,
// as the desktop's report list copies it.
export function reportText(lines: readonly string[]): string {
  return lines.join('\n');
}

export class Report {
  readonly list: HTMLUListElement;
  private readonly copyButton: HTMLButtonElement;
  private readonly status: HTMLElement;
  private lines: string[] = [];

  constructor(form: string, id: string, label: string) {
    this.list = document.createElement('ul');
    this.list.className = 'report-lines';
    this.list.tabIndex = 0;
    this.list.dataset.testid = `${form}-${id}`;
    this.list.setAttribute('aria-label', label);
    this.list.setAttribute('aria-live', 'polite');
    this.copyButton = document.createElement('button');
    this.copyButton.type = 'button';
    this.copyButton.textContent = '复制';
    this.copyButton.dataset.testid = `${form}-Copy`;
    this.copyButton.disabled = true;
    this.copyButton.addEventListener('click', () => void this.copy());
    this.status = document.createElement('span');
    this.status.className = 'copy-status';
    this.status.setAttribute('role', 'status');
    // Ctrl+C in the focused report copies it, as in the desktop's list.
    this.list.addEventListener('keydown', (event) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'c' &&
          window.getSelection()?.isCollapsed !== false) {
        event.preventDefault();
        void this.copy();
      }
    });
  }

  // The list and its 复制 button with their status, in tab order.
  elements(): HTMLElement {
    const box = document.createElement('div');
    box.className = 'report';
    const tools = document.createElement('div');
    tools.className = 'report-tools';
    tools.append(this.copyButton, this.status);
    box.append(this.list, tools);
    return box;
  }

  show(lines: readonly string[]): void {
    this.lines = [...lines];
    this.list.replaceChildren(...lines.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
    this.copyButton.disabled = lines.length === 0;
    this.status.textContent = '';
    // The answer is the last line; on a phone or a laptop the report may
    // sit below the screen's edge, so the page moves just enough to show it.
    const answer = this.list.lastElementChild;
    if (answer && !inViewport(answer))
      answer.scrollIntoView({ block: 'nearest' });
  }

  private async copy(): Promise<void> {
    if (this.lines.length === 0)
      return;
    const copied = await copyText(reportText(this.lines));
    this.status.textContent = copied ? '已复制' : '无法复制，请选中报告后按 Ctrl+C';
  }
}

function inViewport(element: Element): boolean {
  const box = element.getBoundingClientRect();
  return box.top >= 0 && box.bottom <= document.documentElement.clientHeight;
}

// The clipboard API where the page is a secure context (file:, https:,
// localhost); the older copy command where it is not (an intranet server
// over plain http).
async function copyText(text: string): Promise<boolean> {
  if (navigator.clipboard && window.isSecureContext) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch {
      // fall through to the copy command
    }
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.className = 'copy-source';
  area.setAttribute('readonly', '');
  document.body.append(area);
  area.select();
  const copied = document.execCommand('copy');
  area.remove();
  return copied;
}

export class Controls {
  private readonly elements = new Map<string, HTMLElement>();
  private readonly reports = new Map<string, Report>();
  readonly grid: HTMLElement;

  // Choice boxes get their entries from choices, the first selected.
  constructor(readonly form: string, declared: readonly ControlSpec[], choices: Choices) {
    this.grid = document.createElement('div');
    this.grid.className = 'form-grid';
    for (const control of inTabOrder(declared)) {
      const element = this.build(control);
      const { row, narrowRow } = placement(control);
      element.classList.add(`column-${control.column}`);
      element.style.setProperty('--row', String(row));
      element.style.setProperty('--narrow-row', String(narrowRow));
      if (control.rows)
        element.style.setProperty('--rows', String(control.rows));
      if (control.options && control.options !== 'periods' && element instanceof HTMLSelectElement)
        fillChoices(element, choices[control.options]);
      this.grid.append(element);
    }
  }

  choice(id: string): HTMLSelectElement {
    return this.get(id, HTMLSelectElement);
  }
  text(id: string): HTMLInputElement {
    return this.get(id, HTMLInputElement);
  }
  button(id: string): HTMLButtonElement {
    return this.get(id, HTMLButtonElement);
  }
  report(id: string): Report {
    const report = this.reports.get(id);
    if (!report)
      throw new Error(`${this.form} has no report ${id}`);
    return report;
  }
  label(id: string): HTMLElement {
    return this.get(id, HTMLElement);
  }

  private get<T extends HTMLElement>(id: string, type: new () => T): T {
    const element = this.elements.get(id);
    if (!(element instanceof type))
      throw new Error(`${this.form} has no control ${id} of that kind`);
    return element;
  }

  private testId(id: string): string {
    return `${this.form}-${id}`;
  }

  private build(control: ControlSpec): HTMLElement {
    let element: HTMLElement;
    switch (control.kind) {
      case 'label': {
        const label = document.createElement('label');
        if (control.for)
          label.htmlFor = this.testId(control.for);
        element = label;
        break;
      }
      case 'note':
      case 'paragraph':
        element = document.createElement('p');
        break;
      case 'heading':
        element = document.createElement('h2');
        break;
      case 'choice':
        element = document.createElement('select');
        break;
      case 'text': {
        const input = document.createElement('input');
        input.type = 'text';
        input.autocomplete = 'off';
        input.spellcheck = false;
        // Phones offer digits first; any text may still be typed.
        input.inputMode = 'decimal';
        element = input;
        break;
      }
      case 'button': {
        const button = document.createElement('button');
        button.type = 'button';
        element = button;
        break;
      }
      case 'report': {
        const report = new Report(this.form, control.id, control.text ?? '');
        this.reports.set(control.id, report);
        element = report.elements();
        element.dataset.control = control.id;
        return element;
      }
    }
    element.classList.add(`control-${control.kind}`);
    if (control.text !== undefined && control.kind !== 'choice' && control.kind !== 'text')
      element.textContent = control.text;
    element.id = this.testId(control.id);
    element.dataset.testid = this.testId(control.id);
    this.elements.set(control.id, element);
    return element;
  }
}

// The entries of a choice box, the first (or the given one) selected.
export function fillChoices(box: HTMLSelectElement, texts: readonly string[], selected = 0): void {
  box.replaceChildren(...texts.map((text) => {
    const option = document.createElement('option');
    option.textContent = text;
    return option;
  }));
  box.selectedIndex = selected;
}

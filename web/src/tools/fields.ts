// A design tool's inputs, described as the calculators' controls are: one
// declarative list per tab (id, label, kind, entries, unit), from which the
// DOM is built, so a tab reads one-to-one against what it shows and its
// test ids come from one place: "<Tab>-<Id>", and "<Tab>-<Id>-Error" for the
// library's sentence shown beside the field it concerns.
import { fillChoices } from '../controls';

export type FieldKind = 'choice' | 'text' | 'check' | 'file';

export interface FieldDeclaration {
  id: string;
  label: string;
  kind: FieldKind;
  entries?: readonly string[]; // a choice box's fixed entries
  unit?: string;
  placeholder?: string;
  value?: string; // a text's first value
  accept?: string; // a file chooser's types
  wide?: boolean; // a text that holds a list
}

export class Fields {
  readonly element: HTMLElement;
  private readonly inputs = new Map<string, HTMLInputElement | HTMLSelectElement>();
  private readonly errors = new Map<string, HTMLElement>();

  constructor(readonly tab: string, declared: readonly FieldDeclaration[]) {
    this.element = document.createElement('div');
    this.element.className = 'tool-fields';
    for (const field of declared)
      this.element.append(this.build(field));
  }

  choice(id: string): HTMLSelectElement {
    return this.get(id, HTMLSelectElement);
  }
  text(id: string): HTMLInputElement {
    return this.get(id, HTMLInputElement);
  }

  // The library's sentence beside a field, or none; the field is marked
  // invalid while a sentence stands.
  showError(id: string, sentence: string | null): void {
    const error = this.errors.get(id);
    const input = this.inputs.get(id);
    if (!error || !input)
      throw new Error(`${this.tab} has no field ${id}`);
    error.textContent = sentence ?? '';
    error.hidden = sentence === null;
    if (sentence === null)
      input.removeAttribute('aria-invalid');
    else
      input.setAttribute('aria-invalid', 'true');
  }

  clearErrors(): void {
    for (const id of this.errors.keys())
      this.showError(id, null);
  }

  private get<T extends HTMLElement>(id: string, type: new () => T): T {
    const element = this.inputs.get(id);
    if (!(element instanceof type))
      throw new Error(`${this.tab} has no field ${id} of that kind`);
    return element;
  }

  private build(field: FieldDeclaration): HTMLElement {
    const testId = `${this.tab}-${field.id}`;
    const row = document.createElement('div');
    row.className = `tool-field field-${field.kind}${field.wide ? ' field-wide' : ''}`;
    const label = document.createElement('label');
    label.htmlFor = testId;
    label.textContent = field.label;
    let input: HTMLInputElement | HTMLSelectElement;
    if (field.kind === 'choice') {
      input = document.createElement('select');
      if (field.entries)
        fillChoices(input, field.entries);
    } else {
      input = document.createElement('input');
      input.type = field.kind === 'check' ? 'checkbox' : field.kind;
      if (field.kind === 'text') {
        input.autocomplete = 'off';
        input.spellcheck = false;
        if (field.placeholder) {
          input.placeholder = field.placeholder;
          // The box is at least this wide (page.css), so the hint is whole.
          input.style.setProperty('--placeholder', `calc(${textEms(field.placeholder)}em + 1rem + 4px)`);
        }
        if (field.value !== undefined)
          input.value = field.value;
      }
      if (field.accept)
        input.accept = field.accept;
    }
    input.id = testId;
    input.dataset.testid = testId;
    const error = document.createElement('p');
    error.className = 'field-error';
    error.id = `${testId}-Error`;
    error.dataset.testid = `${testId}-Error`;
    error.setAttribute('role', 'alert');
    error.hidden = true;
    input.setAttribute('aria-describedby', error.id);
    if (field.kind === 'check')
      row.append(input, label);
    else
      row.append(label, input);
    if (field.unit) {
      const unit = document.createElement('span');
      unit.className = 'field-unit';
      unit.textContent = field.unit;
      row.append(unit);
    }
    row.append(error);
    this.inputs.set(field.id, input);
    this.errors.set(field.id, error);
    return row;
  }
}

// Characters drawn a full em wide: CJK, kana, hangul and the full-width
// forms (，：～ and their kin).
const Wide = /[\u1100-\u115F\u2E80-\uA4CF\uAC00-\uD7A3\uF900-\uFAFF\uFE30-\uFE4F\uFF00-\uFF60\uFFE0-\uFFE6]/u;

// How wide a text is drawn, in ems, erring wide: a full em for a wide
// character, 0.62 em for any other (the CJK fonts' digits and Latin letters
// are about 0.55 em). Measuring instead would need the box in the page first.
export function textEms(text: string): number {
  let ems = 0;
  for (const character of text)
    ems += Wide.test(character) ? 1 : 0.62;
  return Math.ceil(ems * 10) / 10;
}

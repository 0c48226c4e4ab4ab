// The page's frame, as the desktop's main window: the menu, and the
// activation of each calculator, each design tool's tab and the About
// information. A form is
// created on its first activation and keeps its choices, texts and report
// when another one is in front; activation puts the focus back where the
// user left it in that form. Each activation is an entry in the browser's
// history (#Action), so Back returns to the previous one, and a changed
// #Action in the address is followed.
import type { Choices, Library, Response } from './library';
import type { MsgBox } from './msgbox';
import type { Report } from './controls';

export type Action =
  | 'General_Formula'
  | 'Single_Return_Period_Formula'
  | 'Inquiry_Form'
  | 'Interval_Formula'
  | 'Tables'
  | 'Compare'
  | 'Batch'
  | 'Storm'
  | 'Period'
  | 'Pipes'
  | 'About';

// An action's button is named by its action, or by testId where a design
// tool's tab is ("Tab-Tables" …).
type MenuEntry =
  | { action: Action; caption: string; testId?: string }
  | { name: string; caption: string; items: MenuEntry[] };

// The desktop's menu, item for item, named by its actions.
const Menu: MenuEntry[] = [
  {
    name: 'Rainstorm_Intensity',
    caption: '暴雨强度计算 | 查询',
    items: [
      { action: 'General_Formula', caption: '暴雨强度公式' },
      {
        name: 'Single_Return_Period',
        caption: '单一重现期',
        items: [
          { action: 'Single_Return_Period_Formula', caption: '单一重现期暴雨强度公式' },
          { action: 'Inquiry_Form', caption: '计算异常值查表' },
        ],
      },
      { action: 'Interval_Formula', caption: '重现期区间暴雨强度公式' },
    ],
  },
  {
    name: 'Design_Tools',
    caption: '设计计算',
    items: [
      { action: 'Tables', caption: '计算图表', testId: 'Tab-Tables' },
      { action: 'Compare', caption: '公式与图表对照', testId: 'Tab-Compare' },
      { action: 'Batch', caption: '批量计算', testId: 'Tab-Batch' },
      { action: 'Storm', caption: '设计雨型', testId: 'Tab-Storm' },
      { action: 'Period', caption: '实测重现期', testId: 'Tab-Period' },
      { action: 'Pipes', caption: '管渠设计', testId: 'Tab-Pipes' },
    ],
  },
  { action: 'About', caption: '关于' },
];

export interface Context {
  library: Library;
  choices: Choices;
  msgBox: MsgBox;
  activate(action: Action): void;
}

export interface Form {
  element: HTMLElement;
  firstFocus: HTMLElement; // where the focus goes when the form first opens
}

// A design tool's tab is set up on first use (its code, with the chart and
// workbook libraries, is evaluated then, not while the page opens): its
// factory gives a promise.
export type FormFactory = (context: Context) => Form | Promise<Form>;

// Where a response lands in a form; a response only names what it changes.
export interface ResponseTargets {
  report: Report;
  periodText?: HTMLInputElement;
  durationText?: HTMLInputElement;
  interval?: HTMLSelectElement;
}

export async function applyResponse(context: Context, response: Response,
                                    targets: ResponseTargets): Promise<void> {
  if (response.report)
    targets.report.show(response.report);
  if (response.emptyPeriodText && targets.periodText)
    targets.periodText.value = '';
  if (response.emptyDurationText && targets.durationText)
    targets.durationText.value = '';
  if (response.interval !== null && targets.interval)
    targets.interval.selectedIndex = response.interval;
  if (response.notice)
    await context.msgBox.show(context.library.noticeTitle, response.notice.text,
                              response.notice.icon);
  if (response.redirect)
    context.activate('Single_Return_Period_Formula');
}

// A form's section: its caption as heading, then its controls.
export function formSection(form: string, caption: string | null, grid: HTMLElement): HTMLElement {
  const section = document.createElement('section');
  section.className = 'form';
  section.dataset.testid = form;
  if (caption !== null) {
    const heading = document.createElement('h2');
    heading.id = `${form}-caption`;
    heading.textContent = caption;
    section.setAttribute('aria-labelledby', heading.id);
    section.append(heading);
  }
  section.append(grid);
  return section;
}

export class Frame {
  private readonly forms = new Map<Action, Form>();
  private readonly pending = new Map<Action, Promise<Form>>();
  private readonly lastFocus = new Map<Action, HTMLElement>();
  private readonly buttons = new Map<Action, HTMLButtonElement>();
  private readonly context: Context;
  private current: Action | null = null;

  constructor(private readonly workspace: HTMLElement, nav: HTMLElement,
              private readonly factories: Record<Action, FormFactory>,
              context: Omit<Context, 'activate'>,
              private readonly loading: HTMLElement) {
    this.context = { ...context, activate: (action) => this.activate(action) };
    nav.append(this.menuList(Menu));
  }

  // Brings action's form to the front, made on first use, and records it in
  // the history: a new entry, or in place of the current one where the
  // address already names it (the page's first view, Back, a typed #…).
  activate(action: Action): void {
    if (location.hash !== `#${action}`) {
      if (this.current === null)
        history.replaceState(null, '', `#${action}`);
      else
        history.pushState(null, '', `#${action}`);
    }
    this.current = action;
    for (const [other, button] of this.buttons) {
      if (other === action)
        button.setAttribute('aria-current', 'page');
      else
        button.removeAttribute('aria-current');
    }
    const form = this.forms.get(action);
    if (form) {
      this.show(action, form);
      return;
    }
    if (this.pending.has(action)) {
      this.show(action, null);
      return;
    }
    const made = this.factories[action](this.context);
    if (!(made instanceof Promise)) {
      this.adopt(action, made);
      this.show(action, made);
      return;
    }
    this.pending.set(action, made);
    this.show(action, null);
    void made.then((form) => {
      this.pending.delete(action);
      this.adopt(action, form);
      if (this.current === action)
        this.show(action, form);
      else
        form.element.hidden = true;
    });
  }

  // What the address names, if it names an action other than the one in
  // front: the history moved (Back, Forward) or the user typed a #….
  follow(named: Action | null): void {
    if (named !== null && named !== this.current)
      this.activate(named);
  }

  private adopt(action: Action, form: Form): void {
    this.forms.set(action, form);
    form.element.addEventListener('focusin', (event) => {
      if (event.target instanceof HTMLElement)
        this.lastFocus.set(action, event.target);
    });
    this.workspace.append(form.element);
  }

  // The form in front, or the loading sign while it is being made.
  private show(action: Action, form: Form | null): void {
    for (const [other, each] of this.forms)
      each.element.hidden = other !== action;
    this.loading.hidden = form !== null;
    if (form) {
      const focus = this.lastFocus.get(action) ?? form.firstFocus;
      focus.focus();
    }
  }

  private menuList(entries: MenuEntry[]): HTMLElement {
    const list = document.createElement('ul');
    for (const entry of entries) {
      const item = document.createElement('li');
      if ('action' in entry) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = entry.caption;
        button.dataset.testid = entry.testId ?? entry.action;
        button.addEventListener('click', () => this.activate(entry.action));
        this.buttons.set(entry.action, button);
        item.append(button);
      } else {
        item.className = 'menu-group';
        item.dataset.testid = entry.name;
        const caption = document.createElement('span');
        caption.className = 'menu-caption';
        caption.textContent = entry.caption;
        item.append(caption, this.menuList(entry.items));
      }
      list.append(item);
    }
    return list;
  }
}

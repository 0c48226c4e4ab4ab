// The return-period interval (the desktop's Form4): P typed between the
// fixed periods. The library checks P when the focus leaves its box for
// another control of the form, and answers with the interval, or with a
// message and, for a fixed period, the single-period calculator.
import { Controls, type ControlSpec } from './controls';
import { applyResponse, formSection, type Context, type Form } from './frame';

// The interval box is disabled, so Tab goes Combo1, Text1, Command1, List1,
// Text2, as on the desktop.
export const Form4Controls: readonly ControlSpec[] = [
  { id: 'Label1', kind: 'label', text: '选择地区：', for: 'Combo1', row: 1, column: 'label', tabIndex: 0 },
  { id: 'Combo1', kind: 'choice', options: 'eightDistricts', row: 1, column: 'field', tabIndex: 1 },
  { id: 'Label2', kind: 'label', text: '重现区间：', for: 'Combo2', row: 2, column: 'label', tabIndex: 2 },
  { id: 'Combo2', kind: 'choice', options: 'intervals', row: 2, column: 'field', tabIndex: 8 },
  { id: 'Label4', kind: 'label', text: '重 现 期 ：', for: 'Text1', row: 3, column: 'label', tabIndex: 4 },
  { id: 'Text1', kind: 'text', row: 3, column: 'field', tabIndex: 3 },
  { id: 'Label5', kind: 'label', text: '年', for: 'Text1', row: 3, column: 'unit', tabIndex: 5 },
  { id: 'Label6', kind: 'label', text: '降雨历时：', for: 'Text2', row: 4, column: 'label', tabIndex: 9 },
  { id: 'Text2', kind: 'text', row: 4, column: 'field', tabIndex: 10 },
  { id: 'Label7', kind: 'label', text: '分钟', for: 'Text2', row: 4, column: 'unit', tabIndex: 11 },
  { id: 'Command1', kind: 'button', text: '计   算', row: 5, column: 'action', tabIndex: 6 },
  {
    id: 'Label3', kind: 'note', row: 1, rows: 4, column: 'side', tabIndex: 12,
    text: '*  本模块仅适用于除单一重现期外，其他重现期的暴雨强度计算。',
  },
  { id: 'List1', kind: 'report', text: '计算结果', row: 6, column: 'all', tabIndex: 7 },
];

export function createIntervalForm(context: Context): Form {
  const controls = new Controls('Form4', Form4Controls, context.choices);
  const combo1 = controls.choice('Combo1');
  const combo2 = controls.choice('Combo2');
  const text1 = controls.text('Text1');
  const text2 = controls.text('Text2');
  const list1 = controls.report('List1');
  const calculator = new context.library.IntervalCalculator();
  const targets = { report: list1, periodText: text1, durationText: text2, interval: combo2 };
  const section = formSection('Form4', '重现期区间暴雨强度公式', controls.grid);

  combo2.selectedIndex = calculator.interval();
  combo2.disabled = true;
  combo1.addEventListener('change', () => {
    void applyResponse(context, calculator.pickDistrict(), targets);
  });
  // Leaving the box for another control of this form; not for the menu or
  // another form, and not when the focus goes nowhere (a click on the
  // page's background), after which the button checks first. The message
  // opens before the focus arrives; once it is closed, the focus goes where
  // the user sent it, unless the single-period calculator takes over.
  text1.addEventListener('focusout', (event) => {
    const next = event.relatedTarget;
    if (!(next instanceof HTMLElement) || !section.contains(next))
      return;
    const response = calculator.leavePeriodText(combo1.selectedIndex, text1.value);
    void applyResponse(context, response, targets).then(() => {
      if (response.notice && !response.redirect)
        next.focus();
    });
  });
  controls.button('Command1').addEventListener('click', () => {
    const response = calculator.press(combo1.selectedIndex, text1.value, text2.value);
    void applyResponse(context, response, targets);
  });
  return { element: section, firstFocus: combo1 };
}

// The two calculators whose inputs are all chosen (the desktop's Form3 and
// Form5): district, return period (its list follows the district) and
// duration; the button reports what the library finds for them.
import { Controls, fillChoices, type ControlSpec } from './controls';
import { formSection, type Context, type Form } from './frame';
import type { ChosenCalculator } from './library';

// The controls both share; each adds its button and note.
export function chosenControls(button: string, note: string, noteRows: number): ControlSpec[] {
  return [
    { id: 'Label1', kind: 'label', text: '选择地区：', for: 'Combo1', row: 1, column: 'label', tabIndex: 0 },
    { id: 'Combo1', kind: 'choice', options: 'eightDistricts', row: 1, column: 'field', tabIndex: 1 },
    { id: 'Label2', kind: 'label', text: '重 现 期 ：', for: 'Combo2', row: 2, column: 'label', tabIndex: 2 },
    { id: 'Label3', kind: 'label', text: '降雨历时：', for: 'Combo3', row: 3, column: 'label', tabIndex: 3 },
    { id: 'Combo2', kind: 'choice', options: 'periods', row: 2, column: 'field', tabIndex: 4 },
    { id: 'Combo3', kind: 'choice', options: 'durations', row: 3, column: 'field', tabIndex: 5 },
    { id: 'Command1', kind: 'button', text: button, row: 4, column: 'action', tabIndex: 6 },
    { id: 'List1', kind: 'report', text: '结果', row: 5, column: 'all', tabIndex: 7 },
    { id: 'Label4', kind: 'note', text: note, row: 1, rows: noteRows, column: 'side', tabIndex: 8 },
  ];
}

export function createChosenForm(context: Context, form: string, caption: string,
                                 declared: readonly ControlSpec[],
                                 calculator: ChosenCalculator): Form {
  const controls = new Controls(form, declared, context.choices);
  const combo1 = controls.choice('Combo1');
  const combo2 = controls.choice('Combo2');
  const combo3 = controls.choice('Combo3');
  const list1 = controls.report('List1');

  // Every district pick rebuilds the period list and selects its first entry.
  const pickDistrict = () => fillChoices(combo2, calculator.periodChoices(combo1.selectedIndex));
  pickDistrict();
  combo1.addEventListener('change', pickDistrict);
  controls.button('Command1').addEventListener('click', () => {
    list1.show(calculator.press(combo1.selectedIndex, combo2.selectedIndex, combo3.selectedIndex));
  });
  return { element: formSection(form, caption, controls.grid), firstFocus: combo1 };
}

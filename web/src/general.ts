// The general formula (the desktop's Form2): any of the eleven districts,
// return period and duration typed in.
import { Controls, type ControlSpec } from './controls';
import { applyResponse, formSection, type Context, type Form } from './frame';

export const Form2Controls: readonly ControlSpec[] = [
  { id: 'Label1', kind: 'label', text: '选择地区：', for: 'Combo1', row: 1, column: 'label', tabIndex: 0 },
  { id: 'Combo1', kind: 'choice', options: 'elevenDistricts', row: 1, column: 'field', tabIndex: 1 },
  { id: 'Label2', kind: 'label', text: '重 现 期 ：', for: 'Text1', row: 2, column: 'label', tabIndex: 2 },
  { id: 'Text1', kind: 'text', row: 2, column: 'field', tabIndex: 3 },
  { id: 'Label3', kind: 'label', text: '年', for: 'Text1', row: 2, column: 'unit', tabIndex: 4 },
  { id: 'Label4', kind: 'label', text: '降雨历时：', for: 'Text2', row: 3, column: 'label', tabIndex: 5 },
  { id: 'Text2', kind: 'text', row: 3, column: 'field', tabIndex: 6 },
  { id: 'Label5', kind: 'label', text: '分钟', for: 'Text2', row: 3, column: 'unit', tabIndex: 7 },
  { id: 'List1', kind: 'report', text: '计算结果', row: 5, column: 'all', tabIndex: 8 },
  { id: 'Command1', kind: 'button', text: '计   算', row: 4, column: 'action', tabIndex: 9 },
  {
    id: 'Label6', kind: 'note', row: 1, rows: 3, column: 'side', tabIndex: 10,
    text: '*  若需要更高精度数据，建议采用单一重现期暴雨强度公式、重现期区间暴雨强度公式进行计算。',
  },
];

export function createGeneralForm(context: Context): Form {
  const controls = new Controls('Form2', Form2Controls, context.choices);
  const combo1 = controls.choice('Combo1');
  const text1 = controls.text('Text1');
  const text2 = controls.text('Text2');
  const list1 = controls.report('List1');

  controls.button('Command1').addEventListener('click', () => {
    const response = context.library.pressGeneral(combo1.selectedIndex, text1.value, text2.value);
    void applyResponse(context, response, { report: list1 });
  });
  return { element: formSection('Form2', '暴雨强度公式', controls.grid), firstFocus: combo1 };
}

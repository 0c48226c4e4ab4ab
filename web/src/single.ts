// The single-return-period formulas (the desktop's Form3).
import { chosenControls, createChosenForm } from './chosen';
import type { Context, Form } from './frame';

export const Form3Controls = chosenControls(
  '计   算',
  '*  本模块采用单一重现期的暴雨强度公式进行编制。已知问题：部分区域个别重现期的暴雨强度计算' +
    '结果与查表结果有出入，请斟酌使用。',
  3);

export function createSinglePeriodForm(context: Context): Form {
  const calculator = new context.library.ChosenCalculator(
    context.library.ChosenCalculatorKind.SinglePeriod);
  return createChosenForm(context, 'Form3', '单一重现期暴雨强度公式', Form3Controls, calculator);
}

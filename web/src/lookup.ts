// The anomaly lookup (the desktop's Form5): the tabulated intensities where
// the published tables and the single-period formulas differ.
import { chosenControls, createChosenForm } from './chosen';
import type { Context, Form } from './frame';

export const Form5Controls = chosenControls(
  '查   询',
  '*  本模块仅提供部分区域特定重现期的暴雨强度查询，作为“单一重现期暴雨强度公式”模块的补充，' +
    '收录计算值与查表值有出入的相关内容。',
  3);

export function createLookupForm(context: Context): Form {
  const calculator = new context.library.ChosenCalculator(
    context.library.ChosenCalculatorKind.AnomalyLookup);
  return createChosenForm(context, 'Form5', '单一重现期暴雨强度计算异常值查表', Form5Controls,
                          calculator);
}

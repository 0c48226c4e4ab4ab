/*
 * Computes the rational-formula design flow Q = ψ·q·F. DesignFlow checks q, then ψ, then F,
 * returns the first fault, and multiplies only when all three pass. ComputeDesignFlow feeds it the
 * q parsed from the intensity's printed text and adds Q's three-decimal text.
 */
#include "runoff.h"

#include "numeric_text.h"

#include <cmath>

namespace tavrelon::design {

Outcome<double> DesignFlow(double q, double psi, double area)
{
    if (!std::isfinite(q) || !(q >= 0))
        return Failure{"暴雨强度 q：应为不小于 0 的有限数（升/秒·公顷），" + NumberText(q) +
                       " 不是。"};
    if (!(psi > 0 && psi <= 1))
        return Failure{"径流系数 ψ：应大于 0、不大于 1，" + NumberText(psi) + " 不在其中。",
                       Field::Psi};
    if (!std::isfinite(area) || !(area > 0))
        return Failure{"汇水面积 F：应为大于 0 的有限数（公顷），" + NumberText(area) + " 不是。",
                       Field::Area};
    return psi * q * area;
}

Outcome<DesignFlowResult> ComputeDesignFlow(const Intensity &q, double psi, double area)
{
    return DesignFlow(ParseNumber(q.text), psi, area).and_then([area](double flow) {
        // Each input can be finite while the product is not: a huge F turns Q into infinity, so
        // the product is refused here with the area's field.
        if (!std::isfinite(flow))
            return Outcome<DesignFlowResult>(Failure{"汇水面积 F：" + NumberText(area) +
                                                         " 公顷使设计流量 Q 超出可以表示的范围。",
                                                     Field::Area});
        return Outcome<DesignFlowResult>(DesignFlowResult{flow, FormatThreeDecimals(flow)});
    });
}

} // namespace tavrelon::design

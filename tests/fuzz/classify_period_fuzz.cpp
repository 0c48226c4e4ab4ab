// The period check of the interval calculator on any typed text and any
// district position (the first 2 bytes, as a 16-bit position), and the
// parameters of every period it accepts.
#include "fuzz_check.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using namespace tavrelon;
using Outcome = PeriodCheck::Outcome;

bool IsFixedPeriodOf(Position district, double P)
{
    const auto fixed = SinglePeriodList(district);
    return std::any_of(fixed.begin(), fixed.end(),
                       [P](const FixedPeriod *f) { return f->years == P; });
}

// An accepted period must give parameters the intensity formula can use,
// within the ranges the published tables span (with a little slack).
void CheckParameters(Position district, Position interval, double P)
{
    const auto parameters = ComputeIntervalParameters(district, interval, P);
    if (district < -1 || district > 7) {
        // Below -1 counts as the central group, above 7 has no row; the
        // window never passes either.
        if (district > 7)
            FUZZ_CHECK(!parameters);
        return;
    }
    FUZZ_CHECK(parameters);
    FUZZ_CHECK(std::isfinite(parameters->A1) && std::isfinite(parameters->b) &&
               std::isfinite(parameters->n));
    FUZZ_CHECK(parameters->A1 > 19 && parameters->A1 < 42);
    FUZZ_CHECK(parameters->b > 4.8 && parameters->b < 18);
    FUZZ_CHECK(parameters->n > 0.55 && parameters->n < 0.99);
    for (const double t : {1.0, 5.0, 200.0}) {
        const double q = ComputeIntervalIntensity(*parameters, t);
        FUZZ_CHECK(std::isfinite(q) && q > 0);
        FUZZ_CHECK(CheckIntervalDuration(*parameters, t) == InputFault::None);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < sizeof(Position))
        return 0;
    Position district = 0;
    std::memcpy(&district, data, sizeof district);
    const std::string_view text(reinterpret_cast<const char *>(data) + sizeof district,
                                size - sizeof district);

    const PeriodCheck check = ClassifyIntervalPeriod(text, district);
    FUZZ_CHECK((check.outcome == Outcome::EmptyText) == text.empty());
    if (text.empty())
        return 0;

    const double P = ParseNumber(text);
    const bool inRange = P >= 0.25 && P <= 100;
    FUZZ_CHECK((check.outcome == Outcome::OutOfRange) == !inRange);
    if (!inRange)
        return 0;
    FUZZ_CHECK((check.outcome == Outcome::FixedPeriod) == IsFixedPeriodOf(district, P));
    if (check.outcome != Outcome::Accepted)
        return 0;

    // 100 is fixed in every group, so an accepted period always has one of
    // the three intervals.
    FUZZ_CHECK(check.interval >= 0 && check.interval <= 2);
    FUZZ_CHECK(IntervalOfPeriod(P) == check.interval);
    CheckParameters(district, check.interval, P);
    return 0;
}

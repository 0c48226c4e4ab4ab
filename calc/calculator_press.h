#pragma once

#include "choices.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a press of a calculator's button gives, and what the interval
// calculator's period check does, for the inputs a front end reads from its
// controls: the report lines, the messages and the redirect of the
// calculator windows, without a window. A front end applies a Response to
// its controls and shows its notice; it decides nothing itself.
namespace tavrelon {

// Every message box is titled so, with one OK button and right-aligned text.
inline constexpr std::string_view NoticeTitle = "提示";

enum class NoticeIcon { Exclamation, Question };

struct Notice {
    std::string_view text;
    NoticeIcon icon;
};

// What one event changes. Whatever it does not name stays as it was.
struct Response {
    std::optional<ResultReport> report; // the report list's lines from now on; empty: cleared
    std::optional<Notice> notice;       // a modal message box
    bool emptyPeriodText = false;       // the return-period box becomes empty
    bool emptyDurationText = false;     // the duration box becomes empty
    std::optional<Position> interval;   // the interval box's new position
    bool redirect = false;              // once the notice is closed, the single-period
                                        // calculator comes to the front
};

// The general formula: district is a position in ElevenDistricts, both
// texts as typed. An empty text does nothing; inputs outside the formula's
// domain clear the report and say which field is wrong.
Response PressGeneral(Position district, std::string_view periodText,
                      std::string_view durationText);

// The calculators whose inputs are all chosen: district in EightDistricts,
// period in the district's period choices, duration in DurationChoices.
enum class ChosenCalculatorKind { SinglePeriod, AnomalyLookup };

class ChosenCalculator {
public:
    explicit ChosenCalculator(ChosenCalculatorKind kind) : kind_(kind) {}

    // The period box's entries for a district; a pick of the district
    // selects the first of them.
    std::vector<std::string_view> PeriodChoices(Position district) const;

    // The report always replaces the list. A selection that finds nothing
    // reports the last value and label found again.
    ResultReport Press(Position district, Position period, Position duration);

private:
    ChosenCalculatorKind kind_;
    ChosenResult saved_;
};

// The return-period interval: district in EightDistricts, P and t typed.
// It keeps the interval box's position, which only its period check
// changes, and the period text that check last accepted.
class IntervalCalculator {
public:
    Position Interval() const { return interval_; }

    // A district picked from the list empties both texts and the report.
    Response PickDistrict();

    // The period check, when the focus leaves the return-period box for
    // another control of the calculator: the interval of an accepted P, or a
    // message for a P outside [0.25, 100] or one of the district's fixed
    // periods (then the redirect); the messages empty the box and the report.
    Response LeavePeriodText(Position district, std::string_view periodText);

    // The button: nothing for an empty text; the check first for a period
    // text it has not accepted; then the report, with the note on n where
    // it applies.
    Response Press(Position district, std::string_view periodText,
                   std::string_view durationText);

private:
    Position interval_ = 0;
    std::string acceptedPeriodText_;
};

} // namespace tavrelon

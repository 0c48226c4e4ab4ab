/*
 * Serves the lookup window, which reads intensities from a table instead of computing them. Each
 * district has a short list of offers, and each offer pairs a FixedPeriods index (for the choice
 * text and the report label) with an AnomalyTable series. OffersOf picks a district's list and
 * OfferAt checks a period box position against it. All three public functions go through that
 * list, and a position outside it gives nullopt.
 */
#include "anomaly_lookup.h"
#include <span>

namespace tavrelon {
namespace {

// Indices into FixedPeriods.
constexpr std::size_t OneYear = 3;
constexpr std::size_t TenYears = 7;
constexpr std::size_t ThirtyYears = 9;

struct Offer {
    std::size_t period; // index into FixedPeriods
    std::size_t series; // index into AnomalyTable
};

constexpr std::array<Offer, 2> CentralOffers = {{{OneYear, 0}, {TenYears, 1}}};
constexpr std::array<Offer, 1> HuaduOffers = {{{ThirtyYears, 2}}};
constexpr std::array<Offer, 1> ConghuaOffers = {{{ThirtyYears, 3}}};

// What the period box offers; the label and choices test "6 or more" where
// the lookup tells 6 from 7, which comes to the same for eight districts.
std::span<const Offer> OffersOf(Position district)
{
    if (InCentralGroup(district))
        return CentralOffers;
    // Position 7 takes series 3. Every other district outside the central group, position 6
    // included, falls through to series 2.
    if (district == 7)
        return ConghuaOffers;
    return HuaduOffers;
}

std::optional<Offer> OfferAt(Position district, Position period)
{
    const auto offers = OffersOf(district);
    if (period < 0 || static_cast<std::size_t>(period) >= offers.size())
        return std::nullopt;
    return offers[static_cast<std::size_t>(period)];
}

} // namespace

std::vector<std::string_view> AnomalyPeriodChoices(Position district)
{
    std::vector<std::string_view> choices;
    for (const Offer &offer : OffersOf(district))
        choices.push_back(FixedPeriods[offer.period].choiceText);
    return choices;
}

std::optional<std::string_view> AnomalyPeriodLabel(Position district, Position period)
{
    const auto offer = OfferAt(district, period);
    if (!offer)
        return std::nullopt;
    return FixedPeriods[offer->period].reportLabel;
}

std::optional<double> LookupAnomalyIntensity(Position district, Position period,
                                             Position duration)
{
    // OffersOf hands any district some list, so a district that is neither central nor 6 or 7 is
    // refused here rather than reading series 2.
    if (!InCentralGroup(district) && district != 6 && district != 7)
        return std::nullopt;
    const auto offer = OfferAt(district, period);
    if (!offer || duration < 0 || duration >= DurationChoiceCount)
        return std::nullopt;
    // The duration position is the table column as it stands; for example, position 4 (5 minutes)
    // reads the fifth entry of the series.
    return AnomalyTable[offer->series][static_cast<std::size_t>(duration)];
}

} // namespace tavrelon

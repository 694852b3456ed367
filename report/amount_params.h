// The amounts of the report: their format, the sums a level keeps, and the names of the parameters
// that detail lines and footers share: `C1` to `C15`, then `T1` to `T3`.
#pragma once

#include <array>
#include <string_view>

namespace velmaro {

// Every amount becomes text through zFormatStr with this format.
inline constexpr std::string_view kAmountFormat = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";

inline constexpr int kAmountParamCount = 15;
inline constexpr int kGroupTotalCount = 3;
// Each group total adds up five consecutive amount parameters: T1 = C1..C5, T2 = C6..C10, T3 = C11..C15.
inline constexpr int kAmountsPerGroup = 5;

// The sums of a row or a level: the fifteen amounts in the order of C1 to C15, then VALORSAL.
inline constexpr int kSumCount = kAmountParamCount + 1;
inline constexpr int kSalarySum = kSumCount - 1;

inline constexpr std::array<std::string_view, kAmountParamCount> kAmountParamNames = {
    "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11", "C12", "C13", "C14", "C15",
};
inline constexpr std::array<std::string_view, kGroupTotalCount> kGroupTotalNames = {"T1", "T2", "T3"};

}  // namespace velmaro

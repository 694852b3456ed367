// Amounts laid out by the host's format directives.
#pragma once

#include <string>
#include <string_view>

#include "zrw_api.h"

// `value` laid out by `format`, a list of ';'-separated directives:
//   TR(w,d)  w digits in all, d of them decimals     AR  round half away from zero (on the exact double)
//   ED       edit with the picture                   FSM a leading '-' for negative values
//   JD       right-justify                           MP(mask) the picture: '9' and 'Z' digit places,
//                                                       '.' groups thousands, ',' the decimal point
// For "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)": 0 -> "0,00", 6.6 -> "6,60",
// -1234567.891 -> "-1.234.567,89", 0.125 -> "0,13", 2.675 -> "2,67"; never "-0,00"; no blanks; an
// integer part longer than the mask is written whole. NaN or infinity raises
// "Valor inválido para formatação."; an unknown directive raises "Formato inválido: '<format>'.".
ZRW_API std::string zFormatStr(std::string_view format, double value);

// Text helpers of the ads layer's log lines and analytics values, written the way the lines
// have always read ("True", "15", "44.9").
#pragma once
#include <string>
#include <vector>

namespace ads_text {

std::string Trimmed(const std::string& s);  // without surrounding blanks
const char* TrueFalse(bool b);              // "True" / "False"
const char* TRUEFALSE(bool b);              // "TRUE" / "FALSE"
std::string Upper(std::string s);           // ASCII letters
std::string Lower(std::string s);
std::string Number(double v);               // shortest round-trip form: 15, 5.001, 0.5
std::string Number(float v);                // the same at float precision: 0.1, not 0.100000001
std::string Fixed(double v, int decimals);  // "#0.0" and "#0.000000"
// "{0} and {1}" with the arguments in order.
std::string Fill(const std::string& pattern, const std::vector<std::string>& args);

}  // namespace ads_text

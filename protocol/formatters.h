// Field formatters: the display forms that exit normalisers write into the
// boxes and the wire forms that compositions send. Pure text functions; no
// function ever cuts a text, padding only lengthens.
#pragma once
#include <string>
#include <string_view>

namespace ecf {

std::string RetiraSeparadores(std::string_view text);           // drops every "." and ","
std::string RetiraBrancos(std::string_view text);               // drops every space
std::string PreencheZeros(std::string_view text, int width);    // digits form, "0" on the left
std::string CompletaBrancos(std::string_view text, int width);  // spaces on the right
std::string FormataValor(std::string_view text, int width);     // "1.234,56", spaces on the left
std::string FormataQtde(std::string_view text, int width);      // "2,000", spaces on the left

// PreencheZeros and CompletaBrancos appended to `out`: a command built in
// one string, without a string a field.
void AppendPreencheZeros(std::string& out, std::string_view text, int width);
void AppendCompletaBrancos(std::string& out, std::string_view text, int width);

}  // namespace ecf

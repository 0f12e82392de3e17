// Colour text: how the plot settings store a colour. Twenty standard colours by name, any other
// colour as "$" and eight upper-case hexadecimal digits of its $00BBGGRR value. Reading also takes
// a plain decimal number. Every conversion between colours and their text goes through here.
#pragma once
#include <QString>
#include <cstdint>

namespace orv::trends {

// The name of a standard colour ("clRed"), else "$" + eight hex digits ("$00804000").
QString colourToText(uint32_t colour);
// Reads a name (letters in any case), "$" + hex digits or a decimal number. False when the text
// is none of these or the number does not fit 32 bits; `out` is then untouched.
bool tryTextToColour(const QString& text, uint32_t& out);
// As tryTextToColour; throws store::ConversionError naming the text when it cannot be read.
uint32_t textToColour(const QString& text);

}  // namespace orv::trends

#pragma once
// The organisation code of an enterprise as eleven one-character cells: eight
// characters, the check character, and a two-character extension in brackets.

#include <QString>

class TCodeCells;

// The nine characters of cells 1 to 9 when all nine are filled (otherwise
// nothing), followed by cells 10 and 11 unless both read "0".
QString OrganisationCode(const TCodeCells *cells);

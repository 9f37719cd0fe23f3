#pragma once
// The registration forms' share of the form pieces: the pieces themselves are the
// framework's (FormPieces.h); the width is these forms' own.

#include "FormPieces.h"

// Width the registration forms are laid out for; the main window scrolls them.
constexpr int kRegistrationFormWidth = 1000;

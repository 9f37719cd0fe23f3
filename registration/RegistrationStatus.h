#pragma once
// The registration's status string reg_status and the opening of its forms.

#include "EntryForm.h"

// Marks and sets positions of tb_dj_00.reg_status (and the open registration's
// working copy, CurrentRegStatus).
const TStatusKeeper &RegistrationStatus();

// A registration form: its table, its position in reg_status with the way its
// saves mark it, and its print template (res/<stem>.html).
TFormOpening RegistrationPage(const QString &table, int position, TMarkMode mode, const QString &printTemplate);

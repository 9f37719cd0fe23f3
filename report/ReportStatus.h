#pragma once
// The report's status string ppr_status and the opening of its forms.

#include "EntryForm.h"

// Marks and sets positions of tb_ppr_00.ppr_status (and the open report's working
// copy, CurrentReportStatus).
const TStatusKeeper &ReportStatus();

// A report form: its table, its position in ppr_status with the way its saves
// mark it, and its print template (res/<stem>.html).
TFormOpening ReportPage(const QString &table, int position, TMarkMode mode, const QString &printTemplate);

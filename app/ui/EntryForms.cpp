// The entry forms docked by the main window and the commands that other
// subsystems add to it. Each form is one line naming its scroll box:
//     RegisterEntryForm(QStringLiteral("ScrollBox_1"), MakeEntryForm<Ttable_1_Form>);
// and each command one line naming its action:
//     RegisterCommand(QStringLiteral("sSpeedButton7"), [](TMain_Form *m) { ... });
#include "MainForm.h"
#include "table_1_Frm.h"

void RegisterProgramForms()
{
    RegisterEntryForm(QStringLiteral("ScrollBox_1"), MakeEntryForm<Ttable_1_Form>);
}

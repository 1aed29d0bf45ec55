// The conditions dialog (to be written).
#include "dialog/data.h"

namespace ombrelo {
// Defines the dialog's shared globals and FormatOneDecimal; the form's click and change handlers
// have empty bodies, Values() returns a default-made DialogValues, and EditPunchConditions()
// answers ModalResultClosed whatever sizes it is given.
TSpanForm* SpanForm = nullptr;
std::string Delimiter{DefaultDelimiter};
double AspectRatio = 0.0;
bool CouplingActive = false;

TSpanForm::TSpanForm(QWidget* parent) : QDialog(parent) {}
int TSpanForm::EditPunchConditions(int, int) { return ModalResultClosed; }
DialogValues TSpanForm::Values() const { return {}; }
void TSpanForm::Button1Click() {}
void TSpanForm::Edit_habaChange() {}
void TSpanForm::Edit_tateChange() {}
void TSpanForm::DieAddClick() {}
void TSpanForm::DieInsClick() {}
void TSpanForm::DieDelClick() {}
QString FormatOneDecimal(long long n) { return QString::number(n) + QStringLiteral(".0"); }
}  // namespace ombrelo

// The two output commands of the main window (to be written).
#include "app/Main.h"

namespace ombrelo {
void TMainForm::Button_OutputClick() {}
void TMainForm::Button_dxfClick() {}
}  // namespace ombrelo

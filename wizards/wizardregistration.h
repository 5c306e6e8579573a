#pragma once

// Enters the system's wizards, with their pictures and the toolbar flag, in
// the designer's wizard list in their order (Excel import, table,
// countries). Calling it again adds nothing.
void RegisterLarkspurWizards();
// Takes them out again.
void UnregisterLarkspurWizards();

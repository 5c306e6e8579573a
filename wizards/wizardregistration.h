#pragma once

// Enters the system's wizards, with their pictures and the toolbar flag, in
// the designer's wizard list in their order (table, countries); the import
// wizards join when they land. Calling it again adds nothing.
void RegisterLarkspurWizards();
// Takes them out again.
void UnregisterLarkspurWizards();

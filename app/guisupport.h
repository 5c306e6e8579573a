#pragma once

// What the two window modes share.

// Whether someone looks at the screen: message boxes on the offscreen or
// minimal platform would wait for a click that never comes.
bool hasVisibleScreen();
// Qt's own dialogs (file dialogs, standard buttons) in Russian, once.
void installRussianTranslations();

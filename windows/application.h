#pragma once

class QApplication;

// What the program sets on the application before its first window: name,
// version, icon, the substitutes for the forms' typeface, and Qt's Chinese
// translations.
void PrepareApplication(QApplication &app);

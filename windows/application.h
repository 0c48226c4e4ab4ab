#pragma once

class QApplication;

// What the program sets on the application before its first window: name,
// version, icon and the substitutes for the forms' typeface.
void PrepareApplication(QApplication &app);

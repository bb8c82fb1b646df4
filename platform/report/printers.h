#pragma once
#include <QStringList>
#include <functional>

namespace nvx::report {

// The names of the installed printers in the order of the print system (CUPS).
QStringList installedPrinters();
// Replaces where the list comes from (tests); an empty function goes back to CUPS.
void setInstalledPrinters(std::function<QStringList()> source);
// Lets the printer choice of the program's Ui list the installed printers.
void registerPrinterLister();

} // namespace nvx::report

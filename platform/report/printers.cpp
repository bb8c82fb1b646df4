/*
 * Gives the installed printer names, from a replacement source when one is set and from Qt
 * otherwise, and hands the same lookup to the program's Ui.
 */
#include "platform/report/printers.h"

#include "platform/ui/widgetui.h"

#include <QPrinterInfo>

namespace nvx::report {

namespace {
std::function<QStringList()>& source()
{
    static std::function<QStringList()> s;
    return s;
}
} // namespace

QStringList installedPrinters()
{
    if (source())
        return source()();
    return QPrinterInfo::availablePrinterNames();
}

void setInstalledPrinters(std::function<QStringList()> s)
{
    source() = std::move(s);
}

void registerPrinterLister()
{
    // Looked up at each call, so a source replaced later still counts.
    nvx::ui::WidgetUi::setPrinterLister([] { return installedPrinters(); });
}

} // namespace nvx::report

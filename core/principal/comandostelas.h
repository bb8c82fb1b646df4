#pragma once
#include "core/forms/telas.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::core {

// The main window's commands that open one screen: for every handler the screen it
// opens and, per front-end entry, the presets of its variant (captions, process
// labels, fields, help context, the wait cursor, a question that must answer true
// before showing, a routine run instead of showing). Each handler opens its screen
// by name (abreTela), so a screen built later only registers its opener.

// The screen a handler opens first; empty for a handler that opens none.
QString telaDoComando(const QString& comando);
// The screen and presets of the handler fired from that entry. The dates are the
// server's `hoje`. Conventions read by the openers: "Cursor" "crHourGlass" (the
// command shows the hourglass while the screen lives), "MostraSe" with a question
// of the screen ("TemOrcDisp()"): show only when it answers true; "ShowModal"
// false: the screen is not shown, a routine of it runs ("EstNeg()").
PresetTela presetDoComando(const QString& comando, const QString& entrada, const QDate& hoje);
// The handlers registered here, in the order of the table.
QStringList comandosDeTela();

// Registers every handler of the table, by handler name, and the handlers whose
// command has an effect on the data module before or after its screen.
void registraComandosTelas();

} // namespace nvx::core

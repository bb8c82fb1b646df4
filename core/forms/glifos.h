#pragma once
#include <QIcon>
#include <QtCore/qnamespace.h>

#include <optional>

class QWidget;

namespace nvx::core {

// The button glyphs of the program, by number. Every button carries its number in
// the "Tag" property (button->setProperty("Tag", 9)); the screens share the numbers:
// 1 delete, 2 leave, 3 insert, 4 view, 5 criteria, 7 print, 8 edit,
// 9 OK/confirm/select, 10 cancel, 16 preview.
// A number without a picture gives a null icon.
QIcon glifo(int tag);

// The yes/no pictures of the grids, by number: 0 the check mark of a chosen row in
// the selection columns; for the boleto lists 1 a title without group, 2 a boleto
// issued, 3 a boleto returned by the bank, 4 a grouped boleto. Another number gives
// a null icon.
QIcon ImagemSN(int n);

// Gives every button of `form` whose "Tag" is above 0 the glyph of that number as
// its only icon. Each base form calls it while it is created.
void LISTA_IMAGENS(QWidget* form);
// The same for the tagged buttons that have no icon yet: the base forms call it
// when first shown, for the buttons a derived screen added after them.
void GlifosPendentes(QWidget* form);

// The commands a window receives from the window manager, and what the base forms
// do with them: minimising minimises the whole program, maximising maximises the
// form, closing closes it, restoring brings the program back and the form to its
// normal size; moving, sizing and the keyboard menu are not carried out.
enum class ComandoSistema { Minimizar, Maximizar, Fechar, Restaurar, Mover, Dimensionar, MenuTeclado };

void ComandoSistemaPadrao(QWidget& form, ComandoSistema comando);

// The command behind a change of window state reported by the window manager
// (minimised, maximised, back to normal); none when nothing the forms treat changed.
std::optional<ComandoSistema> ComandoDoEstado(Qt::WindowStates antes, Qt::WindowStates agora);

} // namespace nvx::core

#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QMainWindow;
class QMenuBar;
class QWidget;

namespace nvx::ui {
class Ribbon;
}

namespace nvx::core {

// The command surfaces of the main window: the classic menu MainMenu1 with its
// button toolbar Panel3, and the ribbon Ribbon1 with its application menu. Both
// carry the same commands, laid out from the tables of menuprincipal.cpp; after a
// login the builder offers only what the logged-in user's rights allow (the current
// row of DM->US) on the surface the workstation uses. Every entry runs its command
// through executaComando, with the entry's name as the sender while it runs.
class MenuPrincipal {
public:
    explicit MenuPrincipal(QMainWindow& janela);
    ~MenuPrincipal();
    MenuPrincipal(const MenuPrincipal&) = delete;
    MenuPrincipal& operator=(const MenuPrincipal&) = delete;

    // After a login: the classic menu when the workstation row's TIPO_MENU is not
    // 0, the ribbon otherwise (also when the workstation has no row for the branch).
    void constroi();

    // The classic menu and toolbar: shows and hides the governed entries, so that
    // the next login adjusts them again; the ribbon is destroyed.
    void MenuAntigo();
    // The ribbon: removes for good what the user may not use, then the groups and
    // pages left empty. Once the classic menu has destroyed the ribbon, the classic
    // menu is built instead.
    void MenuNovo();

    QMenuBar* MainMenu1() const;
    QWidget* Panel3() const;
    // Null once the classic menu has destroyed it.
    ui::Ribbon* Ribbon1() const;

    // Whether a rule of the tables lets the logged-in user have the command: a right
    // (a boolean column of the current US row, any letter case), "!" to negate, "|"
    // or "&" between terms, and the conditions "@suporte" (the support user),
    // "@fatconf" (the branch uses order conference), "@servidor" (a server
    // database), "@codigo1106" and "@codigo1" (the installation code), "@nunca". An
    // empty rule governs nothing and allows.
    static bool Permite(const QString& regra);

    // The rules of an entry as fired: its own and that of every menu or drop-down
    // that holds it, all of which must allow; empty when nothing governs it.
    static QStringList RegrasDaEntrada(const QString& entrada);
    // Whether the logged-in user may fire that entry now; an unknown name is no
    // entry of these tables and is allowed.
    static bool PermiteEntrada(const QString& entrada);
    // Every menu item, toolbar button and ribbon action bound to a handler, in the
    // order of the tables (menu, toolbar, ribbon).
    static QStringList EntradasDoComando(const QString& comando);
    // Whether the command may run for the logged-in user: the entry that fired it
    // when it is one of the command's (`remetente()`), otherwise any entry bound to
    // it; a name of no entry and no handler of these tables runs.
    static bool PermiteComando(const QString& nome);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The entry (menu item, toolbar button or ribbon action) whose command is running;
// the handlers that serve several commands tell them apart by it. Empty outside a
// command.
QString remetente();

} // namespace nvx::core

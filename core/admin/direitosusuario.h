#pragma once
#include <QString>
#include <QStringList>
#include <span>

namespace nvx::core {

// The rights of a user: the boolean columns of US, their check boxes on the pages of
// the rights screen, and the group check boxes that switch a family of rights.
struct Direito {
    const char* coluna;
    const char* titulo; // caption of its check box, UTF-8
    const char* pagina;
    bool grupo;         // a group check box (its sub-rights: subDireitos)
    bool oculto;        // the check box is kept hidden
};

// Every check box of the rights pages, page by page in screen order. A column may
// have two check boxes ("BOL").
std::span<const Direito> direitosDasPaginas();
// The pages, in order.
QStringList paginasDeDireitos();
// The sub-rights a group check box sets to its own state; empty for other columns.
// A group never includes a nested group.
QStringList subDireitos(const QString& grupo);
// Every right column the screen writes: those of the check boxes, the two of the
// record page (ADMIN, ACESSO_MULTIFILIAL), those set only through a group, and those
// it never sets but that travel with a copy. Never NOME, SENHA, FILIAL or e-mail.
const QStringList& colunasDeDireito();

} // namespace nvx::core

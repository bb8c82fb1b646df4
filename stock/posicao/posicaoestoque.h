#pragma once
#include <QString>

namespace nvx::db {
class Connection;
class Query;
} // namespace nvx::db

// The stock position of a branch or of the current branch's deposit, with product data
// and a value per product.
namespace nvx::stock {

struct CriteriosPosicao {
    // The branch picker's code: "DP" is the current branch's deposit; empty is the
    // current branch.
    QString filial;
    QString filialAtual;
    QString editora, espec, secao;
    bool zerados = false; // with a publisher: every product of it, stock row or not
    int ordem = 0;        // 0 code, 1 author and title, 2 title, 3 location and title
    int grupo = 0;        // 0 none, 1 publisher, 2 speciality
    bool custo = false;   // the average cost instead of the sale price
    // The negative stock of the current branch: every other criterion left out.
    bool negativo = false;

    bool deposito() const { return filial.trimmed() == QLatin1String("DP"); }
};

// Opens `q` on the position, every value bound. Columns nbook, disp, dp, exame,
// consig, locest, isbn1, author, title, ano, edition, sellpr, prcusto, di, publisher,
// moeda (its first character), subj1, editora (publisher's name), especialidade
// (the SUBJ1 speciality's name), valor (the chosen price at the currency's rate, the
// plain price without one), qtdisp (disp, or dp for the deposit) and the values
// vldisp (qtdisp), vlexame, vlconsig, and um (1, to count the lines).
void AbrePosicaoEstoque(db::Query& q, db::Connection& c, const CriteriosPosicao& criterios);

// "Estoque - " and the branch label, then the publisher's and the speciality's names.
QString TituloPosicao(const CriteriosPosicao& criterios, const QString& rotuloFilial, const QString& nomeEditora,
                      const QString& nomeEspec);

} // namespace nvx::stock
